#!/usr/bin/env bash
# The real builder on an X server: the maximised window with the tiled backdrop,
# the centred menu panel and "None Selected"; then a new project made through
# the location dialog with the mouse and keyboard.
source "$(dirname "$0")/lib.sh"
start_xvfb 1024 768
export HOME="$WORK/home"
mkdir -p "$HOME"
cd "$WORK"

"$BIN/lumora" 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
main=$(wait_for_window "Lumora Ver 1.1")
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -eq 768 ] || fail "the main window is ${WIDTH}x${HEIGHT}, not maximised"

xdotool mousemove 5 5   # over the backdrop: the status strip stays empty
# The menu panel is centred when the window becomes active: wait for that.
panel_centred() {
  screenshot "$WORK/start.png"
  [ "$(pixel "$WORK/start.png" 356 357)" = "0,128,128" ]
}
wait_until 5 "no teal menu panel at 356 357" panel_centred
# The menu panel (343 x 336) is centred on the backdrop (768 - 18 pixels high), so it
# spans 341..684 and 207..543: teal inside its margins, backdrop just outside.
for point in "356 357" "669 357" "512 535" "356 262"; do
  # shellcheck disable=SC2086
  [ "$(pixel "$WORK/start.png" $point)" = "0,128,128" ] || fail "no teal menu panel at $point"
done
for point in "338 357" "688 357" "512 203" "512 547"; do
  # shellcheck disable=SC2086
  [ "$(pixel "$WORK/start.png" $point)" != "0,128,128" ] || fail "the menu panel reaches $point"
done
# The backdrop: light tiles repeating every 150 x 64 pixels.
for point in "10 10" "160 74" "310 138"; do
  # shellcheck disable=SC2086
  [ "$(pixel "$WORK/start.png" $point)" = "$(pixel "$WORK/start.png" 10 10)" ] ||
    fail "the backdrop does not repeat at $point"
done
read -r r g b <<<"$(pixel "$WORK/start.png" 10 10 | tr , ' ')"
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] || fail "the backdrop is not light: $r,$g,$b"
# The status label shows "None Selected": dark text in its place.
convert "$WORK/start.png" -crop 140x15+496+751 +repage "$WORK/label-before.png"
dark=$("$BIN/shot_probe" "$WORK/label-before.png" f0f0f0 | awk '{print $5}')
[ "${dark:-0}" -gt 50 ] || fail "no label text in the status strip"
echo "ok: maximised window, tiled backdrop, centred menu panel, status label"

# Select: the location dialog opens over the backdrop.
xdotool mousemove 512 297 click 1
dialog=$(wait_for_window "Press F1 for Help")
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# The folder box, then the name box, then OK.
xdotool mousemove $((X + 100)) $((Y + 78)) click --repeat 3 1 key ctrl+a type "$WORK/SAVERS"
xdotool mousemove $((X + 100)) $((Y + 178)) click 1 type "mysaver"
xdotool mousemove $((X + 111)) $((Y + 252)) click 1
wait_until 5 "no project file was made" test -f "$WORK/SAVERS/MYSAVER.SSJ"
[ "$(stat -c %s "$WORK/SAVERS/MYSAVER.SSJ")" -eq 235 ] || fail "the project file is not 235 bytes"
[ "$(od -A n -t x1 -N 9 "$WORK/SAVERS/MYSAVER.SSJ" | tr -d ' ')" = "0000800000de030000" ] ||
  fail "the project file does not hold the defaults"
label_changed() {
  screenshot "$WORK/after.png"
  convert "$WORK/after.png" -crop 140x15+496+751 +repage "$WORK/label-after.png"
  ! cmp -s <(convert "$WORK/label-before.png" rgb:-) <(convert "$WORK/label-after.png" rgb:-)
}
wait_until 3 "the status label did not change to the project's name" label_changed
echo "ok: a new project made through the dialog: MYSAVER.SSJ with the defaults, label changed"

# The keyboard alone: Select by its mnemonic, Tab to the name box, a name, Enter.
new_project "$main" bykeys "$WORK/SAVERS/BYKEYS.SSJ"
echo "ok: a new project made with the keyboard alone (Enter on OK)"

# Esc cancels the location dialog.
wait_for_focus "$main"
xdotool key alt+s
dialog=$(wait_for_window "Press F1 for Help")
wait_for_focus "$dialog"
xdotool key Escape
wait_for_no_window "Press F1 for Help"
echo "ok: Esc cancels the location dialog"

# Help from the location dialog: whole on the screen, wide enough to read, and on a
# screen this small over part of the dialog only; it scrolls and closes while the dialog stays.
wait_for_focus "$main"
xdotool key alt+s
dialog=$(wait_for_window "Press F1 for Help")
wait_for_focus "$dialog"
xdotool key F1
help=$(wait_for_window "Lumora Help")
wait_for_focus "$help"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$help")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
  fail "the help window ${WIDTH}x${HEIGHT}+$X+$Y leaves the screen"
[ "$X" -gt "$dx" ] || [ $((X + WIDTH)) -lt $((dx + dw)) ] || fail "the help window covers the dialog"
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
sleep 0.3   # the page drawn
screenshot "$WORK/help-before.png"
xdotool key Next Next
scrolled() {
  screenshot "$WORK/help-after.png"
  ! cmp -s <(convert "$WORK/help-before.png" -crop "$crop" rgb:-) \
    <(convert "$WORK/help-after.png" -crop "$crop" rgb:-)
}
wait_until 5 "the help window did not scroll" scrolled
xdotool key Escape
wait_for_no_window "Lumora Help"
xdotool search --onlyvisible --name "^Press F1 for Help\$" >/dev/null || fail "the dialog closed with the help"
wait_for_focus "$dialog"   # the dialog has the keyboard again
xdotool key Escape
wait_for_no_window "Press F1 for Help"
echo "ok: help beside the location dialog scrolls and closes with Esc; the dialog stays open"

# The about box closes with Enter.
wait_for_focus "$main"
xdotool key alt+a
about=$(wait_for_window "Press F1 for Help")
wait_for_focus "$about"
xdotool key Return   # the About Lumora button has the focus
box=$(wait_for_window "About Lumora")
wait_for_focus "$box"
xdotool key Return
wait_for_no_window "About Lumora"
wait_for_focus "$about"
xdotool key Escape
wait_for_no_window "Press F1 for Help"
echo "ok: the about box closes with Enter, the about dialog with Esc"

xdotool mousemove 512 516 click 1   # Quit
wait_for_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "Quit ended the builder with status $EXIT_STATUS"
echo "ok: Quit ends the builder"
