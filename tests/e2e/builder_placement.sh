#!/usr/bin/env bash
# The builder under a window manager (openbox) on a screen of WIDTH x HEIGHT (the
# arguments) with a desktop panel: the main window maximised into the work area,
# its title bar on the screen and its status strip above the panel; every dialog
# over the middle of the window that opened it, owned by it, with no minimise or
# maximise; minimising a dialog takes the builder with it; the help window whole
# on the screen and wide enough to read without scrolling sideways; F1 ends the
# picture view and the preview, and Help opens afterwards.
source "$(dirname "$0")/lib.sh"
width=${1:-1024}
height=${2:-768}
start_xvfb "$width" "$height"
start_wm
export HOME="$WORK/home"
mkdir -p "$HOME" "$WORK/proj"
cd "$WORK/proj"
"$BIN/make_pack" bmp "$WORK/proj/A.BMP" 120 90 00ff00
shots="$WORK/shots"
mkdir -p "$shots"
# E2E_SHOTS=folder keeps the screenshots there, to look at.
keep_shot() {
  screenshot "$shots/$1.png"
  if [ -n "${E2E_SHOTS:-}" ]; then cp "$shots/$1.png" "$E2E_SHOTS/${width}x${height}-$1.png"; fi
}

# A desktop panel along the bottom: the work area ends above it.
"$BIN/panel_window" 28 >"$WORK/panel" &
CHILD_PIDS+=("$!")
panel_up() { [ -s "$WORK/panel" ]; }
# Openbox may still be reading its theme when it first answers, and a machine
# busy with other tests (the fuzz corpus) slows it further: a generous deadline.
wait_until 90 "the panel did not come up" panel_up
work_area() { xprop -root _NET_WORKAREA 2>/dev/null | sed 's/.*= //; s/,//g'; }
panel_kept() {
  [ "$(work_area | cut -d' ' -f1-4)" = "0 0 $width $((height - 28))" ] && return 0
  # A window manager still starting may have missed it: the panel says it again.
  xprop -id "$(cat "$WORK/panel")" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL \
    "0,0,0,28,0,0,0,0,0,0,0,$((width - 1))" 2>/dev/null
  return 1
}
wait_until 10 "the work area does not leave out the panel" panel_kept
read -r ax ay aw ah _ <<<"$(work_area)"

"$BIN/lumora" 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
main=$(wait_for_window "Lumora Ver 1.1")

# The main window: maximised as the window manager does it, its frame (title
# bar included) exactly the work area.
maximised() { [ "$(frame_of "$main")" = "$ax $ay $aw $ah" ]; }
wait_until 10 "the main window's frame ($(frame_of "$main")) is not the work area ($ax $ay $aw $ah)" maximised
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT ||
  fail "the main window is not maximised"
wait_for_focus "$main"
# The menu panel (343 x 336) is centred on the backdrop (the window less the
# 18-pixel status strip) at the size the window manager gave the window.
info=$(xwininfo -id "$main")
cx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
cy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
cw=$(awk '/^ *Width:/ {print $2}' <<<"$info")
ch=$(awk '/^ *Height:/ {print $2}' <<<"$info")
left=$((cx + cw / 2 - 171))
top=$((cy + (ch - 18) / 2 - 168))
centred() {
  keep_shot main
  [ "$(pixel "$shots/main.png" $((left + 15)) $((top + 150)))" = "0,128,128" ] &&
    [ "$(pixel "$shots/main.png" $((left + 327)) $((top + 320)))" = "0,128,128" ] &&
    [ "$(pixel "$shots/main.png" $((left - 4)) $((top + 150)))" != "0,128,128" ] &&
    [ "$(pixel "$shots/main.png" $((left + 171)) $((top + 340)))" != "0,128,128" ]
}
wait_until 10 "the menu panel is not centred on the backdrop at ${left},${top}" centred
echo "ok: the main window is maximised into the work area, its title bar on the screen, the menu centred"

# wait_for_other_window NAME ID: a visible window of that name other than ID.
other_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    if [ "$id" != "$2" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
wait_for_other_window() {
  local id end
  end=$(deadline 15)
  until id=$(other_window "$1" "$2"); do
    before "$end" || fail "no other window named '$1' within 15s"
    sleep 0.1
  done
  echo "$id"
}

inside_work_area() {
  local x y w h
  read -r x y w h <<<"$(frame_of "$1")"
  [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] &&
    [ $((y + h)) -le $((ay + ah)) ]
}

# centre_of ID: the middle of the window's frame, as "X Y".
centre_of() {
  local x y w h
  read -r x y w h <<<"$(frame_of "$1")"
  echo "$((x + w / 2)) $((y + h / 2))"
}

# check_dialog WHAT DIALOG OWNER CENTRE: the dialog's frame is whole in the work
# area, with its middle within 2 pixels of CENTRE ("X Y"); it is transient for
# OWNER; it asks for no minimise or maximise and openbox offers no maximise.
check_dialog() {
  local what=$1 dialog=$2 owner=$3 cx cy x y hints flags functions decorations
  read -r cx cy <<<"$4"
  inside_work_area "$dialog" || fail "$what: the frame $(frame_of "$dialog") leaves the work area"
  read -r x y <<<"$(centre_of "$dialog")"
  [ $((x - cx)) -ge -2 ] && [ $((x - cx)) -le 2 ] && [ $((y - cy)) -ge -2 ] &&
    [ $((y - cy)) -le 2 ] || fail "$what: its middle $x,$y is not that of its opener, $cx,$cy"
  xprop -id "$dialog" WM_TRANSIENT_FOR | grep -qi "# $(printf '0x%x' "$owner")\$" ||
    fail "$what: $(xprop -id "$dialog" WM_TRANSIENT_FOR), not transient for $(printf '0x%x' "$owner")"
  hints=$(xprop -id "$dialog" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
  read -r flags functions decorations _ <<<"$hints"
  # Motif: functions 8 minimise, 16 maximise; decorations 32 and 64 their boxes.
  [ $((flags & 3)) -eq 3 ] && [ $((functions & 24)) -eq 0 ] && [ $((decorations & 96)) -eq 0 ] ||
    fail "$what: the window asks for a minimise or maximise box ($hints)"
  ! xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE ||
    fail "$what: the window manager offers to maximise it"
  echo "ok: $what: over the middle of its opener, owned by it, no minimise or maximise"
}

# no_sideways_scroll HELP: Right in the text moves nothing (the text has the keyboard
# when the window opens), so there is nothing to scroll sideways to.
no_sideways_scroll() {
  local x y w h
  read -r x y w h <<<"$(frame_of "$1")"
  sleep 0.3 # the page drawn
  screenshot "$WORK/scroll-before.png"
  xdotool key Right Right Right Right
  sleep 0.3
  screenshot "$WORK/scroll-after.png"
  cmp -s <(convert "$WORK/scroll-before.png" -crop "${w}x${h}+${x}+${y}" rgb:-) \
    <(convert "$WORK/scroll-after.png" -crop "${w}x${h}+${x}+${y}" rgb:-)
}

# check_help WHAT HELP OWNER: whole in the work area, at least 400 x 300, owned by
# OWNER, and the page reads without scrolling sideways.
check_help() {
  local what=$1 help=$2 owner=$3 x y w h
  wait_until 5 "$what: the help window leaves the work area" inside_work_area "$help"
  read -r x y w h <<<"$(frame_of "$help")"
  [ "$w" -ge 400 ] && [ "$h" -ge 300 ] || fail "$what: the help window is only ${w}x${h}"
  xprop -id "$help" WM_TRANSIENT_FOR | grep -qi "# $(printf '0x%x' "$owner")\$" ||
    fail "$what: the help window is not transient for its opener"
  wait_for_focus "$help"
  no_sideways_scroll "$help" || fail "$what: the help text scrolls sideways"
  echo "ok: $what: the help window is whole on the screen, ${w}x${h}, and needs no sideways scrolling"
}

# The project dialog, then a new project through it.
xdotool key alt+s
dialog=$(wait_for_window "Press F1 for Help")
wait_for_focus "$dialog"
check_dialog "the project dialog" "$dialog" "$main" "$(centre_of "$main")"
# Help from the dialog: beside it where the screen has room, whole on it anyway.
xdotool key F1
help=$(wait_for_window "Lumora Help")
keep_shot help-beside-dialog
check_help "help from the project dialog" "$help" "$dialog"
xdotool key Escape
wait_for_no_window "Lumora Help"
wait_for_focus "$dialog"
xdotool key Escape
wait_for_no_window "Press F1 for Help"
new_project "$main" place "$WORK/proj/PLACE.SSJ"

# The image list editor, its picker and finder (it hides itself meanwhile, so
# they belong to the main window, over the middle of the editor's place).
wait_for_focus "$main"
xdotool key alt+i
editor=$(wait_for_window "Press F1 for Help")
wait_for_focus "$editor"
keep_shot editor
check_dialog "the image list editor" "$editor" "$main" "$(centre_of "$main")"
editor_centre=$(centre_of "$editor")
xdotool mousemove --window "$editor" $((291 + 37)) $((184 + 12)) click 1 # Select
picker=$(wait_for_other_window "Press F1 for Help" "$editor")
wait_for_focus "$picker"
check_dialog "the picker" "$picker" "$main" "$editor_centre"
xdotool key Tab Down Return
wait_for_focus "$editor"
xdotool mousemove --window "$editor" $((27 + 37)) $((184 + 12)) click 1 # Locate
finder=$(wait_for_other_window "Press F1 for Help" "$editor")
wait_for_focus "$finder"
check_dialog "the finder" "$finder" "$main" "$editor_centre"
xdotool key Escape
wait_for_focus "$editor"

# Minimising the editor takes the builder with it; bringing the builder back
# brings the editor, still in charge.
xdotool windowminimize "$editor"
hidden() { ! xwininfo -id "$main" | grep -q IsViewable; }
wait_until 10 "minimising the editor left the main window on the screen" hidden
xdotool windowactivate "$main" 2>/dev/null || true
shown() { xwininfo -id "$editor" | grep -q IsViewable && xwininfo -id "$main" | grep -q IsViewable; }
wait_until 10 "the editor did not come back with the main window" shown
wait_for_focus "$editor"
echo "ok: minimising the editor minimises the builder; both come back together"

# The picture view: F1 ends it as any key does, and opens no help behind it.
xdotool mousemove --window "$editor" $((203 + 37)) $((184 + 12)) click 1 # View
view=$(wait_for_window "Lumora - Picture")
xdotool windowfocus --sync "$view" 2>/dev/null || true
# It covers the whole screen, the panel too.
covered() { [ "$(frame_of "$view")" = "0 0 $width $height" ]; }
wait_until 10 "the picture view is not the whole screen: $(frame_of "$view")" covered
keep_shot picture-view
xdotool key F1
wait_for_no_window "Lumora - Picture"
wait_for_focus "$editor"
no_window_named "Lumora Help" || fail "F1 in the picture view opened help"
echo "ok: F1 ends the picture view and opens no help"
xdotool key F1
help=$(wait_for_window "Lumora Help")
check_help "help from the editor after the picture view" "$help" "$editor"
xdotool key Escape
wait_for_no_window "Lumora Help"
wait_for_focus "$editor"
xdotool mousemove --window "$editor" $((379 + 37)) $((184 + 12)) click 1 # OK
wait_for_no_window "Press F1 for Help"

# The settings dialog.
wait_for_focus "$main"
xdotool key alt+r
settings=$(wait_for_window "Press F1 for Help")
wait_for_focus "$settings"
check_dialog "the settings dialog" "$settings" "$main" "$(centre_of "$main")"
xdotool key Escape
wait_for_no_window "Press F1 for Help"

# The preview: F1 ends it too.
wait_for_focus "$main"
xdotool key alt+v
preview=$(wait_for_window "Lumora - Preview")
xdotool windowfocus --sync "$preview" 2>/dev/null || true
covered() { [ "$(frame_of "$preview")" = "0 0 $width $height" ]; }
wait_until 10 "the preview is not the whole screen: $(frame_of "$preview")" covered
xdotool key F1
wait_for_no_window "Lumora - Preview"
no_window_named "Lumora Help" || fail "F1 in the preview opened help"
echo "ok: F1 ends the preview and opens no help"

# The about dialog and its box.
wait_for_focus "$main"
xdotool key alt+a
about=$(wait_for_window "Press F1 for Help")
wait_for_focus "$about"
check_dialog "the about dialog" "$about" "$main" "$(centre_of "$main")"
xdotool key Return
box=$(wait_for_window "About Lumora")
wait_for_focus "$box"
keep_shot about-box
check_dialog "the about box" "$box" "$about" "$(centre_of "$about")"
xdotool key Return
wait_for_no_window "About Lumora"
wait_for_focus "$about"
xdotool key Escape
wait_for_no_window "Press F1 for Help"

# Help from the main window, after both views: over its middle, whole on the screen.
wait_for_focus "$main"
xdotool key alt+h
help=$(wait_for_window "Lumora Help")
keep_shot help
check_help "help from the main window" "$help" "$main"
read -r hx hy <<<"$(centre_of "$help")"
read -r mx my <<<"$(centre_of "$main")"
[ $((hx - mx)) -ge -2 ] && [ $((hx - mx)) -le 2 ] && [ $((hy - my)) -ge -2 ] &&
  [ $((hy - my)) -le 2 ] || fail "the help window's middle $hx,$hy is not the main window's, $mx,$my"
xdotool key Escape
wait_for_no_window "Lumora Help"

# Restored by a double click on its title bar: its own size over the middle of
# the work area, title bar and all on the screen.
read -r fx fy _ _ <<<"$(frame_of "$main")"
xdotool mousemove $((fx + 200)) $((fy + 6)) click --repeat 2 --delay 80 1
restored() {
  local x y w h
  read -r x y w h <<<"$(frame_of "$main")"
  [ "$w" -lt "$aw" ] && [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] &&
    [ $((x + w)) -le $((ax + aw)) ] && [ $((y + h)) -le $((ay + ah)) ] &&
    ! xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT
}
wait_until 10 "the restored main window's frame ($(frame_of "$main")) is not inside the work area" restored
keep_shot restored
echo "ok: the main window restored lies inside the work area, its title bar on the screen"

wait_for_focus "$main"
xdotool key alt+q
wait_for_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "Quit ended the builder with status $EXIT_STATUS"
