#!/usr/bin/env bash
# The saver's Wayland window system on cage, a kiosk compositor without the
# layer shell, through the probe program: its window is a full-screen toplevel
# on the output, drawn at the output's size, and it ends with status 0 on
# SIGTERM and when the compositor goes. cage shows a full-screen client's
# buffer on the output as it is, where grim sees none of it, and offers no
# virtual keyboard: what it is asked and what it draws are read from the
# client's protocol log instead of a screenshot, and no key is typed.
source "$(dirname "$0")/lib.sh"
install -m 755 "$BIN/wayland_window_probe" "$WORK/probe"
install -m 666 /dev/null "$WORK/probe.out"
install -m 666 /dev/null "$WORK/status"
install -m 666 /dev/null "$WORK/err"

# start_probe: the probe as cage's client, up on the output; sets probe_pid.
start_probe() {
  : >"$WORK/status"
  : >"$WORK/probe.out"
  start_cage sh -c "WAYLAND_DEBUG=1 '$WORK/probe' 336699 ff0000 >'$WORK/probe.out' 2>'$WORK/err'
                    echo \$? >'$WORK/status'"
  wait_until 20 "the probe did not show" grep -q "^ready 1280 720" "$WORK/probe.out"
  probe_pid=$(pgrep -f "^$WORK/probe " | head -1)
}
expect_end() {
  wait_until 10 "the probe did not end on $1" test -s "$WORK/status"
  [ "$(cat "$WORK/status")" = 0 ] || fail "the probe ended on $1 with status $(cat "$WORK/status")"
}
# The log's object names (xdg_toplevel@12) as plain patterns.
logged() { grep -q -E "$1" "$WORK/err"; }

start_probe
logged 'xdg_toplevel@[0-9]+\.set_fullscreen\(wl_output@[0-9]+\)' ||
  fail "the probe did not ask to be full screen"
logged 'xdg_toplevel@[0-9]+\.set_app_id\("lumora-saver"\)' || fail "the probe gave no app id"
logged 'xdg_toplevel@[0-9]+\.configure\(1280, 720' || fail "cage did not make the probe full screen"
# A buffer of the output's size, put on the surface after that configure.
buffer=$(grep -E 'create_buffer\(new id wl_buffer@[0-9]+, 0, 1280, 720, 5120, 1\)' "$WORK/err" |
  tail -1 | sed -E 's/.*new id (wl_buffer@[0-9]+).*/\1/')
[ -n "$buffer" ] || fail "no buffer of the output's size"
logged "wl_surface@[0-9]+\.attach\($buffer, 0, 0\)" || fail "the full-size buffer was not shown"
kill -TERM "$probe_pid"
expect_end "SIGTERM"
wait_until 10 "cage did not end with its client" eval '! kill -0 "$CAGE_PID" 2>/dev/null'

start_probe
kill -TERM "$CAGE_PID"
expect_end "the compositor's end"
grep -q "^signal" "$WORK/probe.out" && fail "cage's end came to the probe as a signal"
echo "PASS wayland_cage"
