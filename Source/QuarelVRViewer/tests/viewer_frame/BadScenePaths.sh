#!/bin/sh
# The headless viewer on scene paths it cannot read: each run still goes
# through its frames, names the file and the reason in one line on standard
# error and ends with status 2.
#   BadScenePaths.sh <viewer> <a sample scene> <scratch folder>
set -u
viewer=$1
sample=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
mkfifo "$dir/pipe.vrzel"
size=$(wc -c <"$sample")
head -c $((size / 2)) "$sample" >"$dir/cut.vrzel"
printf 'plain text, no scene\n' >"$dir/garbage.vrzel"

failed=0
check() {
  path=$1
  reason=$2
  timeout 60 "$viewer" -Frames=3 "-scene=$path" >"$dir/out" 2>"$dir/err"
  status=$?
  if [ "$status" -eq 2 ] && [ "$(wc -l <"$dir/err")" -eq 1 ] &&
    grep -qxF "QuarelVRViewer: $path: $reason" "$dir/err" && grep -q "after 3 frames" "$dir/out"; then
    echo "ok: $path: $reason"
  else
    echo "FAILED: $path: status $status, standard error: $(cat "$dir/err")"
    failed=1
  fi
}
check "$dir/missing.vrzel" "no such file"
check "$dir/pipe.vrzel" "not a regular file"
check "$dir" "not a regular file"
check /proc/self/mem "cannot be read"
check "$dir/cut.vrzel" "cut short"
check "$dir/garbage.vrzel" "not a scene document"

# The file is named when its level loads, not only when the run ends.
rm -f "$dir/err"
"$viewer" -Frames=100000 -RealTime "-scene=$dir/missing.vrzel" >"$dir/out" 2>"$dir/err" &
pid=$!
tries=0
until [ -s "$dir/err" ] || [ $tries -ge 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
running=no
kill -0 $pid 2>/dev/null && running=yes
kill -TERM $pid
wait $pid
status=$?
if [ "$running" = yes ] && [ "$status" -eq 2 ] && grep -qxF "QuarelVRViewer: $dir/missing.vrzel: no such file" "$dir/err" &&
  [ "$(wc -l <"$dir/err")" -eq 1 ]; then
  echo "ok: a missing file is named while the run goes on"
else
  echo "FAILED: named while running: $running, status $status, standard error: $(cat "$dir/err")"
  failed=1
fi
exit $failed
