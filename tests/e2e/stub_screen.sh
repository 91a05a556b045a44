#!/usr/bin/env bash
# A real saver file, started with nothing but DISPLAY in its environment, covers the screen in its background colour, hides the pointer
# and ends on a key; a saver without a usable pack says so and ends.
source "$(dirname "$0")/lib.sh"
start_xvfb 1024 768
probe="$BIN/cursor_probe"

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/TEST.SCR" color=00336699 "$WORK/A.BMP"   # BackColor 0x00BBGGRR

xdotool mousemove 500 400
[ "$("$probe")" = visible ] || fail "the pointer is not visible before the saver starts"

# Nothing from the environment but the display: no library path, no toolkit settings.
env -i DISPLAY="$DISPLAY" "$WORK/TEST.SCR" /S 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
id=$(wait_for_window SSForm)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$id")"
[ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -eq 768 ] && [ "$X" -eq 0 ] && [ "$Y" -eq 0 ] ||
  fail "the window is ${WIDTH}x${HEIGHT} at $X,$Y, not the whole screen"

screenshot "$WORK/shot.png"
# Everything but the one 40 x 30 picture is the pack's colour (BackColor 0x00336699).
read -r left top right bottom count _ <<<"$("$BIN/shot_probe" "$WORK/shot.png" 996633)"
[ "$count" -eq 1200 ] && [ $((right - left)) -eq 40 ] && [ $((bottom - top)) -eq 30 ] ||
  fail "besides the picture, the screen is not all background: $left $top $right $bottom $count"
echo "ok: the screen is covered in the background colour"

[ "$("$probe")" = hidden ] || fail "the pointer is visible while the saver runs"
echo "ok: the pointer is hidden"

xdotool key a
wait_for_exit "$pid"
status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "the saver ended with status $status: $(cat "$WORK/err")"
[ "$("$probe")" = visible ] || fail "the pointer stayed hidden after the saver ended"
echo "ok: a key ends the saver with status 0"

# The bare stub, and a pack that lists no pictures: a message, then an orderly end.
cp "$BIN/LUMORA.BIN" "$WORK/BARE.SCR"
make_saver "$WORK/EMPTY.SCR" color=00336699
for saver in BARE EMPTY; do
  "$WORK/$saver.SCR" /S 2>"$WORK/err" &
  pid=$!
  CHILD_PIDS+=("$pid")
  box=$(wait_for_window "Lumora screen saver")
  if xdotool search --onlyvisible --name '^SSForm$' >/dev/null 2>&1; then
    fail "$saver: the saver window opened without a pack"
  fi
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_for_exit "$pid"
  status=$EXIT_STATUS
  [ "$status" -eq 1 ] || fail "$saver: ended with status $status"
  grep -q "$saver.SCR" "$WORK/err" || fail "$saver: the message does not name the file: $(cat "$WORK/err")"
  echo "ok: $saver.SCR reports: $(cat "$WORK/err")"
done
