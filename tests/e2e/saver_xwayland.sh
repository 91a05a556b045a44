#!/usr/bin/env bash
# The saver through XWayland on a Wayland desktop, as a user who asks for the
# X server has it (LUMORA_WINDOW_SYSTEM=x11): sway with two outputs of different
# sizes, the saver started by the compositor as a desktop's idle hook starts
# it. It covers both outputs with its background, shows its picture, and ends
# in order on SIGTERM.
source "$(dirname "$0")/lib.sh"
probe="$BIN/shot_probe"
start_sway 800x600 1024x768

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/W.SCR" color=00996633 random-seconds=1 random-times=1 "$WORK/A.BMP"
chmod 755 "$WORK/W.SCR"
sway_run swaymsg exec "LUMORA_WINDOW_SYSTEM=x11 '$WORK/W.SCR' /S" >/dev/null

saver_pid=""
running() {
  saver_pid=$(pgrep -f "^$WORK/W.SCR /S" | head -1 || true)
  [ -n "$saver_pid" ]
}
wait_until 20 "sway did not start the saver" running
CHILD_PIDS+=("$saver_pid")

# Each output whole in the background colour, but for the picture where it lies.
covers() {
  output_shot HEADLESS-1 "$WORK/one.png" && output_shot HEADLESS-2 "$WORK/two.png" &&
    [ "$("$probe" "$WORK/one.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 800 600" ] &&
    [ "$("$probe" "$WORK/two.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 1024 768" ]
}
wait_until 20 "the saver does not cover both outputs" covers
# The picture moves every second over the whole desktop: it is seen on one output or the other.
picture_seen() {
  output_shot HEADLESS-1 "$WORK/one.png" && output_shot HEADLESS-2 "$WORK/two.png" &&
    { [ "$("$probe" "$WORK/one.png" 336699 ff0000)" != none ] ||
      [ "$("$probe" "$WORK/two.png" 336699 ff0000)" != none ]; }
}
wait_until 20 "the saver's picture is not seen" picture_seen

kill -TERM "$saver_pid"
ended() { ! kill -0 "$saver_pid" 2>/dev/null; }
wait_until 10 "the saver did not end on SIGTERM" ended
echo "PASS saver_xwayland"
