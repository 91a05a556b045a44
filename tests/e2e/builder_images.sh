#!/usr/bin/env bash
# The road from a photo elsewhere to a project's picture list, by mouse and
# keyboard: Images, Locate a JPEG with a long name in another folder, Copy it
# (it gets a short name), Select it into slot 1, View it full screen, OK.
source "$(dirname "$0")/lib.sh"
start_xvfb 1024 768
export HOME="$WORK/home"
mkdir -p "$HOME" "$WORK/proj/photos"
cd "$WORK/proj"
"$BIN/make_pack" jpg "$WORK/proj/photos/IMG_20240612_181530.jpg" 300 200 33cc66

"$BIN/lumora" 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
main=$(wait_for_window "Lumora Ver 1.1")

# A new project SHOW in the folder the builder started in.
new_project "$main" show "$WORK/proj/SHOW.SSJ"

# click_button WINDOW X Y: a click in the middle of the 75 x 25 button at X, Y of the window.
click_button() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2 + 37)) $((Y + $3 + 12)) click 1
}

# Images, then Locate.
wait_for_focus "$main"
xdotool key alt+i
editor=$(wait_for_window "Press F1 for Help")
wait_for_focus "$editor"
click_button "$editor" 27 184
finder=$(wait_for_window "Press F1 for Help")
wait_for_focus "$finder"
# From the drive box to the folder list, into "photos", then to the file list.
xdotool key Tab Tab Down Return Tab Tab Down
xdotool key Tab space   # Copy
question=$(wait_for_window "Confirm")
wait_for_focus "$question"
xdotool key alt+y
told=$(wait_for_window "Information")
wait_for_focus "$told"
xdotool key Return
wait_for_file "$WORK/proj/IMG_2024.JPG"
cmp -s "$WORK/proj/IMG_2024.JPG" "$WORK/proj/photos/IMG_20240612_181530.jpg" ||
  fail "the copy differs from the photo"
wait_for_focus "$finder"
xdotool key Escape
echo "ok: the finder copied IMG_20240612_181530.jpg into the project as IMG_2024.JPG"

# Select it into slot 1 through the picker.
wait_for_focus "$editor"
click_button "$editor" 291 184
picker=$(wait_for_window "Press F1 for Help")
wait_for_focus "$picker"
xdotool key Tab Down Return
wait_for_focus "$editor"

# View it: whole and centred on the navy background, until a key.
click_button "$editor" 203 184
wait_for_window "Lumora - Picture" >/dev/null
shown() {
  screenshot "$WORK/view.png"
  [ "$("$BIN/shot_probe" "$WORK/view.png" 000080 | cut -d' ' -f1-5)" = "362 284 662 484 60000" ]
}
wait_until 5 "the picture is not shown whole in the middle" shown
xdotool key space
wait_for_no_window "Lumora - Picture"
echo "ok: the test view showed the picture whole, centred on the background; a key closed it"

wait_for_focus "$editor"
click_button "$editor" 379 184   # OK
wait_for_no_window "Press F1 for Help"
[ "$(od -A n -t x1 -j 21 -N 5 "$WORK/proj/SHOW.SSJ" | tr -d ' ')" = "010000000c" ] ||
  fail "the project file does not hold one picture with a 12-character name"
[ "$(dd if="$WORK/proj/SHOW.SSJ" bs=1 skip=26 count=12 2>/dev/null)" = "IMG_2024.JPG" ] ||
  fail "slot 1 does not name IMG_2024.JPG"
echo "ok: OK saved PictureCount 1 and IMG_2024.JPG in slot 1"

# View is enabled now: the preview shows the picture until a key; then Compile makes the saver.
wait_for_focus "$main"
xdotool key alt+v
preview=$(wait_for_window "Lumora - Preview")
previewed() {
  screenshot "$WORK/preview.png"
  [ "$("$BIN/shot_probe" "$WORK/preview.png" 000080 | awk '{print $3 - $1, $4 - $2}')" = "300 200" ]
}
wait_until 5 "the preview does not show the picture" previewed
xdotool windowfocus --sync "$preview" 2>/dev/null || true
xdotool key Escape
wait_for_no_window "Lumora - Preview"
compile_project "$main"
[ -x "$WORK/proj/SHOW.SCR" ] || fail "no runnable SHOW.SCR"
[ ! -e "$WORK/proj/SHOW.SSC" ] || fail "the pack file was left behind"
"$BIN/make_pack" saver "$BIN/LUMORA.BIN" "$WORK/expected.SCR" "$WORK/proj/IMG_2024.JPG"
cmp -s "$WORK/proj/SHOW.SCR" "$WORK/expected.SCR" ||
  fail "SHOW.SCR is not the stub followed by the pack of the project"
echo "ok: Compile showed the wait window and wrote SHOW.SCR: the stub and the project's pack"

# The compiled saver runs on its own and shows the picture.
"$WORK/proj/SHOW.SCR" /S 2>>"$WORK/err" &
saver_pid=$!
CHILD_PIDS+=("$saver_pid")
saver=$(wait_for_window SSForm)
picture() {
  screenshot "$WORK/saver.png"
  [ "$("$BIN/shot_probe" "$WORK/saver.png" 000080 | awk '{print $3 - $1, $4 - $2}')" = "300 200" ]
}
wait_until 5 "the compiled saver does not show the picture" picture
xdotool windowfocus --sync "$saver" 2>/dev/null || true
xdotool key Escape
wait_for_exit "$saver_pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "the compiled saver ended with status $EXIT_STATUS"
echo "ok: SHOW.SCR /S shows the picture on its own and ends on a key"

: >"$WORK/err"
xdotool mousemove 512 516 click 1   # Quit
wait_for_exit "$pid"
