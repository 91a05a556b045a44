#!/usr/bin/env bash
# The saver as its own idle watcher on X11: NAME.SCR --when-idle shows the
# saver once the X server has had no input for the time given, again after
# a key ended it and the time passed once more, never while a program keeps
# resetting the server's screen saver (a video player); one watcher a
# session; SIGTERM and the end of the session end it with status 0.
source "$(dirname "$0")/lib.sh"
start_xvfb 800 600
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/H.SCR" color=00996633 "$WORK/A.BMP"
cp "$WORK/H.SCR" "$WORK/OTHER.SCR"

xdotool mousemove 10 10
"$WORK/H.SCR" --when-idle 2s 2>"$WORK/err" &
watcher=$!
CHILD_PIDS+=("$watcher")
started=$(date +%s%N)
wait_for_window SSForm 15 >/dev/null
took=$((($(date +%s%N) - started) / 1000000))
[ "$took" -ge 1500 ] || fail "the saver showed after ${took} ms, before 2 s without input"
echo "ok: the saver showed after 2 s without input (${took} ms)"

xdotool key a
wait_for_no_window SSForm
kill -0 "$watcher" 2>/dev/null || fail "the watcher ended with the show"
wait_for_window SSForm 15 >/dev/null
echo "ok: a key ended it, and it showed again after the next 2 s"
xdotool key a
wait_for_no_window SSForm

# A video player resets the server's screen saver every half second: no show
# for as long as it plays, and the show once it stops.
for _ in $(seq 10); do xset s reset; sleep 0.5; done
no_window_named SSForm || fail "the saver showed while a program kept the screen awake"
wait_for_window SSForm 15 >/dev/null
echo "ok: no show while the screen saver was reset, the show 2 s after"
xdotool key a
wait_for_no_window SSForm

"$WORK/H.SCR" --when-idle 2s 2>"$WORK/again" &
again=$!
wait_for_exit "$again" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "a second watcher of the same saver ended with status $EXIT_STATUS"
grep -q "H.SCR waits for idle time already" "$WORK/again" || fail "the second watcher said nothing"
kill -0 "$watcher" 2>/dev/null || fail "the second watcher ended the first"
echo "ok: a second watcher of the same saver ended at once and said so"

"$WORK/OTHER.SCR" --when-idle 60 2>"$WORK/other" &
other=$!
CHILD_PIDS+=("$other")
wait_for_exit "$watcher" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "the replaced watcher ended with status $EXIT_STATUS"
kill -0 "$other" 2>/dev/null || fail "the watcher of the new saver did not stay"
echo "ok: the watcher of another saver took over; the first ended with status 0"

kill -TERM "$other"
wait_for_exit "$other" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM ended the watcher with status $EXIT_STATUS"

# SIGTERM while the show runs ends the show too.
"$WORK/H.SCR" --when-idle 1s 2>"$WORK/err" &
watcher=$!
CHILD_PIDS+=("$watcher")
wait_for_window SSForm 15 >/dev/null
kill -TERM "$watcher"
wait_for_exit "$watcher" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM during the show ended the watcher with status $EXIT_STATUS"
wait_for_no_window SSForm 5
[ -z "$(pgrep -f "$WORK/H.SCR" || true)" ] || fail "a show is left running"
echo "ok: SIGTERM ended the watcher and its show with status 0"

# The session ends: the watcher with it.
"$WORK/H.SCR" --when-idle 60 2>"$WORK/err" &
watcher=$!
CHILD_PIDS+=("$watcher")
sleep 0.5
kill "$XVFB_PID"
wait_for_exit "$watcher" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "the end of the X server ended the watcher with status $EXIT_STATUS"
XVFB_PID=""
echo "ok: the watcher ended with its X server, status 0"
