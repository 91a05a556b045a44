#!/usr/bin/env bash
# "Use as Screen Saver" in the compile box, by mouse and keyboard, in a home of its
# own: with XScreenSaver's settings file, Yes makes the saver the only one it shows
# and "Stop using" gives the file back byte for byte; without it the saver waits
# for idle time itself: the minutes typed go into the login entry and the saver's
# watcher starts, "Stop using" ends it, and Esc in the minutes dialog changes
# nothing. Each box's buttons are found on a
# screenshot and clicked where they are drawn; each box's message is read as a
# person copies it. E2E_SHOTS=FOLDER keeps the screenshots.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || fail "xclip is missing: scripts/setup installs it"
! pgrep -u "$(id -u)" -x xscreensaver >/dev/null ||
  fail "an XScreenSaver of this user runs: the builder would use it, whatever the home"
start_xvfb 1024 768
export HOME="$WORK/home"
unset XDG_CONFIG_HOME
# The project in a folder whose path has a blank and a letter beyond ASCII.
proj="$WORK/Schöne Bilder"
mkdir -p "$HOME" "$proj"
cd "$proj"
"$BIN/make_pack" bmp A.BMP 40 30 ff0000
"$BIN/make_pack" project GLOW.SSJ A.BMP
saver="$proj/GLOW.SCR"

# shot NAME: a screenshot in $WORK/NAME.png, copied to E2E_SHOTS when that is set.
shot() {
  screenshot "$WORK/$1.png"
  if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    cp "$WORK/$1.png" "$E2E_SHOTS/${E2E_WM:-bare}-$1.png"
  fi
}

# settled NAME: two screenshots in a row show the same; the second is NAME.
settled() {
  screenshot "$WORK/before-$1.png"
  shot "$1"
  cmp -s <(convert "$WORK/before-$1.png" rgb:-) <(convert "$WORK/$1.png" rgb:-)
}

# buttons_drawn NAME ID COUNT: a screenshot NAME shows the box ID with COUNT buttons,
# listed in BUTTONS as box_buttons gives them.
buttons_drawn() {
  shot "$1"
  BUTTONS=$(box_buttons "$WORK/$1.png" "$2")
  [ "$(wc -l <<<"$BUTTONS")" -eq "$3" ]
}

# button_by_label RANK: the button with the RANK-th widest label (1: the widest).
button_by_label() {
  awk '{print $6 - $5, $0}' <<<"$BUTTONS" | sort -k1,1nr | sed -n "${1}p" | cut -d' ' -f2-
}

# click_button "LEFT TOP RIGHT BOTTOM ...": a click in its middle.
click_button() {
  local l t r b
  read -r l t r b _ <<<"$1"
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
}

# labels_fit NAME: the label of each of the BUTTONS keeps clear of its frame: none is cut off.
labels_fit() {
  local l r tl tr
  while read -r l _ r _ tl tr; do
    [ "$tl" -ge $((l + 6)) ] && [ "$tr" -le $((r - 6)) ] ||
      fail "a button's label in $1 touches its frame ($l..$r, text $tl..$tr)"
  done <<<"$BUTTONS"
}

# other_window NAME OLD: a visible window NAME that is not OLD shows; its id is in OTHER.
other_window() {
  OTHER=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "$2" | head -1 || true)
  [ -n "$OTHER" ]
}

# use_button MAIN SHOT: compiles, and clicks the compile box's third button, whose label
# is the widest; prints the box's id.
use_button() {
  local box
  box=$(compiled_box "$1")
  wait_until 10 "the compile box does not show three buttons" buttons_drawn "$2" "$box" 3
  labels_fit "the compile box"
  click_button "$(button_by_label 1)"
  echo "$box"
}

# result_box OLD SHOT TEXT: the box after the one OLD says TEXT; Enter closes it, and the
# builder's window has the keyboard again.
result_box() {
  wait_until 10 "no box after the compile box" other_window Information "$1"
  local told=$OTHER
  wait_for_focus "$told"
  wait_until 10 "the result box shows no OK button" buttons_drawn "$2" "$told" 1
  labels_fit "the result box"
  box_says "$told" "$3"
  xdotool key Return
  wait_for_no_window Information
  wait_for_focus "$main"
}

"$BIN/lumora" 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
main=$(wait_for_window "Lumora Ver 1.1")
new_project "$main" glow "$proj/GLOW.SSJ"

# ---- XScreenSaver: its settings file, as it writes it ----
printf '%s' $'# XScreenSaver Preferences File\n'\
$'# Written by xscreensaver-settings 6.06 for user on Thu Dec 17 2026.\n\n'\
$'timeout:\t0:10:00\nmode:\t\trandom\nselected:\t-1\n\n'\
$'programs:\t\t\t\t\t\t\t\t      \\\n'\
$'\t\t\t\tmaze --root\t\t\t\t    \\n\\\n'\
$'- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n'\
$'  "Qix (solid)" \tqix --root --solid --segments 100\t    \\n\\\n'\
$'-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n'\
$'- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\n\n'\
$'pointerHysteresis:\t10\n' >"$HOME/.xscreensaver"
cp "$HOME/.xscreensaver" "$WORK/xscreensaver.original"

box=$(use_button "$main" compile-box)
question=$(wait_for_window Confirm)
wait_for_focus "$question"
wait_until 10 "the question shows no Yes, No and Cancel" buttons_drawn confirm "$question" 3
labels_fit "the question"
click_button "$(button_by_label 2)" # Yes: Cancel has the widest label, No the narrowest
result_box "$box" xscreensaver-result "GLOW.SCR is now one of XScreenSaver's screen savers, the only one it shows."
link=$(find "$HOME/.config/lumora/savers" -type l)
[ "$(readlink "$link")" = "$saver" ] || fail "no link names the saver for XScreenSaver"
grep -qF "\"GLOW\"  $link /S" "$HOME/.xscreensaver" ||
  fail "the saver's line is not in ~/.xscreensaver: $(cat "$HOME/.xscreensaver")"
grep -qx $'mode:\t\tone' "$HOME/.xscreensaver" || fail "XScreenSaver does not show one saver only"
echo "ok: Use as Screen Saver, Yes: the only saver XScreenSaver shows; the focus back on the builder"

# In use now, the button reads "Stop using", and it asks nothing.
box=$(use_button "$main" compile-box-in-use)
result_box "$box" xscreensaver-stopped "GLOW.SCR is no longer your screen saver"
cmp "$WORK/xscreensaver.original" "$HOME/.xscreensaver" || fail "~/.xscreensaver is not as it was"
echo "ok: Stop using gives ~/.xscreensaver back byte for byte"

# ---- no XScreenSaver: the saver waits for idle time itself ----
rm "$HOME/.xscreensaver"
entry="$HOME/.config/autostart/lumora-saver.desktop"
# watcher_runs: the saver's watcher runs, by its link; its pid in WATCHER.
watcher_runs() {
  WATCHER=$(pgrep -u "$(id -u)" -f -- "^$HOME/.config/lumora/savers/[0-9a-f]{8}-GLOW.SCR --when-idle " || true)
  [ -n "$WATCHER" ]
}
no_watcher() { ! watcher_runs; }
box=$(use_button "$main" compile-box-watcher)
minutes=$(wait_for_window "Use as Screen Saver")
wait_for_focus "$minutes"
wait_until 10 "the minutes dialog does not settle" settled minutes-dialog
xdotool type 25 # over the 10 offered
xdotool key Return
result_box "$box" watcher-result "GLOW.SCR now starts after 25 minutes without use: from now on"
[ -f "$entry" ] || fail "no login entry $entry"
desktop-file-validate "$entry" || fail "the login entry is not a valid desktop entry: $(cat "$entry")"
wait_until 10 "the saver's watcher did not start" watcher_runs
CHILD_PIDS+=("$WATCHER") # started apart from the builder: ended with the test
link=$(find "$HOME/.config/lumora/savers" -type l)
[ "$(readlink "$link")" = "$saver" ] || fail "no link names the saver for the login entry"
grep -qx "Exec=$link --when-idle 25" "$entry" ||
  fail "the login entry does not start the watcher for 25 minutes: $(cat "$entry")"
tr '\0' ' ' <"/proc/$WATCHER/cmdline" | grep -qx "$link --when-idle 25 " ||
  fail "the watcher runs as: $(tr '\0' ' ' <"/proc/$WATCHER/cmdline")"
echo "ok: 25 typed over the 10 and Enter: the login entry waits 25 minutes, and the watcher runs"

box=$(use_button "$main" compile-box-watcher-in-use)
result_box "$box" watcher-stopped "GLOW.SCR is no longer your screen saver"
[ ! -e "$entry" ] || fail "Stop using left the login entry"
wait_until 5 "Stop using did not end the watcher" no_watcher
[ ! -e "$HOME/.config/lumora" ] || fail "Stop using left $(find "$HOME/.config/lumora")"
echo "ok: Stop using takes the login entry away and ends the watcher"

# Not in use again: the minutes dialog once more, and Esc there: no box, nothing
# written, nothing started.
find "$HOME" -printf '%P %s %T@\n' | sort >"$WORK/home-before"
use_button "$main" compile-box-esc >/dev/null
minutes=$(wait_for_window "Use as Screen Saver")
wait_for_focus "$minutes"
xdotool type 5
xdotool key Escape
wait_for_no_window "Use as Screen Saver"
wait_for_focus "$main"
# Esc closes the compile box, as OK does: it has no Cancel.
compiled_box "$main" >/dev/null
xdotool key Escape
wait_for_no_window Information
wait_for_focus "$main"
xdotool mousemove 512 516 click 1 # Quit: it ends the builder only with no box in the way
wait_for_exit "$pid"
find "$HOME" -printf '%P %s %T@\n' | sort | diff "$WORK/home-before" - || fail "Esc changed the home folder"
no_watcher || fail "Esc started the watcher"
echo "ok: Esc in the minutes dialog changes nothing, and Esc closes the compile box"
