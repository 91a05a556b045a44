#!/usr/bin/env bash
# The saver's full-screen windows on GNOME's compositor, mutter, which need
# not give them the keyboard: on a seat without a keyboard the show shows on;
# started from a terminal while GNOME focuses new windows strictly (a window
# started from a terminal gets no keyboard), it ends with status 1 and says
# why, rather than show while what is typed goes to the terminal; with the
# terminal's activation token it takes the keyboard, shows on, and a key ends
# it with status 0.
source "$(dirname "$0")/lib.sh"
start_mutter 800x600 1024x768
install -m 755 "$BIN/launcher_window" "$WORK/launcher_window"

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/H.SCR" color=00996633 "$WORK/A.BMP"
chmod 755 "$WORK/H.SCR"

Return=0xff0d
Escape=0xff1b
# More than the time the show gives the desktop to hand it the keyboard.
past_grace=5

# A frame of the show has gone to mutter (the Wayland library's log).
on_screen() { grep -qE 'wl_surface@[0-9]+\.attach\(' "$1"; }
keyboard_taken() { grep -qE 'wl_keyboard@[0-9]+\.enter\(' "$1"; }

# mutter's seat has no keyboard before its remote-desktop keyboard types a key.
install -m 666 /dev/null "$WORK/alone.err"
mutter_start sh -c "WAYLAND_DEBUG=client exec '$WORK/H.SCR' /S 2>'$WORK/alone.err'"
show=$STARTED_PID
wait_until 20 "the show did not come on screen" on_screen "$WORK/alone.err"
grep -qE 'wl_seat@[0-9]+\.capabilities\(0\)' "$WORK/alone.err" ||
  fail "the seat has a keyboard already: $(grep -E 'capabilities' "$WORK/alone.err")"
sleep $past_grace
kill -0 "$show" 2>/dev/null || fail "the show ended on a seat without a keyboard"
kill -TERM "$show"
wait_for_exit "$show" 10
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM ended the show with status $EXIT_STATUS"
echo "ok: on a seat without a keyboard the show showed on"

start_mutter_keys
mutter_run gsettings set org.gnome.desktop.wm.preferences focus-new-windows strict
[ "$(mutter_run gsettings get org.gnome.desktop.wm.preferences focus-new-windows)" = "'strict'" ] ||
  fail "GNOME's settings did not take strict focus"

# launched [--token]: the show started from the terminal stand-in on Enter;
# its log in $WORK/show.err, what the terminal says in $WORK/launcher.out.
launched() {
  install -m 666 /dev/null "$WORK/show.err"
  install -m 666 /dev/null "$WORK/launcher.out"
  mutter_start sh -c "exec '$WORK/launcher_window' $* sh -c \
    \"WAYLAND_DEBUG=client exec '$WORK/H.SCR' /S 2>'$WORK/show.err'\" >'$WORK/launcher.out'"
  wait_until 20 "the terminal did not get the keyboard" grep -q focused "$WORK/launcher.out"
  mutter_key $Return
  wait_until 10 "the terminal did not start the show" grep -q started "$WORK/launcher.out"
}

launched
wait_until 20 "the show did not come on screen" on_screen "$WORK/show.err"
wait_until 15 "the show without the keyboard did not end" grep -q "^exit" "$WORK/launcher.out"
grep -q "^exit 1$" "$WORK/launcher.out" || fail "the show ended with $(grep '^exit' "$WORK/launcher.out")"
grep -q "the desktop did not give the screen saver the keyboard" "$WORK/show.err" ||
  fail "the show did not say why it ended: $(grep -v '^\[' "$WORK/show.err")"
! keyboard_taken "$WORK/show.err" || fail "the show had the keyboard, and ended"
echo "ok: started from a terminal without the keyboard, the show ended with status 1 and said why"

launched --token
wait_until 20 "the show did not ask for the keyboard with the token" \
  grep -qE 'xdg_activation_v1@[0-9]+\.activate\(' "$WORK/show.err"
wait_until 20 "the show did not get the keyboard with the token" keyboard_taken "$WORK/show.err"
sleep $past_grace
! grep -q "^exit" "$WORK/launcher.out" || fail "the show with the keyboard ended: $(cat "$WORK/launcher.out")"
mutter_key $Escape
wait_until 10 "a key did not end the show" grep -q "^exit" "$WORK/launcher.out"
grep -q "^exit 0$" "$WORK/launcher.out" || fail "the show ended with $(grep '^exit' "$WORK/launcher.out")"
echo "ok: with the terminal's activation token the show took the keyboard, and a key ended it with status 0"
stop_mutter
