#!/usr/bin/env bash
# The builder as a native window of a Wayland compositor (sway, GNOME's
# mutter or KDE Plasma's KWin), driven by keys typed through the compositor:
# the maximised main window whole on the output and painted whole; the
# project dialog opened with Enter, help from it with F1 (on sway, where the
# compositor tells window places, whole on the output with its title bar),
# both closed with Esc; a project opened by typing its name; the preview and
# the picture view covering the output, each ended by a key; Alt+Q ends the
# builder with status 0. Which window has the keyboard is read from the
# builder's own Wayland log.
#   builder_wayland.sh sway|mutter|kwin
source "$(dirname "$0")/lib.sh"
compositor=${1:-sway}
width=1280
height=720
case $compositor in
  sway)
    start_sway "${width}x$height"
    # A keyboard that stays, so that the builder has one between two wtype runs.
    sway_start wtype -s 600000 z
    client_start() { sway_start "$@"; }
    output_png() { output_shot HEADLESS-1 "$1"; }
    ;;
  mutter)
    start_mutter "${width}x$height"
    start_mutter_keys
    start_mutter_shots 1
    client_start() { mutter_start "$@"; }
    output_png() { mutter_shot 0 "$1"; }
    ;;
  kwin)
    start_kwin 1 "${width}x$height"
    start_kwin_keys
    client_start() { kwin_start "$@"; }
    output_png() { kwin_screenshot "$WORK/workspace.ppm" && convert "$WORK/workspace.ppm" "$1"; }
    ;;
  *) fail "no such compositor: $compositor" ;;
esac

# press KEY...: each key typed in turn; a key is a key's name (Return, Escape,
# F1, Tab) or Alt with a letter (alt+v).
keysym_of() {
  case $1 in
    Return) echo 0xff0d ;;
    Escape) echo 0xff1b ;;
    Tab) echo 0xff09 ;;
    F1) echo 0xffbe ;;
    alt+?) echo "0xffe9 $(printf '0x%x' "'${1#alt+}")" ;;
    ?) printf '0x%x\n' "'$1" ;;
    *) fail "no keysym for $1" ;;
  esac
}
# The same as Linux input event codes, for KWin (the letters used here).
keycode_of() {
  case $1 in
    Return) echo 28 ;;
    Escape) echo 1 ;;
    Tab) echo 15 ;;
    F1) echo 59 ;;
    alt+?) echo "56 $(keycode_of "${1#alt+}")" ;;
    i) echo 23 ;;
    p) echo 25 ;;
    q) echo 16 ;;
    r) echo 19 ;;
    t) echo 20 ;;
    v) echo 47 ;;
    *) fail "no key code for $1" ;;
  esac
}
press() {
  local key
  for key in "$@"; do
    case $compositor:$key in
      sway:alt+?) sway_run wtype -M alt -k "${key#alt+}" -m alt ;;
      sway:*) sway_run wtype -k "$key" ;;
      mutter:*) mutter_key "$(keysym_of "$key")" ;;
      kwin:*) kwin_key "$(keycode_of "$key")" ;;
    esac
  done
}
type_text() {
  local i
  for ((i = 0; i < ${#1}; i++)); do press "${1:i:1}"; done
}

# The builder and its project folder, where the compositor's user can read
# them: the picture A.BMP, green, and TRIP.SSJ on #336699 naming it.
install -d -m 755 -o nobody -g nogroup "$WORK/app" "$WORK/proj"
cp "$BIN/lumora" "$BIN/LUMORA.BIN" "$BIN/LUMORA.HLP" "$WORK/app/"
"$BIN/make_pack" bmp "$WORK/proj/A.BMP" 120 90 00ff00
"$BIN/make_pack" project "$WORK/proj/TRIP.SSJ" color=00996633 A.BMP
chown nobody:nogroup "$WORK/proj"/*
install -m 666 /dev/null "$WORK/client.log"
client_start sh -c "cd '$WORK/proj' && WAYLAND_DEBUG=client exec '$WORK/app/lumora' 2>'$WORK/client.log'"
builder=$STARTED_PID

# The title of the window that has the keyboard, from the protocol log: each
# toplevel's surface and title, and the keyboard's last enter or leave.
keyboard_window() {
  awk '
    match($0, /get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+/) {
      split(substr($0, RSTART, RLENGTH), id, /@/); split(id[2], x, /,/); surface[x[1]] = id[3] }
    match($0, /xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+/) {
      split(substr($0, RSTART, RLENGTH), id, /@/); split(id[2], x, /\./); toplevel[id[3]] = surface[x[1]] }
    match($0, /xdg_toplevel@[0-9]+\.set_title\(".*"\)/) {
      s = substr($0, RSTART, RLENGTH); split(s, id, /[@.]/); t = s
      sub(/^[^"]*"/, "", t); sub(/"\)$/, "", t); title[toplevel[id[2]]] = t }
    match($0, /wl_keyboard@[0-9]+\.enter\([0-9]+, wl_surface@[0-9]+/) {
      split(substr($0, RSTART, RLENGTH), id, /@/); focus = id[3] }
    /wl_keyboard@[0-9]+\.leave\(/ { focus = "" }
    END { if (focus != "") print title[focus] }' "$WORK/client.log"
}
keyboard_in() { [ "$(keyboard_window)" = "$1" ]; }
wait_for_keyboard() {
  wait_until 20 "'$1' did not get the keyboard" keyboard_in "$1"
}
# E2E_SHOTS=folder keeps the screenshots there, to look at.
shot() {
  output_png "$WORK/$1.png"
  if [ -n "${E2E_SHOTS:-}" ]; then cp "$WORK/$1.png" "$E2E_SHOTS/$compositor-$1.png"; fi
}

# 1. Native: Qt's Wayland platform, no X11 one (and no X server to reach).
main_whole() { shot main && builder_painted_whole "$WORK/main.png"; }
wait_by 30 "the main window is not whole and painted whole on the output" main_whole
maps=$(cat "/proc/$builder/maps")
grep -q 'platforms/libqwayland' <<<"$maps" && ! grep -q 'platforms/libqxcb' <<<"$maps" ||
  fail "the builder does not run on Qt's Wayland platform"
grep -Eq 'xdg_toplevel@[0-9]+\.set_app_id\("lumora"\)' "$WORK/client.log" ||
  fail "the main window names no app id by which the desktop finds its entry and icon"
wait_for_keyboard "Lumora Ver 1.1"
echo "ok: $compositor: the main window is native, maximised on the output and painted whole"

# 2. Enter presses Start/Select (the focused button): the project dialog opens
# and the menu panel hides behind it; F1 opens help beside it; Esc closes
# each in turn, the dialog keeping the keyboard, then the main window.
press Return
wait_for_keyboard "Press F1 for Help"
menu_gone() { shot dialog && ! builder_painted_whole "$WORK/dialog.png"; }
wait_by 10 "the menu panel did not give way to the dialog" menu_gone
press F1
wait_for_keyboard "Lumora Help"
# The help page: a large white text area.
help_shown() {
  shot help
  local count
  count=$("$BIN/shot_probe" "$WORK/help.png" 000000 ffffff | awk '{print $5}')
  [ "${count:-0}" -gt 100000 ]
}
wait_by 10 "no help page on the output" help_shown
# sway tells where each window is: the help window is whole on the output,
# its title bar (above its frame) too.
if [ "$compositor" = sway ]; then
  read -r top x y w h <<<"$(sway_run swaymsg -t get_tree | jq -r '.. | objects |
    select(.name? == "Lumora Help") | "\(.deco_rect.y) \(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"')"
  [ "$x" -ge 0 ] && [ "$top" -ge 0 ] && [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ] ||
    fail "the help window (${w}x$h+$x+$y, its title bar from $top) leaves the output"
fi
press Escape
wait_for_keyboard "Press F1 for Help"
press Escape
wait_for_keyboard "Lumora Ver 1.1"
wait_by 10 "the main window did not come back whole after the dialog" main_whole
echo "ok: $compositor: the project dialog opened with Enter, help with F1, both closed with Esc"

# 3. The project opened by its name typed into the dialog.
press Return
wait_for_keyboard "Press F1 for Help"
press Tab Tab Tab
type_text trip
press Return
wait_for_keyboard "Lumora Ver 1.1"

# covered NAME: the output shows the background colour from corner to corner,
# and nothing but the green picture on it.
covered() {
  shot "$1"
  local rest r g b
  [ "$("$BIN/shot_probe" "$WORK/$1.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 $width $height" ] ||
    return 1
  rest=$("$BIN/shot_probe" "$WORK/$1.png" 336699)
  [ "$rest" = none ] && return 0
  read -r _ _ _ _ _ r g b <<<"$rest"
  [ "$r" -le 8 ] && [ "$g" -ge 247 ] && [ "$b" -le 8 ]
}

# 4. The preview (Alt+V) covers the output; a key ends it.
press alt+v
wait_for_keyboard "Lumora - Preview"
wait_by 20 "the preview does not cover the output with its picture" covered preview
press Escape
wait_for_keyboard "Lumora Ver 1.1"
echo "ok: $compositor: the preview covered the output and ended on a key"

# 5. The picture view from the image list editor (Alt+I, Alt+V on its first
# picture) covers the output; a key ends it, Esc closes the editor.
press alt+i
wait_for_keyboard "Press F1 for Help"
press alt+v
wait_for_keyboard "Lumora - Picture"
wait_by 20 "the picture view does not cover the output with its picture" covered picture
press Escape
wait_for_keyboard "Press F1 for Help"
press Escape
wait_for_keyboard "Lumora Ver 1.1"
echo "ok: $compositor: the picture view covered the output and ended on a key"

press alt+q
wait_for_exit "$builder" 10
[ "$EXIT_STATUS" -eq 0 ] || fail "Alt+Q ended the builder with status $EXIT_STATUS"
echo "ok: $compositor: Alt+Q ended the builder with status 0"
