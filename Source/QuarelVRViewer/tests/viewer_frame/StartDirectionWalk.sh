#!/bin/sh
# The scene's start direction is the pawn's view before its first frame:
# a walk scripted from frame 0 ends where the same walk from frame 30 does,
# in each walking mode.
#   StartDirectionWalk.sh <viewer> <the pawns sample> <scratch folder>
set -u
viewer=$1
sample=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
printf '0 MoveForward 1\n120 MoveForward 0\n' >"$dir/walk0.txt"
printf '30 MoveForward 1\n150 MoveForward 0\n' >"$dir/walk30.txt"
failed=0
for mode in -Desktop -Mobile "-VR -StandInHMD=1"; do
  for start in 0 30; do
    # shellcheck disable=SC2086 # the mode is one or two switches
    timeout 60 "$viewer" -Frames=200 $mode "-scene=$sample" "-InputScript=$dir/walk$start.txt" >"$dir/out$start" 2>&1
    grep "^Pawn after the run" "$dir/out$start" >"$dir/end$start"
  done
  if [ -s "$dir/end0" ] && cmp -s "$dir/end0" "$dir/end30"; then
    echo "ok: $mode: $(cat "$dir/end0")"
  else
    echo "FAILED: $mode: from frame 0 $(cat "$dir/end0"), from frame 30 $(cat "$dir/end30")"
    failed=1
  fi
done
exit $failed
