#!/usr/bin/env bash
# Two monitors side by side (Xinerama, of different sizes): the saver covers
# both with its background colour, and a floating picture crosses from one to
# the other.
source "$(dirname "$0")/lib.sh"
start_monitors 640x480 800x600
probe="$BIN/shot_probe"

"$BIN/make_pack" bmp "$WORK/A.BMP" 60 40 ff0000
make_saver "$WORK/M.SCR" color=00996633 float=1 speed=995 float-seconds=600 "$WORK/A.BMP"
"$WORK/M.SCR" /S 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
id=$(wait_for_window SSForm)
eval "$(xdotool getwindowgeometry --shell "$id")"
[ "$WIDTH" -eq 1440 ] && [ "$HEIGHT" -eq 600 ] && [ "$X" -eq 0 ] && [ "$Y" -eq 0 ] ||
  fail "the window is ${WIDTH}x${HEIGHT} at $X,$Y, not the whole desktop of both monitors"

covered() {
  screenshot "$WORK/shot.png"
  [ "$(pixel "$WORK/shot.png" 20 20)" = "51,102,153" ] &&
    [ "$(pixel "$WORK/shot.png" 1400 580)" = "51,102,153" ]
}
wait_until 5 "the background does not cover both monitors" covered
echo "ok: the background covers both monitors"

left_seen="" right_seen=""
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  screenshot "$WORK/shot.png"
  box=$("$probe" "$WORK/shot.png" 336699 ff0000)
  if [ "$box" != none ]; then
    # Below the smaller monitor lies no screen at all: what a screenshot shows
    # there is not the saver's, so only the picture whole on a monitor counts.
    read -r l t r b _ <<<"$box"
    [ "$r" -le 640 ] && [ "$b" -le 480 ] && left_seen=1
    [ "$l" -ge 640 ] && right_seen=1
  fi
  [ -n "$left_seen" ] && [ -n "$right_seen" ] && break
  sleep 0.1
done
[ -n "$left_seen" ] && [ -n "$right_seen" ] ||
  fail "the floating picture was not seen on both monitors (left ${left_seen:-no}, right ${right_seen:-no})"
echo "ok: the floating picture crossed from one monitor to the other"

kill -TERM "$pid"
wait_for_exit "$pid" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM ended the saver with status $EXIT_STATUS"
echo "ok: SIGTERM ends it with status 0"

xdotool key Escape
wait_for_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "the saver ended with status $EXIT_STATUS"
