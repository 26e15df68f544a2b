#!/bin/sh
# A person at the viewer's window, played by xdotool on an X display (CI's
# Xvfb, named in QUAREL_TEST_DISPLAY, else DISPLAY): each case drives a real
# window and checks the pose or state the run's summary prints, or the
# window's pixels. Without a display, xdotool or xwd the test is skipped
# (status 77) with a line saying why.
#   WindowInput.sh <viewer> <window_test_tool> <samples folder> <scratch folder> [case ...]
set -u
viewer=$1
tool=$2
samples=$3
dir=$4
shift 4
display=${QUAREL_TEST_DISPLAY:-${DISPLAY:-}}
if [ -z "$display" ]; then
  echo "skipped: no display (.ci/run starts Xvfb and names it in QUAREL_TEST_DISPLAY)"
  exit 77
fi
for needed in xdotool xwd; do
  command -v "$needed" >/dev/null 2>&1 || { echo "skipped: $needed is not installed (scripts/install-deps)"; exit 77; }
done
export DISPLAY="$display"
unset WAYLAND_DISPLAY
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "skipped: display $display cannot be opened"; exit 77; }
rm -rf "$dir"
mkdir -p "$dir"
failed=0
fail() {
  echo "FAILED: $case: $1"
  failed=1
}

# start <name> <viewer switches...>: the viewer in a window, until its first
# frame is done (the summary's start line); sets pid and win.
start() {
  name=$1
  shift
  "$viewer" "$@" >"$dir/$name.out" 2>"$dir/$name.err" &
  pid=$!
  win=""
  tries=0
  while [ $tries -lt 300 ]; do
    grep -q "^Pawn at the start" "$dir/$name.out" 2>/dev/null && win=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ -z "$win" ]; then
    fail "no window came up: $(cat "$dir/$name.err")"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
  fi
  # Keys go to the window once it holds the focus (a busy display may take
  # a while to map it), whatever the pointer is over.
  tries=0
  until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ]; do
    [ $tries -lt 300 ] || { fail "the window never took the focus"; return 1; }
    xdotool windowfocus "$win" 2>/dev/null
    sleep 0.1
    tries=$((tries + 1))
  done
  # The first frame's pointer wishes reach the window.
  sleep 0.3
  return 0
}

# still: once the window shows the same picture three times over some 1.5 s
# (a frame on a busy machine may take most of a second), or after 60 s.
still() {
  xwd -silent -id "$win" >"$dir/still-a.xwd" 2>/dev/null
  same=0
  tries=0
  while [ $same -lt 2 ] && [ $tries -lt 80 ]; do
    sleep 0.75
    xwd -silent -id "$win" >"$dir/still-b.xwd" 2>/dev/null
    if cmp -s "$dir/still-a.xwd" "$dir/still-b.xwd"; then same=$((same + 1)); else same=0; fi
    mv "$dir/still-b.xwd" "$dir/still-a.xwd"
    tries=$((tries + 1))
  done
}

# changed <dump>: once the window shows another picture than the dump (the
# viewer has taken what was sent), or after 60 s.
changed() {
  tries=0
  while [ $tries -lt 300 ]; do
    xwd -silent -id "$win" >"$dir/changed.xwd" 2>/dev/null
    cmp -s "$1" "$dir/changed.xwd" || return 0
    sleep 0.2
    tries=$((tries + 1))
  done
}

# shows <picture> <dump>: once the window shows the picture's pixels (dumped
# into the dump), or after 60 s; its status says which.
shows() {
  tries=0
  while [ $tries -lt 200 ]; do
    xwd -silent -id "$win" >"$2" 2>/dev/null
    "$tool" compare "$2" "$1" 2>/dev/null && return 0
    sleep 0.3
    tries=$((tries + 1))
  done
  "$tool" compare "$2" "$1"
}

# The "99th percentile" of the run's frame times, in seconds (with up to a
# hundred frames, the longest frame).
longest_frame() {
  sed -n 's/^Frame times: .* 99th percentile \([0-9.]*\) ms$/\1/p' "$1" | awk '{ print $1 / 1000 }'
}

now() {
  date +%s%N
}

# finish: the window closed as its close button does; the run's status.
finish() {
  "$tool" close "$win"
  tries=0
  while kill -0 "$pid" 2>/dev/null && [ $tries -lt 200 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -0 "$pid" 2>/dev/null && { fail "closing the window did not end the run"; kill -9 "$pid"; }
  wait "$pid"
}

# The last pose field of the summary: "x y z pitch yaw" of "Pawn after the
# run" (or of the line named second, "Pawn at the start").
pose() {
  sed -n "s/^${2:-Pawn after the run}"': [A-Za-z]* viewing from (\([-0-9.]*\), \([-0-9.]*\), \([-0-9.]*\)) along pitch \([-0-9.]*\) yaw \([-0-9.]*\).*/\1 \2 \3 \4 \5/p' "$1"
}

headless() {
  name=$1
  shift
  env -u DISPLAY "$viewer" "$@" >"$dir/$name.out" 2>"$dir/$name.err"
}

# Within Tolerance of each other (absolute, per field).
near() {
  awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { n = split(a, x, " "); split(b, y, " "); if (n == 0) exit 1;
    for (i = 1; i <= n; i++) { d = x[i] - y[i]; if (d < 0) d = -d; if (d > t) exit 1 } }'
}

case_walk() {
  # Holding W walks the desktop pawn, once it has landed on the floor below
  # its start, as far per second, and the same way, as the input script
  # that moves it forward for 60 frames of 1/60 s.
  printf '60 MoveForward 1\n120 MoveForward 0\n' >"$dir/walk.txt"
  headless walk-script -Desktop "-scene=$samples/pawns.vrzel" -Frames=150 -ResX=1280 -ResY=720 "-InputScript=$dir/walk.txt"
  start walk -Desktop "-scene=$samples/pawns.vrzel" || return
  # Landed: the view stops sinking.
  still
  pressing=$(now)
  xdotool keydown w
  pressed=$(now)
  sleep 2
  releasing=$(now)
  xdotool keyup w
  released=$(now)
  still
  finish
  script=$(pose "$dir/walk-script.out")
  live=$(pose "$dir/walk.out")
  longest=$(longest_frame "$dir/walk.out")
  # The key was down from some time while xdotool pressed it to some time
  # while it let go. A frame takes in what came during the frame before and
  # moves by that frame's length, so the walk lasts as long as the key was
  # held give or take a frame (its length taken as the run's 99th
  # percentile); frames longer than a quarter of a second count as a
  # quarter (a stall is not walked through), which shortens it by as much.
  # Start and end are in the plane.
  start_at=$(sed -n 's/^Pawn at the start: [A-Za-z]* viewing from (\([-0-9.]*\), \([-0-9.]*\),.*/\1 \2/p' "$dir/walk.out")
  awk -v s="$script" -v l="$live" -v o="$start_at" -v f="${longest:-1}" -v shortest=$((releasing - pressed)) -v longest=$((released - pressing)) '
    BEGIN { split(s, a, " "); split(l, b, " "); split(o, c, " ");
    sx = a[1] - c[1]; sy = a[2] - c[2]; lx = b[1] - c[1]; ly = b[2] - c[2];
    ds = sqrt(sx * sx + sy * sy); dl = sqrt(lx * lx + ly * ly); kept = f > 0.25 ? 0.25 / f : 1;
    low = ds * (shortest / 1e9 - f) * kept; high = ds * (longest / 1e9 + f);
    if (ds < 50 || dl < 0.95 * low - 20 || dl > 1.05 * high + 20) exit 1;
    if ((sx * lx + sy * ly) / (ds * dl) < 0.95) exit 1 }' ||
    fail "held W for $(((released - pressing) / 1000000)) ms (frames up to ${longest:-?} s): the pawn went from ($start_at) to ($live), the script's to ($script) in 1 s"
}

case_drag() {
  # A 100 pixel drag with the left button turns the desktop pawn as the
  # same pointer lines of an input script do.
  printf '10 mouse 640 360\n11 button Left Down\n12 mouse 740 360\n13 button Left Up\n' >"$dir/drag.txt"
  headless drag-script -Desktop "-scene=$samples/pawns.vrzel" -Frames=30 -ResX=1280 -ResY=720 "-InputScript=$dir/drag.txt"
  start drag -Desktop "-scene=$samples/pawns.vrzel" || return
  xdotool mousemove --window "$win" 640 360
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mousemove --window "$win" 740 360
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
  finish
  script=$(pose "$dir/drag-script.out" | cut -d' ' -f4-5)
  live=$(pose "$dir/drag.out" | cut -d' ' -f4-5)
  near "$live" "$script" 0.05 && [ "$live" != "0.0 90.0" ] || fail "after the drag the pawn looks along pitch, yaw $live; the script's along $script"
}

case_turnaround() {
  # With the pointer held, moving on turns on past the window's edge: ten
  # moves of 100 pixels to the right turn the pawn as far as an input
  # script's ten.
  : >"$dir/turnaround.txt"
  for step in 0 1 2 3 4 5 6 7 8 9 10; do echo "$((10 + step)) mouse $((640 + 100 * step)) 360" >>"$dir/turnaround.txt"; done
  headless turnaround-script -Desktop "-scene=$samples/pawns.vrzel" -Frames=40 -ResX=1280 -ResY=720 "-InputScript=$dir/turnaround.txt"
  start turnaround -Desktop "-scene=$samples/pawns.vrzel" || return
  xdotool mousemove --window "$win" 640 360
  sleep 0.2
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove_relative -- 100 0
    sleep 0.1
  done
  sleep 0.3
  finish
  script=$(pose "$dir/turnaround-script.out" | cut -d' ' -f4-5)
  live=$(pose "$dir/turnaround.out" | cut -d' ' -f4-5)
  near "$live" "$script" 0.05 || fail "after ten moves the pawn looks along pitch, yaw $live; the script's along $script"
}

case_wheel() {
  # Two notches of the wheel zoom the mechanical pawn as two wheel lines do.
  printf '5 mouse 640 200\n10 wheel 1\n20 wheel 1\n' >"$dir/wheel.txt"
  headless wheel-script -Mech "-scene=$samples/actions.vrzel" -Frames=200 -ResX=1280 -ResY=720 "-InputScript=$dir/wheel.txt"
  start wheel -Mech "-scene=$samples/actions.vrzel" || return
  xdotool mousemove --window "$win" 640 200
  xdotool click 4
  sleep 0.2
  xdotool click 4
  # Each frame moves the pawn by a share of the zoom still pending (the
  # more of it the longer the frame), as that share of its distance to the
  # orbit centre: two notches of 0.1 end between one step of 0.2 (a frame
  # that takes in both and lasts 1/15 s or more) and ever smaller steps
  # (e^-0.2 of the distance left), whatever the frames were. The script's
  # 1/60 s frames end inside that span too, so the live zoom is within a
  # factor 0.2 / (1 - e^-0.2) of the script's, along the same line.
  sleep 1
  still
  finish
  live=$(pose "$dir/wheel.out")
  script=$(pose "$dir/wheel-script.out")
  awk -v s="$script" -v l="$live" -v o="$(pose "$dir/wheel.out" "Pawn at the start")" 'BEGIN { split(s, a, " "); split(l, b, " "); split(o, c, " ");
    ds = 0; dl = 0; along = 0;
    for (i = 1; i <= 3; i++) { ds += (a[i] - c[i]) ^ 2; dl += (b[i] - c[i]) ^ 2; along += (a[i] - c[i]) * (b[i] - c[i]) }
    ds = sqrt(ds); dl = sqrt(dl); span = 0.2 / (1 - exp(-0.2));
    if (ds < 50 || dl < ds / span - 0.5 || dl > ds * span + 0.5 || along / (ds * dl) < 0.9999) exit 1;
    if (a[4] != b[4] || a[5] != b[5]) exit 1 }' ||
    fail "after two notches the pawn is at $live, the script's at $script"
}

case_click() {
  # A click on the "Next state" part puts the mechanical pawn at that
  # state's camera; one on the "Message" part while L holds the scene-state
  # list (the part's trigger channel) shows its message box over the scene.
  start click -Mech "-scene=$samples/actions.vrzel" || return
  xdotool mousemove --window "$win" 600 360
  sleep 0.2
  xdotool click 1
  still
  finish
  case $(pose "$dir/click.out") in
    "0.0 -400.0 170.0 "*) ;;
    *) fail "after the click on Next state the pawn is at $(pose "$dir/click.out")" ;;
  esac
  headless message-before -Mech "-scene=$samples/actions.vrzel" -Frames=5 -ResX=1280 -ResY=720 "-Screenshot=$dir/message-before.png"
  start message -Mech "-scene=$samples/actions.vrzel" "-Screenshot=$dir/message.png" || return
  xdotool mousemove --window "$win" 521 360
  still
  xwd -silent -id "$win" >"$dir/message-hover.xwd"
  xdotool keydown l
  # Held over the part, the list outlines it.
  changed "$dir/message-hover.xwd"
  xdotool click 1
  sleep 0.3
  xdotool keyup l
  still
  xwd -silent -id "$win" >"$dir/message.xwd"
  finish
  changed=$("$tool" differ "$dir/message-before.png" "$dir/message.png")
  # The box's panel (some 430 by 160 pixels) over the middle, not a part's outline.
  [ "${changed:-0}" -gt 50000 ] || fail "after the click on Message ${changed:-no} pixels changed"
  "$tool" compare "$dir/message.xwd" "$dir/message.png" || fail "the window does not show the message box's picture"
}

case_messagewalk() {
  # Walking, the game holds the pointer and hides the cursor. A script turns
  # the desktop pawn to the "Message" part and uses it (L, the part's
  # channel): its box comes up with the cursor, so the person moves the
  # pointer onto the box's close button and clicks, and the view does not
  # turn; or presses Escape, which closes the box and leaves the run going
  # until a second Escape. The headless runs of the same script are the
  # pictures: with the box up, and after its close button's click.
  steps=$(dirname "$0")/../viewer_frame/MessageBoxWhileWalking.txt
  grep -v '^#' "$steps" | head -n 4 >"$dir/messagewalk.txt"
  headless messagewalk-box -Desktop "-scene=$samples/actions.vrzel" -Frames=40 -ResX=1280 -ResY=720 \
    "-InputScript=$dir/messagewalk.txt" "-Screenshot=$dir/messagewalk-box.png"
  grep -v '^#' "$steps" | head -n 8 >"$dir/messagewalk-closed.txt"
  headless messagewalk-closed -Desktop "-scene=$samples/actions.vrzel" -Frames=60 -ResX=1280 -ResY=720 \
    "-InputScript=$dir/messagewalk-closed.txt" "-Screenshot=$dir/messagewalk-closed.png"
  changed=$("$tool" differ "$dir/messagewalk-box.png" "$dir/messagewalk-closed.png")
  [ "${changed:-0}" -gt 50000 ] || fail "the headless click on the close button changed ${changed:-no} pixels"
  for way in button escape; do
    start "messagewalk-$way" -Desktop "-scene=$samples/actions.vrzel" "-InputScript=$dir/messagewalk.txt" || return
    # A busy machine's frames may be slow: the script's frame 22 comes when it comes.
    shows "$dir/messagewalk-box.png" "$dir/messagewalk-$way-box.xwd" || fail "$way: the window does not show the message box"
    if [ "$way" = button ]; then
      xdotool mousemove --window "$win" 200 600
      sleep 0.3
      xdotool mousemove --window "$win" 805 417
      sleep 0.3
      xdotool click 1
    else
      xdotool key Escape
    fi
    shows "$dir/messagewalk-closed.png" "$dir/messagewalk-$way-closed.xwd" ||
      fail "$way: the window does not show the scene as it was, without the box"
    kill -0 "$pid" 2>/dev/null || fail "$way: closing the box ended the run"
    if [ "$way" = button ]; then
      finish
    else
      xdotool key Escape
      wait "$pid"
      status=$?
      [ "$status" -eq 0 ] || fail "the second Escape: status $status"
    fi
  done
}

case_fullscreen() {
  # F2 makes the window the screen's size, the viewport with it; F2 again
  # brings back its windowed size.
  screen=$(xdotool getdisplaygeometry | tr ' ' x)
  start fullscreen -Desktop "-scene=$samples/box.vrzel" "-Screenshot=$dir/fullscreen.png" || return
  size() { xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p'; }
  # The size once it is the one wanted, or after 10 s (a busy machine's frames are slow).
  size_when() {
    tries=0
    while [ "$(size)" != "$1" ] && [ $tries -lt 100 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
    size
  }
  before=$(size)
  xdotool key F2
  full=$(size_when "$screen")
  xdotool key F2
  after=$(size_when 1280x720)
  xdotool key F2
  size_when "$screen" >/dev/null
  sleep 0.3
  finish
  [ "$before" = 1280x720 ] && [ "$full" = "$screen" ] && [ "$after" = 1280x720 ] ||
    fail "the window went $before, $full, $after (the screen is $screen)"
  picture=$(head -c 24 "$dir/fullscreen.png" | tail -c 8 | od -An -tu1 | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$picture" = "$screen" ] || fail "the full-screen viewport's picture is $picture, not $screen"
  # -FullScreen starts so, and F2 gives the window its size from the command line.
  start fullscreen-start -Desktop -FullScreen -ResX=1000 -ResY=600 "-scene=$samples/box.vrzel" || return
  full=$(size_when "$screen")
  xdotool key F2
  after=$(size_when 1000x600)
  finish
  [ "$full" = "$screen" ] && [ "$after" = 1000x600 ] || fail "started full screen, the window went $full, then $after"
}

case_resize() {
  # A window made smaller draws its next frames at its new size: the
  # viewport, its projection and the HUD with it.
  start resize -Mech "-scene=$samples/actions.vrzel" "-Screenshot=$dir/resize.png" || return
  xdotool windowsize "$win" 800 600
  # Drawn at its new size once the frames after the resize are shown.
  still
  xwd -silent -id "$win" >"$dir/resize.xwd"
  finish
  picture=$(head -c 24 "$dir/resize.png" | tail -c 8 | od -An -tu1 | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$picture" = 800x600 ] || fail "after the resize the picture is $picture"
  "$tool" compare "$dir/resize.xwd" "$dir/resize.png" || fail "the resized window's pixels are not the picture's"
}

case_close() {
  # Closing the window ends the run with status 0 and the whole summary; so
  # does Escape, and -Frames=N ends a windowed run by itself.
  start close -Desktop "-scene=$samples/box.vrzel" || return
  finish
  status=$?
  [ "$status" -eq 0 ] && grep -q "^Pawn after the run: " "$dir/close.out" && grep -q "^Frame times: [0-9]* frames, median " "$dir/close.out" ||
    fail "closed: status $status, $(cat "$dir/close.out" "$dir/close.err")"
  start escape -Desktop "-scene=$samples/box.vrzel" || return
  xdotool key Escape
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] && grep -q "^Pawn after the run: " "$dir/escape.out" || fail "Escape: status $status"
  timeout 60 "$viewer" -Frames=20 "-scene=$samples/box.vrzel" >"$dir/frames.out" 2>"$dir/frames.err"
  status=$?
  [ "$status" -eq 0 ] && grep -q "after 20 frames" "$dir/frames.out" && grep -q "^Frame times: 20 frames" "$dir/frames.out" &&
    ! grep -q "No display" "$dir/frames.out" || fail "-Frames=20 in a window: status $status, $(cat "$dir/frames.err")"
}

case_pixels() {
  # The window shows what -Screenshot writes of the same frame (the scene
  # stands still, so the last frame is the one on screen).
  start pixels -Mech "-scene=$samples/actions.vrzel" "-Screenshot=$dir/pixels.png" || return
  still
  xwd -silent -id "$win" >"$dir/pixels.xwd"
  finish
  "$tool" compare "$dir/pixels.xwd" "$dir/pixels.png" || fail "the window's pixels are not the picture's"
  "$tool" png "$dir/pixels.xwd" "$dir/pixels-window.png"
}

case_offscreen() {
  # -RenderOffScreen with a display is the headless run, byte for byte
  # (but for how long its frames took).
  "$viewer" -RenderOffScreen -Frames=10 -Mech "-scene=$samples/actions.vrzel" "-Screenshot=$dir/offscreen.png" >"$dir/offscreen.out" 2>"$dir/offscreen.err"
  env -u DISPLAY "$viewer" -RenderOffScreen -Frames=10 -Mech "-scene=$samples/actions.vrzel" "-Screenshot=$dir/headless.png" >"$dir/headless.out" 2>"$dir/headless.err"
  cmp -s "$dir/offscreen.png" "$dir/headless.png" || fail "the pictures differ"
  grep -v "^Frame times: " "$dir/offscreen.out" >"$dir/offscreen.kept"
  grep -v "^Frame times: " "$dir/headless.out" >"$dir/headless.kept"
  cmp -s "$dir/offscreen.kept" "$dir/headless.kept" && cmp -s "$dir/offscreen.err" "$dir/headless.err" || fail "what the runs print differs"
}

case_script() {
  # An input script still plays in a window: the mechanical pawn's orbit,
  # zoom and click on "Next state" end at that state's camera.
  timeout 60 "$viewer" -Frames=180 -Mech -ResX=1920 -ResY=1080 "-scene=$samples/actions.vrzel" \
    "-InputScript=$(dirname "$0")/../../../../scripts/pawn-input/orbit-click.txt" >"$dir/script.out" 2>"$dir/script.err"
  case $(pose "$dir/script.out") in
    "0.0 -400.0 170.0 "*) ;;
    *) fail "the script left the pawn at $(pose "$dir/script.out"): $(cat "$dir/script.err")" ;;
  esac
}

cases=${*:-walk drag turnaround wheel click messagewalk fullscreen resize close pixels offscreen script}
for case in $cases; do
  "case_$case"
done
[ "$failed" -eq 0 ] && echo "ok: $cases"
exit "$failed"
