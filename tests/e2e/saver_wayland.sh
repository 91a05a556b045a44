#!/usr/bin/env bash
# The saver on a Wayland desktop, on the compositor itself: sway with two
# outputs of different sizes and a terminal that had the focus, writing what
# it gets to a file. Started by the compositor, the saver covers both outputs
# with its background and picture; keys typed at it end it with status 0 and
# never reach the terminal; a click ends it, SIGTERM ends it, and swayidle
# starts it when the session is idle.
source "$(dirname "$0")/lib.sh"
probe="$BIN/shot_probe"
start_sway 800x600 1024x768
install -m 755 "$BIN/pointer_click" "$WORK/pointer_click"
# A keyboard that stays: without one the seat has none between two wtype runs,
# and a client would get its keyboard only as a wtype's first key goes by.
sway_start wtype -s 600000 z

start_terminal

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/W.SCR" color=00996633 random-seconds=1 random-times=1 "$WORK/A.BMP"
chmod 755 "$WORK/W.SCR"

covers() {
  output_shot HEADLESS-1 "$WORK/one.png" && output_shot HEADLESS-2 "$WORK/two.png" &&
    [ "$("$probe" "$WORK/one.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 800 600" ] &&
    [ "$("$probe" "$WORK/two.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 1024 768" ]
}
# The picture moves every second over the whole desktop: it is seen on one output or the other.
picture_seen() {
  output_shot HEADLESS-1 "$WORK/one.png" && output_shot HEADLESS-2 "$WORK/two.png" &&
    { [ "$("$probe" "$WORK/one.png" 336699 ff0000)" != none ] ||
      [ "$("$probe" "$WORK/two.png" 336699 ff0000)" != none ]; }
}
saver_pid=""
running() {
  saver_pid=$(pgrep -f "^$WORK/W.SCR /S" | head -1 || true)
  [ -n "$saver_pid" ]
}
ended() { ! kill -0 "$saver_pid" 2>/dev/null; }
# On the compositor, not through XWayland: the Wayland library is loaded.
native() { grep -q libwayland-client "/proc/$saver_pid/maps"; }

# 1. Started by the compositor; keys end it and stay with it.
typed_before=$(wc -l <"$WORK/typed")
sway_run swaymsg exec "'$WORK/W.SCR' /S" >/dev/null
wait_until 20 "sway did not start the saver" running
CHILD_PIDS+=("$saver_pid")
wait_until 20 "the saver does not cover both outputs" covers
native || fail "the saver did not show on the compositor itself"
wait_until 20 "the saver's picture is not seen" picture_seen
sway_run wtype "secret" -k Return
wait_until 10 "the saver did not end on a key" ended
# Keys arrive in order: once the terminal has these, it has all it ever got.
wait_until 10 "the terminal did not get the focus back" typed_in_terminal after
# Nothing typed at the saver, not even what followed the key that ended it.
leaked=$(tail -n +"$((typed_before + 1))" "$WORK/typed" | grep -v -x after || true)
[ -z "$leaked" ] || fail "keys typed at the saver reached the terminal: $leaked"

# 2. Its status: 0 after a key, a click and SIGTERM alike.
start_saver() {
  sway_start "$WORK/W.SCR" /S 2>"$WORK/err"
  saver_pid=$STARTED_PID
  wait_until 20 "the saver does not cover both outputs" covers
}
expect_end() {
  wait_until 10 "the saver did not end on $1" ended
  wait "$saver_pid" || fail "the saver ended on $1 with status $?"
}
start_saver
sway_run wtype -k Escape
expect_end "a key"
start_saver
clicked() {
  ended && return 0
  sway_run "$WORK/pointer_click" 1000 300 1824 768
  return 1
}
wait_until 10 "the saver did not end on a click" clicked
expect_end "a click"
start_saver
kill -TERM "$saver_pid"
expect_end SIGTERM

# 3. A picture it cannot show: the box is drawn over the show on the first
# output, the show goes on behind it, and SIGTERM still ends it with status 0.
printf 'not a picture at all' >"$WORK/B.JPG"
make_saver "$WORK/W.SCR" color=00996633 random-seconds=1 random-times=1 "$WORK/B.JPG" "$WORK/A.BMP"
start_saver
box_shown() {
  output_shot HEADLESS-1 "$WORK/box.png" && [ "$(pixel "$WORK/box.png" 400 300)" = "224,224,224" ]
}
wait_until 20 "no box over the show" box_shown
wait_until 20 "the show does not go on behind the box" picture_seen
kill -TERM "$saver_pid"
expect_end "SIGTERM with its box up"
make_saver "$WORK/W.SCR" color=00996633 random-seconds=1 random-times=1 "$WORK/A.BMP"

# 4. swayidle starts it once the session is idle.
sway_run swayidle timeout 1 "'$WORK/W.SCR' /S" >/dev/null 2>&1 &
CHILD_PIDS+=("$!")
wait_until 20 "swayidle did not start the saver" running
CHILD_PIDS+=("$saver_pid")
wait_until 20 "the saver started by swayidle does not cover both outputs" covers
echo "PASS saver_wayland"
