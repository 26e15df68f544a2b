#!/bin/sh
# The viewer's pictures: -Screenshot writes the viewport after the last
# frame and -ScreenshotFrames after those frames, at -ResX by -ResY; a run
# without a GL context (QUAREL_GL=off) or without a font (QUAREL_FONT naming
# no file) says so in one line, goes through its frames and ends with status
# 2; a size it cannot use, or a picture after the last frame, is named
# before the run.
#   Screenshots.sh <viewer> <a sample scene> <scratch folder>
set -u
viewer=$1
sample=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
failed=0
fail() {
  echo "FAILED: $1"
  failed=1
}

timeout 120 "$viewer" -Frames=4 "-scene=$sample" "-Screenshot=$dir/view.png" -ScreenshotFrames=2 -ResX=320 -ResY=200 >"$dir/out" 2>"$dir/err"
[ $? -eq 0 ] || fail "a picture run ended with another status: $(cat "$dir/err")"
for file in view.png view-2.png; do
  # The PNG signature, then the header chunk with the width and height (320 by 200).
  [ "$(head -c 8 "$dir/$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$file is not a PNG file"
  [ "$(head -c 24 "$dir/$file" | tail -c 8 | od -An -tx1 | tr -d ' \n')" = "00000140000000c8" ] || fail "$file is not 320 by 200"
done

QUAREL_GL=off timeout 120 "$viewer" -Frames=3 "-scene=$sample" "-Screenshot=$dir/off.png" >"$dir/out" 2>"$dir/err"
status=$?
[ "$status" -eq 2 ] || fail "without GL the status is $status"
grep -qxF "OpenGL: turned off by QUAREL_GL=off; nothing is drawn (headless)" "$dir/err" && [ "$(wc -l <"$dir/err")" -eq 1 ] ||
  fail "without GL standard error says: $(cat "$dir/err")"
grep -q "after 3 frames" "$dir/out" || fail "without GL the run did not go through its frames"
[ ! -e "$dir/off.png" ] || fail "without GL a picture was written"

# No font to draw text with: the font's line, the frames, no picture, status 2.
QUAREL_FONT=/no/such/font.ttf timeout 120 "$viewer" -Frames=3 "-scene=$sample" "-Screenshot=$dir/nofont.png" >"$dir/out" 2>"$dir/err"
status=$?
[ "$status" -eq 2 ] || fail "without a font the status is $status"
grep -qxF "widgets: font not loaded: /no/such/font.ttf (text measured by half its size per character and not drawn)" "$dir/err" &&
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "without a font standard error says: $(cat "$dir/err")"
grep -q "after 3 frames" "$dir/out" || fail "without a font the run did not go through its frames"
[ ! -e "$dir/nofont.png" ] || fail "without a font a picture was written"
# Without a picture asked for, a missing font is no failure.
QUAREL_FONT=/no/such/font.ttf timeout 120 "$viewer" -Frames=3 "-scene=$sample" >"$dir/out" 2>"$dir/err"
status=$?
[ "$status" -eq 0 ] || fail "without a font and without a picture the status is $status"

# A picture after the last frame: refused in one line before the run starts.
timeout 60 "$viewer" -Frames=5 "-scene=$sample" "-Screenshot=$dir/late.png" -ScreenshotFrames=2,99 >"$dir/out" 2>"$dir/err"
status=$?
[ "$status" -eq 2 ] || fail "-ScreenshotFrames past -Frames: status $status"
grep -qxF -- "-ScreenshotFrames: frame 99 comes after the last frame of the run (-Frames=5)" "$dir/err" && [ "$(wc -l <"$dir/err")" -eq 1 ] ||
  fail "-ScreenshotFrames past -Frames: standard error says: $(cat "$dir/err")"
[ ! -s "$dir/out" ] && [ ! -e "$dir/late.png" ] && [ ! -e "$dir/late-2.png" ] || fail "-ScreenshotFrames past -Frames: the run started"

timeout 60 "$viewer" -Frames=3 "-scene=$sample" "-Screenshot=$dir/bad.png" -ResX=0 >"$dir/out" 2>"$dir/err"
status=$?
[ "$status" -eq 2 ] && grep -qF -- "-ResX=0: not a size in pixels" "$dir/err" || fail "-ResX=0: status $status, $(cat "$dir/err")"

[ "$failed" -eq 0 ] && echo "ok: pictures written, the headless runs without GL and without a font, a bad size and a late frame named"
exit "$failed"
