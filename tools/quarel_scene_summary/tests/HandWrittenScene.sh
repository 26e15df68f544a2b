#!/bin/sh
# The README's hand-written scene, encoded as it says with protoc and
# checked with the scene summary: everything it names is found and built.
#   HandWrittenScene.sh <protoc> <schema folder> <text-format scene> <quarel_scene_summary> <scratch folder>
set -u
protoc=$1
schema=$2
text=$3
summary=$4
dir=$5
rm -rf "$dir"
mkdir -p "$dir"
if ! "$protoc" --encode=QuarelProtoBuf.Document -I "$schema" Document.proto <"$text" >"$dir/scene.vrzel"; then
  echo "FAILED: protoc could not encode $text"
  exit 1
fi
"$summary" "$dir/scene.vrzel" >"$dir/out" 2>&1
status=$?
cat "$dir/out"
failed=0
[ "$status" -eq 0 ] || { echo "FAILED: status $status"; failed=1; }
for line in "  nodes: 3, Quarel3DObjectNode 1, QuarelLightSourceNode 1, QuarelTransformNode 1" \
  "  meshes: 1 (2 triangles), materials: 1" "  lights: directional 1" "  timelines: 1, scene states: 2, disassemblies: 0" \
  "  nodes left out: 0" "  meshes without data: 0" "  materials not built: 0" "  values not finite: 0" "  names of nothing: 0"; do
  grep -qxF "$line" "$dir/out" || { echo "FAILED: no line \"$line\""; failed=1; }
done
exit $failed
