#!/usr/bin/env bash
# The saver as its own idle watcher on a Wayland desktop, sway: NAME.SCR
# --when-idle shows the saver on the compositor once the seat has had no
# input for the time given (KDE's idle protocol there), again after a key
# ended it; a window that keeps the desktop awake keeps it away; SIGTERM and
# the compositor's end end the watcher with status 0.
source "$(dirname "$0")/lib.sh"
probe="$BIN/shot_probe"
start_sway 800x600
# A keyboard that stays: without one the seat has none between two wtype runs.
sway_start wtype -s 600000 z
start_terminal

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/H.SCR" color=00996633 "$WORK/A.BMP"
chmod 755 "$WORK/H.SCR"

shown() {
  output_shot HEADLESS-1 "$WORK/one.png" &&
    [ "$("$probe" "$WORK/one.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 800 600" ]
}
show_pid=""
showing() {
  show_pid=$(pgrep -f "^$WORK/H.SCR /S" | head -1 || true)
  [ -n "$show_pid" ]
}
not_showing() { ! showing; }

sway_start "$WORK/H.SCR" --when-idle 2s
watcher=$STARTED_PID
wait_until 20 "the watcher did not start the saver" showing
grep -q libwayland-client "/proc/$show_pid/maps" || fail "the show is not on the compositor itself"
wait_until 20 "the saver does not cover the output" shown
echo "ok: the saver showed on the compositor after 2 s without input"

sway_run wtype -k Escape
wait_until 10 "a key did not end the show" not_showing
kill -0 "$watcher" 2>/dev/null || fail "the watcher ended with the show"
wait_until 20 "the saver did not show again after the next 2 s" showing
sway_run wtype -k Escape
wait_until 10 "a key did not end the show" not_showing
echo "ok: a key ended it, and it showed again after the next 2 s"

# The terminal keeps the desktop awake (as a video player's window would):
# no show while it does, the show once it lets go.
sway_run swaymsg '[app_id=foot] inhibit_idle open' >/dev/null
sway_run wtype -k Escape
sleep 5
not_showing || fail "the saver showed while a window kept the desktop awake"
sway_run swaymsg '[app_id=foot] inhibit_idle none' >/dev/null
wait_until 20 "the saver did not show once the window let the desktop sleep" showing
sway_run wtype -k Escape
wait_until 10 "a key did not end the show" not_showing
echo "ok: no show while a window kept the desktop awake, the show after"

kill -TERM "$watcher"
wait_for_exit "$watcher" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM ended the watcher with status $EXIT_STATUS"
echo "ok: SIGTERM ended the watcher with status 0"

sway_start "$WORK/H.SCR" --when-idle 60
watcher=$STARTED_PID
sleep 0.5
sway_run swaymsg exit >/dev/null 2>&1 || true
wait_for_exit "$watcher" 10
[ "$EXIT_STATUS" -eq 0 ] || fail "the compositor's end ended the watcher with status $EXIT_STATUS"
echo "ok: the watcher ended with the compositor, status 0"
