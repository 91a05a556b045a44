#!/usr/bin/env bash
# A saver with a damaged picture: the error box shows above the full-screen
# window, and once it is closed the show goes on with the next picture.
source "$(dirname "$0")/lib.sh"
start_xvfb 640 480

"$BIN/make_pack" bmp "$WORK/RED.BMP" 120 90 ff0000
"$BIN/make_pack" bmp "$WORK/BLUE.BMP" 100 100 0000ff
head -c 40 "$WORK/RED.BMP" >"$WORK/BROKEN.BMP"   # a bitmap cut short
make_saver "$WORK/ERR.SCR" color=302010 random-seconds=1 random-times=1 \
  "$WORK/RED.BMP" "$WORK/BROKEN.BMP" "$WORK/BLUE.BMP"

"$WORK/ERR.SCR" /S 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
saver=$(wait_for_window SSForm)
box=$(wait_for_window "Lumora screen saver")
# The box stands above the saver: its middle shows on the screen, not the background.
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$box")"
screenshot "$WORK/box.png"
[ "$(pixel "$WORK/box.png" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" != "16,32,48" ] ||
  fail "the error box is hidden under the saver"
grep -q "Picture 2 (BROKEN.BMP) cannot be shown: Bitmap image is not valid" "$WORK/err" ||
  fail "the damaged picture was not reported by name"
echo "ok: the damaged picture is reported in a box above the saver"

xdotool windowfocus --sync "$box"
xdotool key Return
sleep 1.5
kill -0 "$pid" 2>/dev/null || fail "the saver ended with the error box"
screenshot "$WORK/shot.png"
read -r left top right bottom _ <<<"$("$BIN/shot_probe" "$WORK/shot.png" 102030)"
[ -n "$right" ] && [ $((right - left)) -gt 0 ] || fail "no picture on the screen after the error"
echo "ok: the show goes on after the box is closed"

xdotool windowfocus --sync "$saver" 2>/dev/null || true
xdotool key Escape
wait_for_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "the saver ended with status $EXIT_STATUS"
echo "ok: a key still ends the saver with status 0"
