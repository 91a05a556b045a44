#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the saver in order, however it was started and
# whatever it shows: the pointer comes back and the status is 0, within half a second.
source "$(dirname "$0")/lib.sh"
start_xvfb 800 600
probe="$BIN/cursor_probe"

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
head -c 40 "$WORK/A.BMP" >"$WORK/BROKEN.BMP"
make_saver "$WORK/S.SCR" color=302010 float=1 speed=990 "$WORK/A.BMP"
make_saver "$WORK/BOX.SCR" color=302010 "$WORK/A.BMP" "$WORK/BROKEN.BMP"

# ends_in_order SIGNAL: the saver's process gone within half a second, with status 0.
ends_in_order() {
  local sent
  sent=$(date +%s%N)
  kill "-$1" "$pid"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  local took=$((($(date +%s%N) - sent) / 1000000))
  wait_for_exit "$pid"
  [ "$EXIT_STATUS" -eq 0 ] || fail "SIG$1 ended the saver with status $EXIT_STATUS"
  [ "$took" -le 500 ] || fail "SIG$1 took $took ms to end the saver"
  [ "$("$probe")" = visible ] || fail "the pointer stayed hidden after SIG$1"
  echo "ok: SIG$1 ended the saver in $took ms with status 0 and the pointer shown"
}

for signal in TERM INT HUP; do
  xdotool mousemove 400 300
  "$WORK/S.SCR" /S 2>"$WORK/err" &
  pid=$!
  CHILD_PIDS+=("$pid")
  wait_for_window SSForm >/dev/null
  wait_until 5 "the pointer was never hidden" test "$("$probe")" = hidden
  ends_in_order "$signal"
done

# Also while its error box is open.
"$WORK/BOX.SCR" /S 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
wait_for_window "Lumora screen saver" 20 >/dev/null
ends_in_order TERM
