#!/bin/sh
# The host tool listening on a free loopback port and the headless viewer,
# paced to the wall clock, as its live-link client: a free port keeps other
# runs on this machine (another build's tests, a demo) out of the exchange.
# Usage: LinkDemoOnAFreePort.sh VIEWER SCENE HOST SCRIPT
set -eu
viewer=$1 scene=$2 host=$3 script=$4
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkfifo "$folder/host"
"$host" --listen 127.0.0.1:0 --timeout 30 "$script" > "$folder/host" &
exec 3< "$folder/host"
read -r listening <&3
echo "$listening"
"$viewer" -Frames=240 -RealTime "-link=127.0.0.1:${listening##*:}" "-scene=$scene" > "$folder/viewer"
cat <&3
wait
cat "$folder/viewer"
