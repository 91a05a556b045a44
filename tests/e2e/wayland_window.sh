#!/usr/bin/env bash
# The saver's Wayland window system on sway with two outputs side by side,
# through the probe program (blue, with a red square at the desktop's centre,
# which straddles the outputs' shared edge): it covers both outputs, each with
# its part of the desktop; a key typed while it is up ends it with status 0
# and does not reach the terminal that had the focus; a click ends it and
# comes at its place in the desktop; SIGTERM ends it with status 0, and so
# does the compositor going away. Its message box shows over the first output
# and Enter closes it. An output added while it runs is covered too. (sway 1.7
# cannot take a headless output away: `disable` keeps its global.)
source "$(dirname "$0")/lib.sh"
shot="$BIN/shot_probe"
start_sway 800x600 800x768
install -m 755 "$BIN/wayland_window_probe" "$WORK/probe"
install -m 755 "$BIN/pointer_click" "$WORK/pointer_click"

# A keyboard that stays: without one the seat has none between two wtype runs,
# and a client would get its keyboard only as a wtype's first key goes by.
sway_start wtype -s 600000 z

start_terminal

# start_probe [--box TEXT]: the probe, up on every output; sets probe_pid.
start_probe() {
  : >"$WORK/probe.out"
  sway_start "$WORK/probe" "$@" 336699 ff0000 >"$WORK/probe.out" 2>"$WORK/err"
  probe_pid=$STARTED_PID
  wait_until 20 "the probe did not show: $(cat "$WORK/probe.out")" \
    grep -q "^ready 1600 768" "$WORK/probe.out"
}
probe_ended() { ! kill -0 "$probe_pid" 2>/dev/null; }
# expect_end WHAT: the probe has ended with status 0.
expect_end() {
  wait_until 10 "the probe did not end on $1" probe_ended
  wait "$probe_pid" || fail "the probe ended on $1 with status $?"
}

# covers OUTPUT WIDTH HEIGHT SQUARE: the output in blue, but for the red
# square's part where SQUARE ("LEFT TOP RIGHT BOTTOM PIXELS") says.
covers() {
  output_shot "$1" "$WORK/$1.png" &&
    [ "$("$shot" "$WORK/$1.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 $2 $3" ] &&
    [ "$("$shot" "$WORK/$1.png" 000000 ff0000 | cut -d' ' -f1-5)" = "$4" ]
}

start_probe
wait_until 20 "the probe does not cover the first output" covers HEADLESS-1 800 600 "700 284 800 484 20000"
wait_until 20 "the probe does not cover the second output" covers HEADLESS-2 800 768 "0 284 100 484 20000"
sway_run wtype x
expect_end "a key"
wait_until 10 "the terminal did not get the focus back" typed_in_terminal after
grep -q x "$WORK/typed" && fail "a key typed over the probe reached the terminal"

# A click on the second output, at 200,300 of it: 1000,300 of the desktop.
start_probe
clicked() {
  grep -q "^mouse down" "$WORK/probe.out" && return 0
  sway_run "$WORK/pointer_click" 1000 300 1600 768
  return 1
}
wait_until 10 "the probe heard no click" clicked
grep -q "^mouse down left 1000 300$" "$WORK/probe.out" ||
  fail "the click came elsewhere: $(grep mouse "$WORK/probe.out")"
expect_end "a click"

start_probe
kill -TERM "$probe_pid"
expect_end "SIGTERM"

# The box on the first output, over the show; Enter closes it, and the show
# is whole again.
start_probe --box "Probe message"
box_shown() {
  output_shot HEADLESS-1 "$WORK/box.png" && [ "$(pixel "$WORK/box.png" 400 300)" != "51,102,153" ]
}
wait_until 20 "no box in the middle of the first output" box_shown
sway_run wtype -k Return
wait_until 10 "Enter did not close the box" grep -q "^box closed" "$WORK/probe.out"
wait_until 20 "the box's place was not painted again" covers HEADLESS-1 800 600 "700 284 800 484 20000"
probe_ended && fail "Enter on the box ended the probe too"
sway_run wtype x
expect_end "a key after the box"

# Before any window of its own is there, the box shows on a black desktop
# of the window system's; once it is closed the window comes.
sway_start "$WORK/probe" --box-alone "Probe message" 336699 ff0000 >"$WORK/probe.out" 2>"$WORK/err"
probe_pid=$STARTED_PID
box_alone() {
  output_shot HEADLESS-1 "$WORK/alone.png" && [ "$(pixel "$WORK/alone.png" 400 300)" != "0,0,0" ] &&
    [ "$(pixel "$WORK/alone.png" 10 10)" = "0,0,0" ]
}
wait_until 20 "no box on a black desktop" box_alone
sway_run wtype -k Return
wait_until 20 "the window did not come after the box" grep -q "^ready 1600 768" "$WORK/probe.out"
wait_until 20 "the window does not cover the first output" covers HEADLESS-1 800 600 "700 284 800 484 20000"
sway_run wtype x
expect_end "a key after the lone box"

# An output added while it runs (1920x1080, right of the others) is covered
# too, and the desktop grows: the square, at its new centre, lies on it whole.
start_probe
sway_run swaymsg create_output >/dev/null
wait_until 10 "the desktop did not grow" grep -q "^resized 3520 1080" "$WORK/probe.out"
wait_until 20 "the new output is not covered" covers HEADLESS-3 1920 1080 "60 440 260 640 40000"

# The compositor going away ends it in order.
kill -TERM "$SWAY_PID"
expect_end "the compositor's end"
grep -q "^signal" "$WORK/probe.out" && fail "sway's end came to the probe as a signal"
echo "PASS wayland_window"
