#!/bin/sh
# The back action in every scene mode opens the showroom without a scene:
# nothing on standard error, status 0, and the summary of the showroom.
#   BackIsQuiet.sh <viewer> <a sample scene> <scratch folder>
set -u
viewer=$1
sample=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
printf '10 Back 1\n11 Back 0\n' >"$dir/back.txt"
failed=0
for mode in -Desktop -Mobile -Mech -Nav360 -VRMobile -ARMode -ARMech "-VR -StandInHMD=1" "-VR -StandInHMD=3"; do
  # shellcheck disable=SC2086 # the mode is one or two switches
  timeout 60 "$viewer" -Frames=30 $mode "-scene=$sample" "-InputScript=$dir/back.txt" >"$dir/out" 2>"$dir/err"
  status=$?
  if [ "$status" -eq 0 ] && [ ! -s "$dir/err" ] && grep -qx "Scene: (none)" "$dir/out" && grep -qx "Navigation mode: eNone" "$dir/out"; then
    echo "ok: $mode: back to the showroom"
  else
    echo "FAILED: $mode: status $status, standard error: $(cat "$dir/err"), $(grep -E '^(Scene|Navigation)' "$dir/out")"
    failed=1
  fi
done
exit $failed
