#!/usr/bin/env bash
# The saver drawn into a host's window, as XScreenSaver hands one over
# (XSCREENSAVER_WINDOW, or -window-id ID) or on the root window (-root): the
# show inside that window only, no grab, the pointer left alone, input not
# taken; SIGTERM ends it in order, and so does the host taking its window away.
source "$(dirname "$0")/lib.sh"
start_xvfb 800 600
probe="$BIN/shot_probe"

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/H.SCR" color=00996633 random-seconds=1 random-times=1 "$WORK/A.BMP"

# host X Y W H: a plain window of ours standing in for the host's; sets host_pid and host_id.
host() {
  : >"$WORK/host_id"
  "$BIN/host_window" "$@" >"$WORK/host_id" &
  host_pid=$!
  CHILD_PIDS+=("$host_pid")
  wait_until 5 "the host window did not come up" test -s "$WORK/host_id"
  host_id=$(cat "$WORK/host_id")
}

# stopped_in_order: SIGTERM ends the saver within half a second with status 0.
stopped_in_order() {
  local sent
  sent=$(date +%s%N)
  kill -TERM "$pid"
  wait_for_exit "$pid"
  local took=$((($(date +%s%N) - sent) / 1000000))
  [ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM ended the hosted saver with status $EXIT_STATUS"
  [ "$took" -le 500 ] || fail "SIGTERM took $took ms"
  echo "ok: SIGTERM ended it in $took ms with status 0"
}

# inside_only: the background fills the host window's 400 x 300 at 100,100 and nothing else.
inside_only() {
  screenshot "$WORK/shot.png"
  [ "$("$probe" "$WORK/shot.png" 000000 336699 | cut -d' ' -f1-4)" = "100 100 500 400" ]
}

host 100 100 400 300
xdotool mousemove 50 50
XSCREENSAVER_WINDOW=$host_id "$WORK/H.SCR" /S 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
wait_until 5 "the show is not drawn inside the host's window only" inside_only
[ -z "$(xdotool search --onlyvisible --name '^SSForm$' 2>/dev/null || true)" ] ||
  fail "the hosted saver opened a window of its own"
[ "$("$BIN/cursor_probe")" = visible ] || fail "the hosted saver hid the pointer"
# The picture shows inside it (a screenshot may fall between a placement's two paints).
picture_inside() {
  screenshot "$WORK/shot.png"
  local red
  red=$("$probe" "$WORK/shot.png" 000000 ff0000)
  [ "$red" != none ] || return 1
  read -r left top right bottom _ <<<"$red"
  [ "$left" -ge 100 ] && [ "$top" -ge 100 ] && [ "$right" -le 500 ] && [ "$bottom" -le 400 ]
}
wait_until 5 "the picture is not shown inside the host's window" picture_inside
xdotool key a mousemove 600 500 click 1
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "input ended the hosted saver (the host handles input)"
echo "ok: XSCREENSAVER_WINDOW: the show inside the host's window only, pointer shown, input left alone"
stopped_in_order

XSCREENSAVER_WINDOW= "$WORK/H.SCR" -window-id "$host_id" 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
wait_until 5 "-window-id: the show is not drawn inside the host's window" inside_only
echo "ok: -window-id draws into the window given"
kill "$host_pid"
wait_for_exit "$pid" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "the saver ended with status $EXIT_STATUS when its host window went"
echo "ok: the host's window taken away ends the saver with status 0"

# ---- the lines screen lockers start a display program with ----
# XScreenSaver 6 writes "--root" for a "-root" line; xsecurelock starts "-root"
# with its window in XSCREENSAVER_WINDOW, which wins: that window is the screen it shows.
# Each in a fresh host window, so nothing of the one before is seen there.
for case in "H:-root" "H:--root" ":--window-id H" ":--window-id=H"; do
  host 100 100 400 300
  case=${case//H/$host_id}
  line=${case#*:}
  # shellcheck disable=SC2086
  XSCREENSAVER_WINDOW=${case%%:*} "$WORK/H.SCR" $line 2>"$WORK/err" &
  pid=$!
  CHILD_PIDS+=("$pid")
  wait_until 5 "'$line' (XSCREENSAVER_WINDOW=${case%%:*}): the show is not inside the host's window only" \
    inside_only
  kill -TERM "$pid"
  wait_for_exit "$pid"
  [ "$EXIT_STATUS" -eq 0 ] || fail "'$line': SIGTERM ended it with status $EXIT_STATUS"
  kill "$host_pid"
  echo "ok: '$line' (XSCREENSAVER_WINDOW=${case%%:*}) draws into the host's window"
done

"$WORK/H.SCR" -root 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
# fills_root RRGGBB: the background of that colour fills the root window.
fills_root() {
  screenshot "$WORK/root.png"
  [ "$("$probe" "$WORK/root.png" 000000 "$1" | cut -d' ' -f1-4)" = "0 0 800 600" ]
}
wait_until 5 "-root: the show does not fill the root window" fills_root 336699
echo "ok: -root draws on the whole root window"
stopped_in_order

# In another colour, as the root window keeps what the one before drew.
make_saver "$WORK/G.SCR" color=00669933 random-seconds=1 random-times=1 "$WORK/A.BMP"
XSCREENSAVER_WINDOW= "$WORK/G.SCR" --root 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
wait_until 5 "--root: the show does not fill the root window" fills_root 339966
kill -TERM "$pid"
wait_for_exit "$pid"
echo "ok: --root draws on the whole root window"

# ---- a damaged pack, hosted: its message once on the error stream, no box, status 1 ----
make_saver "$WORK/ELEVEN.SCR" color=00996633 count=11 "$WORK/A.BMP"
host 100 100 400 300
for case in "$host_id:/S" ":-root"; do
  line=${case#*:}
  XSCREENSAVER_WINDOW=${case%%:*} "$WORK/ELEVEN.SCR" "$line" 2>"$WORK/err" &
  pid=$!
  CHILD_PIDS+=("$pid")
  wait_for_exit "$pid" 5
  [ "$EXIT_STATUS" -eq 1 ] || fail "'$line', damaged pack: status $EXIT_STATUS, not 1"
  grep -q "lists 11 pictures" "$WORK/err" || fail "'$line': the damaged pack was not named"
  [ "$(grep -c . "$WORK/err")" -eq 1 ] || fail "'$line': the message came more than once"
  echo "ok: '$line' (XSCREENSAVER_WINDOW=${case%%:*}) with a damaged pack: one message, status 1"
done
