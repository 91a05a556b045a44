#!/usr/bin/env bash
# The saver as its own idle watcher on KDE Plasma's compositor, KWin, with two
# outputs: NAME.SCR --when-idle learns the idle time from KWin over Wayland and
# shows on both outputs through the layer shell once the seat has gone without
# input that long, not before; a key ends the show, which comes again after the
# next idle time; a window holding an idle inhibitor keeps it away; SIGTERM and
# the compositor's end end the watcher with status 0. Keys come through KWin's
# fake input, screenshots through its screenshot service.
source "$(dirname "$0")/lib.sh"
probe="$BIN/shot_probe"
start_kwin 2 800x600
start_kwin_keys
install -m 755 "$BIN/idle_inhibitor" "$WORK/idle_inhibitor"
Escape=1

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/H.SCR" color=00996633 "$WORK/A.BMP"
chmod 755 "$WORK/H.SCR"

show_pid=""
showing() {
  show_pid=$(pgrep -f "^$WORK/H.SCR /S" | head -1 || true)
  [ -n "$show_pid" ]
}
not_showing() { ! showing; }
# The show's background from the left edge of the first output to the right
# edge of the second, top to bottom.
covers_both_outputs() {
  kwin_screenshot "$WORK/shot.ppm" &&
    [ "$("$probe" "$WORK/shot.ppm" 000000 336699 | cut -d' ' -f1-4)" = "0 0 1600 600" ]
}
# The keyboard given to the show now running (the Wayland library's log of
# what the compositor said, after the last show let its keyboard go): a key
# typed before would go elsewhere.
keyboard_taken() {
  awk '/wl_keyboard@[0-9]+\.(release\(\)|leave\()/ { entered = 0 }
       /wl_keyboard@[0-9]+\.enter\(/ { entered = 1 }
       END { exit !entered }' "$1"
}
# The inhibiting window has not the keyboard (KWin gives it to a window that
# maps, even over the show, which takes it back).
inhibitor_without_keyboard() {
  awk '/^keyboard/ { last = $2 } END { exit last == "in" }' "$WORK/inhibitor.out"
}
escape_at_show() {
  wait_until 10 "the show did not get the keyboard" keyboard_taken "$WORK/watcher.err"
  kwin_key $Escape
  wait_until 10 "a key did not end the show" not_showing
}

# A show of its own first: it takes the keyboard, and a key ends it with status 0.
install -m 666 /dev/null "$WORK/show.err"
kwin_start sh -c "WAYLAND_DEBUG=client exec '$WORK/H.SCR' /S 2>'$WORK/show.err'"
show=$STARTED_PID
wait_until 20 "the show did not get the keyboard" keyboard_taken "$WORK/show.err"
kwin_key $Escape
wait_for_exit "$show" 10
[ "$EXIT_STATUS" -eq 0 ] || fail "a key ended the show with status $EXIT_STATUS"
echo "ok: a key ended a show on KWin with status 0"

install -m 666 /dev/null "$WORK/watcher.err"
kwin_start sh -c "WAYLAND_DEBUG=client exec '$WORK/H.SCR' --when-idle 2s 2>'$WORK/watcher.err'"
watcher=$STARTED_PID
started=$(date +%s%N)
wait_until 20 "the watcher did not start the saver" showing
took=$((($(date +%s%N) - started) / 1000000))
[ "$took" -ge 1500 ] || fail "the saver showed after ${took} ms, before 2 s without input"
grep -q libwayland-client "/proc/$show_pid/maps" || fail "the show is not on the compositor itself"
grep -q "zwlr_layer_shell_v1@[0-9]*\.get_layer_surface" "$WORK/watcher.err" ||
  fail "the show is not on KWin's layer shell"
wait_until 20 "the saver does not cover both outputs" covers_both_outputs
echo "ok: the saver showed on both of KWin's outputs after 2 s without input (${took} ms)"

escape_at_show
kill -0 "$watcher" 2>/dev/null || fail "the watcher ended with the show"
wait_until 20 "the saver did not show again after the next 2 s" showing
echo "ok: a key ended it, and it showed again after the next 2 s"

# A window that keeps the desktop awake (a video that plays), up while the
# show is, so that it holds its inhibitor before the next idle time can pass.
install -m 666 /dev/null "$WORK/inhibitor.out"
kwin_start sh -c "exec '$WORK/idle_inhibitor' 884422 >'$WORK/inhibitor.out'"
inhibitor=$STARTED_PID
wait_until 10 "the inhibiting window did not show" grep -q ready "$WORK/inhibitor.out"
wait_until 10 "the show did not take the keyboard back from the window beneath" \
  inhibitor_without_keyboard
escape_at_show
sleep 5
not_showing || fail "the saver showed while a window kept the desktop awake"
kill "$inhibitor"
wait_until 20 "the saver did not show once the window let the desktop sleep" showing
escape_at_show
echo "ok: no show while a window held an idle inhibitor, the show after"

kill -TERM "$watcher"
wait_for_exit "$watcher" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM ended the watcher with status $EXIT_STATUS"
echo "ok: SIGTERM ended the watcher with status 0"

# A watcher that has asked KWin for the idle time, and then no KWin.
install -m 666 /dev/null "$WORK/last.err"
kwin_start sh -c "WAYLAND_DEBUG=client exec '$WORK/H.SCR' --when-idle 60 2>'$WORK/last.err'"
watcher=$STARTED_PID
wait_until 10 "the watcher did not ask KWin for the idle time" \
  grep -q "ext_idle_notifier_v1@[0-9]*\.get_idle_notification" "$WORK/last.err"
kill "$KWIN_PID"
wait_for_exit "$watcher" 10
[ "$EXIT_STATUS" -eq 0 ] || fail "the compositor's end ended the watcher with status $EXIT_STATUS"
echo "ok: the watcher ended with the compositor, status 0"
