#!/usr/bin/env bash
# Our description of the layer shell against a real compositor (sway, two
# outputs), through the probe client: an overlay surface on every output that
# takes the keyboard for itself covers both outputs, and keys typed while it
# is up reach it and not the terminal that had the focus (which would write
# them to FILE).
source "$(dirname "$0")/lib.sh"
probe="$BIN/shot_probe"
start_sway 800x600 1024x768

start_terminal

# A copy the session's user may run, wherever the build lies.
install -m 755 "$BIN/layer_probe" "$WORK/layer_probe"
sway_run "$WORK/layer_probe" 336699 >"$WORK/probe.out" 2>"$WORK/err" &
probe_pid=$!
CHILD_PIDS+=("$probe_pid")
wait_until 20 "the probe did not show on every output" grep -q ready "$WORK/probe.out"
covers() {
  output_shot HEADLESS-1 "$WORK/one.png" && output_shot HEADLESS-2 "$WORK/two.png" &&
    [ "$("$probe" "$WORK/one.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 800 600" ] &&
    [ "$("$probe" "$WORK/two.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 1024 768" ]
}
wait_until 20 "the overlay does not cover both outputs" covers

sway_run wtype "secret" -k Return
ended() { ! kill -0 "$probe_pid" 2>/dev/null; }
wait_until 10 "the probe did not end on a key" ended
wait "$probe_pid" || fail "the probe ended with status $?"
# Keys arrive in order: once the terminal has these, it has all it ever got.
wait_until 10 "the terminal did not get the focus back" typed_in_terminal after
grep -q secret "$WORK/typed" && fail "keys typed over the overlay reached the terminal"
echo "PASS layer_shell"
