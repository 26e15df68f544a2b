#!/bin/sh
# The viewer's command line as a user types it: -help lists the switches
# and exits 0; a word it cannot use as written gets one line on standard
# error and status 2 before anything runs; SIGTERM ends a run at its next
# frame with the normal summary; an input script that is not text is refused.
#   CommandLine.sh <viewer> <a sample scene> <scratch folder>
set -u
viewer=$1
sample=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
failed=0

for help in -help --help -h; do
  if timeout 20 "$viewer" "$help" >"$dir/out" 2>"$dir/err" && grep -q -- "-Frames=N" "$dir/out" &&
    grep -q -- "-scene=<file>" "$dir/out" && grep -q -- "-InputScript=<file>" "$dir/out" && [ ! -s "$dir/err" ]; then
    echo "ok: $help lists the switches"
  else
    echo "FAILED: $help: status $?, $(head -c 300 "$dir/out") $(cat "$dir/err")"
    failed=1
  fi
done

refused() {
  expected=$1
  shift
  timeout 20 "$viewer" "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  if [ "$status" -eq 2 ] && [ "$(wc -l <"$dir/err")" -eq 1 ] && grep -qxF "$expected" "$dir/err" && [ ! -s "$dir/out" ]; then
    echo "ok: $*: $expected"
  else
    echo "FAILED: $*: status $status, standard error: $(cat "$dir/err")"
    failed=1
  fi
}
refused "QuarelVRViewer: unknown switch -Frobnicate (-help lists them)" -Frames=1 -Frobnicate
refused "QuarelVRViewer: -scene needs a value: -scene=<file>" -Frames=1 -scene "$sample"
refused "QuarelVRViewer: -RealTime takes no value: -RealTime=1" -RealTime=1
refused "QuarelVRViewer: -Frames=abc: the frame bound must be a positive integer" -Frames=abc
refused "QuarelVRViewer: -Frames=0: the frame bound must be a positive integer" -Frames=0
refused "QuarelVRViewer: -Frames=-3: the frame bound must be a positive integer" -Frames=-3
refused "QuarelVRViewer: -Frames=5x: the frame bound must be a positive integer" -Frames=5x
printf '0 MoveForward 1\n\001\002\003binary\n' >"$dir/binary.txt"
refused "Input script $dir/binary.txt: not text (control byte 0x01 at byte 16)" -Frames=1 "-InputScript=$dir/binary.txt"
# Binary bytes past the first 4 KiB are found as well.
awk 'BEGIN { for (i = 0; i < 600; ++i) print "0 MoveForward 1" }' >"$dir/late-binary.txt"
printf '\001\002\003\n' >>"$dir/late-binary.txt"
refused "Input script $dir/late-binary.txt: not text (control byte 0x01 at byte 9600)" -Frames=1 "-InputScript=$dir/late-binary.txt"

# A mapping the viewer does not have is named with the file and line as it plays.
printf '0 MoveForward 1\n3 Fly 1\n' >"$dir/fly.txt"
timeout 20 "$viewer" -Frames=5 "-InputScript=$dir/fly.txt" >"$dir/out" 2>"$dir/err"
status=$?
if [ "$status" -eq 0 ] && [ "$(cat "$dir/err")" = "Input script $dir/fly.txt, line 2: no mapping named Fly" ]; then
  echo "ok: an unknown mapping is named with its file and line"
else
  echo "FAILED: unknown mapping: status $status, standard error: $(cat "$dir/err")"
  failed=1
fi

# A long run stopped by SIGTERM still prints its summary and ends well. The
# output file is emptied here first: the background run's own redirection
# may come after the wait below has read the last run's output, and a
# signal sent before the viewer is up would end it at once.
: >"$dir/out"
"$viewer" -Frames=1000000 "-scene=$sample" >"$dir/out" 2>"$dir/err" &
pid=$!
tries=0
until grep -q "Pawn at the start" "$dir/out" 2>/dev/null || [ $tries -ge 200 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
kill -TERM $pid
wait $pid
status=$?
if [ "$status" -eq 0 ] && grep -q "Pawn after the run" "$dir/out" && grep -q "^Scene loaded: " "$dir/out"; then
  echo "ok: SIGTERM ends the run with its summary"
else
  echo "FAILED: SIGTERM: status $status, $(tail -3 "$dir/out") $(cat "$dir/err")"
  failed=1
fi

# Two TERMs in a row (timeout signals the viewer, then its process group)
# are one request: the summary still comes. A TERM well after the first
# ends the process at once.
started() {
  tries=0
  until grep -q "Pawn at the start" "$dir/out" 2>/dev/null || [ $tries -ge 200 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
}
: >"$dir/out"
"$viewer" -Frames=1000000 -RealTime "-scene=$sample" >"$dir/out" 2>"$dir/err" &
pid=$!
started
kill -TERM $pid
kill -TERM $pid
wait $pid
status=$?
if [ "$status" -eq 0 ] && grep -q "Pawn after the run" "$dir/out"; then
  echo "ok: two quick TERMs end the run with its summary"
else
  echo "FAILED: two quick TERMs: status $status, $(tail -3 "$dir/out") $(cat "$dir/err")"
  failed=1
fi
timeout 5 "$viewer" -Frames=1000000 -RealTime "-scene=$sample" >"$dir/out" 2>"$dir/err"
status=$?
if [ "$status" -eq 124 ] && grep -q "Pawn after the run" "$dir/out"; then
  echo "ok: timeout's TERM ends the run with its summary"
else
  echo "FAILED: timeout: status $status, $(tail -3 "$dir/out") $(cat "$dir/err")"
  failed=1
fi
exit $failed
