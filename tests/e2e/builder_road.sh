#!/usr/bin/env bash
# The whole road by mouse and keyboard in the real builder: a new project, three
# pictures through the image list editor, Float and a colour of one's own in the
# settings, the preview, Compile, and then the compiled saver on its own.
source "$(dirname "$0")/lib.sh"
start_xvfb 1024 768
export HOME="$WORK/home"
mkdir -p "$HOME" "$WORK/proj"
cd "$WORK/proj"
"$BIN/make_pack" jpg "$WORK/proj/A.JPG" 160 120 ff0000
"$BIN/make_pack" bmp "$WORK/proj/B.BMP" 120 90 00ff00
"$BIN/make_pack" jpg "$WORK/proj/C.JPG" 100 80 ffff00

"$BIN/lumora" 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
main=$(wait_for_window "Lumora Ver 1.1")

# click WINDOW X Y: a click at X, Y of the window (inside any window manager's frame).
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# A new project ROAD in the folder the builder started in.
new_project "$main" road "$WORK/proj/ROAD.SSJ"

# Images: slots 1 to 3, each chosen by its button and filled through the picker
# with the file in that place of the list.
wait_for_focus "$main"
xdotool key alt+i
editor=$(wait_for_window "Press F1 for Help")
wait_for_focus "$editor"
for slot in 1 2 3; do
  click "$editor" 85 $((8 + 28 + 24 * (slot - 1) + 4 + 8))   # the slot's round button
  click "$editor" 328 196                                   # Select
  picker=$(wait_for_window "Press F1 for Help")
  wait_for_focus "$picker"
  xdotool key Tab
  for _ in $(seq "$slot"); do xdotool key Down; done
  xdotool key Return
  wait_for_focus "$editor"
done
click "$editor" 416 196   # OK
wait_for_no_window "Press F1 for Help"
names=$(for at in 26 47 68; do dd if=ROAD.SSJ bs=1 skip=$at count=5 2>/dev/null; echo; done)
[ "$(od -A n -t x1 -j 21 -N 4 ROAD.SSJ | tr -d ' ')" = "03000000" ] &&
  [ "$names" = $'A.JPG\nB.BMP\nC.JPG' ] || fail "the project does not list A.JPG, B.BMP, C.JPG: $names"
echo "ok: the image list editor put A.JPG, B.BMP and C.JPG into slots 1 to 3"

# Settings: Float, and the colour #336699 typed into the desktop's colour chooser.
wait_for_focus "$main"
xdotool key alt+r
settings=$(wait_for_window "Press F1 for Help")
wait_for_focus "$settings"
click "$settings" 320 40    # Float
click "$settings" 100 156   # Set Color
chooser=$(wait_for_window "Select Color")
wait_for_focus "$chooser"
xdotool key alt+h ctrl+a
xdotool type "#336699"
xdotool key Return
wait_for_no_window "Select Color"
wait_for_focus "$settings"
click "$settings" 141 196   # Save
wait_for_no_window "Press F1 for Help"
[ "$(od -A n -t x1 -N 5 ROAD.SSJ | tr -d ' ')" = "3366990001" ] ||
  fail "the project does not hold #336699 and Float: $(od -A n -t x1 -N 5 ROAD.SSJ)"
echo "ok: the settings saved Float and the colour #336699"

# picture_at FILE: the box of what is not background, as "LEFT TOP WIDTH HEIGHT".
picture_at() {
  "$BIN/shot_probe" "$1" 336699 | awk '$1 != "none" {print $1, $2, $3 - $1, $4 - $2}'
}
# floating NAME: two screenshots show a picture of its own size in two places,
# moved along both axes, on the colour that fills the rest of the screen.
floating() {
  screenshot "$WORK/$1-1.png"
  sleep 0.3
  screenshot "$WORK/$1-2.png"
  local one two
  one=$(picture_at "$WORK/$1-1.png")
  two=$(picture_at "$WORK/$1-2.png")
  [ -n "$one" ] && [ -n "$two" ] || return 1
  [ "$(pixel "$WORK/$1-1.png" 1023 767)" = "51,102,153" ] || return 1
  read -r l1 t1 w1 h1 <<<"$one"
  read -r l2 t2 w2 h2 <<<"$two"
  [ "$w1 $h1" = "$w2 $h2" ] && [ "$l1" != "$l2" ] && [ "$t1" != "$t2" ] &&
    case "$w1 $h1" in "160 120" | "120 90" | "100 80") true ;; *) false ;; esac
}

# View: the preview floats the pictures; moving the mouse does not end it, a key does.
wait_for_focus "$main"
xdotool key alt+v
preview=$(wait_for_window "Lumora - Preview")
wait_until 10 "the preview does not float a picture on #336699" floating preview
xdotool mousemove 10 10 sleep 0.1 mousemove 900 700 sleep 0.3
no_window_named "Lumora - Preview" && fail "moving the mouse ended the preview"
xdotool windowfocus --sync "$preview" 2>/dev/null || true
xdotool key space
wait_for_no_window "Lumora - Preview"
echo "ok: the preview floated the pictures on #336699; the mouse did not end it, a key did"

# Compile: the wait window, then the success box.
compile_project "$main"
[ -x ROAD.SCR ] || fail "no runnable ROAD.SCR"
make_saver "$WORK/expected.SCR" color=996633 float=1 A.JPG B.BMP C.JPG
cmp -s ROAD.SCR "$WORK/expected.SCR" || fail "ROAD.SCR is not the stub followed by the project's pack"
echo "ok: Compile wrote ROAD.SCR: the stub and the pack of the project"

# The saver on its own: the same pictures floating on the same colour, until a key.
: >"$WORK/err"
./ROAD.SCR /S 2>>"$WORK/err" &
saver_pid=$!
CHILD_PIDS+=("$saver_pid")
saver=$(wait_for_window SSForm)
wait_until 10 "the saver does not float a picture on #336699" floating saver
xdotool windowfocus --sync "$saver" 2>/dev/null || true
xdotool key Escape
wait_for_exit "$saver_pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "the saver ended with status $EXIT_STATUS"
echo "ok: ROAD.SCR /S floats the pictures on #336699 and ends on a key"

xdotool mousemove 512 516 click 1   # Quit
wait_for_exit "$pid"
