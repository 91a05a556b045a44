#!/usr/bin/env bash
# The builder through XWayland on GNOME's compositor, as where Qt's Wayland
# platform is missing: mutter maximises the main window once it is up, and
# says for a moment before that the window is not maximised. Launched several
# times, the window is painted whole every time (no part of it black, as when
# it was painted at its first size), also once it has the keyboard, and Alt+Q
# typed through mutter ends it with status 0.
source "$(dirname "$0")/lib.sh"
start_mutter_xwayland 1280x720
start_mutter_keys
start_mutter_shots 1
# shellcheck disable=SC2086
export $MUTTER_X11 # xdotool's view of XWayland

install -d -m 755 -o nobody -g nogroup "$WORK/app" "$WORK/proj"
cp "$BIN/lumora" "$BIN/LUMORA.BIN" "$BIN/LUMORA.HLP" "$WORK/app/"
install -m 666 /dev/null "$WORK/err"

whole() {
  mutter_shot 0 "$WORK/main.png" && builder_painted_whole "$WORK/main.png"
}
for launch in 1 2 3 4 5; do
  # shellcheck disable=SC2086
  mutter_start env $MUTTER_X11 QT_QPA_PLATFORM=xcb \
    sh -c "cd '$WORK/proj' && exec '$WORK/app/lumora' 2>'$WORK/err'"
  builder=$STARTED_PID
  main=$(wait_for_window "Lumora Ver 1.1" 20)
  grep -q 'platforms/libqxcb' "/proc/$builder/maps" || fail "launch $launch is not through XWayland"
  wait_by 20 "launch $launch: the main window is not painted whole" whole
  wait_for_focus "$main" 20
  whole || fail "launch $launch: the main window is not painted whole once it has the keyboard"
  if [ -n "${E2E_SHOTS:-}" ]; then cp "$WORK/main.png" "$E2E_SHOTS/xwayland-mutter-$launch.png"; fi
  mutter_key "0xffe9 0x71" # Alt+Q
  wait_for_exit "$builder" 10
  [ "$EXIT_STATUS" -eq 0 ] || fail "launch $launch: Alt+Q ended the builder with status $EXIT_STATUS"
  echo "ok: launch $launch: the main window painted whole through XWayland, Alt+Q ended it"
done
