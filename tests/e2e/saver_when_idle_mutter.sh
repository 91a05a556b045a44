#!/usr/bin/env bash
# The saver as its own idle watcher on GNOME's compositor, mutter, with two
# monitors: NAME.SCR --when-idle learns the idle time from mutter's idle
# monitor on the session bus and shows on the compositor itself; a key ends
# the show, which comes again after the next idle time; while GNOME's session
# manager says idle is inhibited it stays away; SIGTERM and the session's end
# end the watcher with status 0; --install and --uninstall start and end it.
source "$(dirname "$0")/lib.sh"
start_mutter 800x600 1024x768
start_mutter_keys
install -m 755 "$BIN/session_inhibitor" "$WORK/session_inhibitor"

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/H.SCR" color=00996633 "$WORK/A.BMP"
chmod 755 "$WORK/H.SCR"

show_pid=""
showing() {
  show_pid=$(pgrep -f "^$WORK/H.SCR /S" | head -1 || true)
  [ -n "$show_pid" ]
}
not_showing() { ! showing; }
# The keyboard given to the show now running (the Wayland library's log of
# what the compositor said, after the last show let its keyboard go); mutter
# gives none to a window mapped just after a key, and may move it from one
# monitor's window to the other's.
keyboard_taken() {
  awk '/wl_keyboard@[0-9]+\.release\(\)/ { entered = 0 }
       /wl_keyboard@[0-9]+\.enter\(/ { entered = 1 }
       END { exit !entered }' "$WORK/watcher.err"
}
# Escape typed at the show once it has the keyboard.
escape_at_show() {
  wait_until 10 "the show did not get the keyboard" keyboard_taken
  mutter_key 0xff1b
  wait_until 10 "a key did not end the show" not_showing
}

install -m 666 /dev/null "$WORK/watcher.err"
mutter_start sh -c "WAYLAND_DEBUG=client exec '$WORK/H.SCR' --when-idle 2s 2>'$WORK/watcher.err'"
watcher=$STARTED_PID
started=$(date +%s%N)
wait_until 20 "the watcher did not start the saver" showing
took=$((($(date +%s%N) - started) / 1000000))
[ "$took" -ge 1500 ] || fail "the saver showed after ${took} ms, before 2 s without input"
grep -q libwayland-client "/proc/$show_pid/maps" || fail "the show is not on the compositor itself"
echo "ok: the saver showed on mutter after 2 s without input (${took} ms)"

escape_at_show
kill -0 "$watcher" 2>/dev/null || fail "the watcher ended with the show"
wait_until 20 "the saver did not show again after the next 2 s" showing
escape_at_show
echo "ok: a key ended it, and it showed again after the next 2 s"

# GNOME's session manager with an inhibitor held (a video that plays).
install -m 666 /dev/null "$WORK/inhibitor.out"
mutter_start sh -c "exec '$WORK/session_inhibitor' >'$WORK/inhibitor.out'"
inhibitor=$STARTED_PID
wait_until 10 "the stand-in session manager did not start" grep -q ready "$WORK/inhibitor.out"
sleep 5
not_showing || fail "the saver showed while the session manager inhibited idle"
kill "$inhibitor"
wait_until 20 "the saver did not show once the inhibitor went" showing
escape_at_show
echo "ok: no show while idle was inhibited, the show after"

kill -TERM "$watcher"
wait_for_exit "$watcher" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM ended the watcher with status $EXIT_STATUS"
echo "ok: SIGTERM ended the watcher with status 0"

# --install on GNOME: the saver waits for idle time itself, from a login entry
# and now; --uninstall ends it and leaves the home as it was.
find "$WORK/home" -printf '%p %m %s\n' | sort >"$WORK/home-before"
watcher_runs() {
  pgrep -u nobody -f -- "^$WORK/home/.config/lumora/savers/[0-9a-f]{8}-H.SCR --when-idle 1\$" >/dev/null
}
mutter_run "$WORK/H.SCR" --install --idle-minutes 1 >"$WORK/install.out" 2>&1 ||
  fail "--install on GNOME failed: $(cat "$WORK/install.out")"
grep -q "now starts after 1 minute without use: from now on" "$WORK/install.out" ||
  fail "--install on GNOME says: $(cat "$WORK/install.out")"
desktop-file-validate "$WORK/home/.config/autostart/lumora-saver.desktop" >&2 ||
  fail "the login entry is not valid"
wait_until 10 "--install did not start the watcher on GNOME" watcher_runs
mutter_run "$WORK/H.SCR" --uninstall >"$WORK/install.out" 2>&1 ||
  fail "--uninstall on GNOME failed: $(cat "$WORK/install.out")"
wait_until 5 "--uninstall did not end the watcher" eval '! watcher_runs'
find "$WORK/home" -printf '%p %m %s\n' | sort | diff -u "$WORK/home-before" - >&2 ||
  fail "--uninstall did not leave the home as it was"
echo "ok: --install on GNOME starts the watcher from a login entry; --uninstall ends it, the home as it was"

mutter_start "$WORK/H.SCR" --when-idle 60
watcher=$STARTED_PID
sleep 0.5
kill "$MUTTER_PID"
wait_for_exit "$watcher" 10
[ "$EXIT_STATUS" -eq 0 ] || fail "the session's end ended the watcher with status $EXIT_STATUS"
echo "ok: the watcher ended with the session, status 0"
