#!/usr/bin/env bash
# Only a first parameter of "/S" (any case) runs the saver; everything else ends at once.
source "$(dirname "$0")/lib.sh"
start_xvfb 800 600

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/TEST.SCR" color=00336699 "$WORK/A.BMP"

for args in "" "/C" "/P 123" "/A" "-S" "/S:123" "/SS" "S"; do
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  status=0
  timeout 10 "$WORK/TEST.SCR" $args >"$WORK/out" 2>&1 || status=$?
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$status" -eq 0 ] || fail "'$args' ended with status $status"
  [ ! -s "$WORK/out" ] || fail "'$args' printed: $(cat "$WORK/out")"
  [ "$elapsed" -lt 3000 ] || fail "'$args' took ${elapsed} ms to end"
  if xdotool search --name SSForm >/dev/null 2>&1; then fail "'$args' left a window"; fi
  echo "ok: '$args' ends at once"
done

for args in "/S" "/s" "/S x" "/s extra words"; do
  # shellcheck disable=SC2086
  "$WORK/TEST.SCR" $args 2>"$WORK/err" &
  pid=$!
  CHILD_PIDS+=("$pid")
  wait_for_window SSForm >/dev/null
  sleep 0.3
  xdotool key space
  wait_for_exit "$pid"
  status=$EXIT_STATUS
  [ "$status" -eq 0 ] || fail "'$args' ended with status $status: $(cat "$WORK/err")"
  echo "ok: '$args' runs the saver"
done

# With no display to show on, it says so and ends, rather than running unseen forever.
status=0
DISPLAY= timeout 10 "$WORK/TEST.SCR" /S 2>"$WORK/err" || status=$?
[ "$status" -eq 1 ] || fail "without a display it ended with status $status"
grep -q "no display to show" "$WORK/err" || fail "without a display it did not say so"
echo "ok: without a display it says so and ends"

# Started by hand at a terminal without /S, it says in one line how to start it.
status=0
said=$(script -qec "$WORK/TEST.SCR" /dev/null) || status=$?
[ "$status" -eq 0 ] || fail "at a terminal without /S it ended with status $status"
grep -qF "Start it with:  $WORK/TEST.SCR /S" <<<"$said" || fail "at a terminal it said: $said"
[ "$(grep -c . <<<"$said")" -eq 1 ] || fail "at a terminal it said more than a line: $said"
echo "ok: at a terminal without /S it says how to start it, by the name it was started by"

# --help lists every command line, wherever its output goes.
status=0
"$WORK/TEST.SCR" --help >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 0 ] || fail "--help ended with status $status"
for option in /S --install --idle-minutes --uninstall --when-idle --check-idle -window-id; do
  grep -qF -- "$option" "$WORK/out" || fail "--help does not name $option: $(cat "$WORK/out")"
done
echo "ok: --help lists every command line"
