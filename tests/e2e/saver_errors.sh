#!/usr/bin/env bash
# A saver with a damaged picture: the error box shows above the full-screen
# window while the show goes on behind it; an unreadable saver file and a
# damaged pack each end with one box, no full-screen window and status 1.
source "$(dirname "$0")/lib.sh"
start_xvfb 640 480
probe="$BIN/shot_probe"
background=102030

"$BIN/make_pack" bmp "$WORK/RED.BMP" 120 90 ff0000
"$BIN/make_pack" bmp "$WORK/BLUE.BMP" 100 100 0000ff
head -c 40 "$WORK/RED.BMP" >"$WORK/BROKEN.BMP"   # a bitmap cut short

# ---- a broken picture in slot 2 of 3, in float mode ----
make_saver "$WORK/ERR.SCR" color=302010 float=1 speed=950 float-seconds=2 \
  "$WORK/RED.BMP" "$WORK/BROKEN.BMP" "$WORK/BLUE.BMP"
"$WORK/ERR.SCR" /S 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
saver=$(wait_for_window SSForm)
box=$(wait_for_window "Lumora screen saver")
opened=$(date +%s.%N)
eval "$(xdotool getwindowgeometry --shell "$box")"
bx=$X by=$Y bw=$WIDTH bh=$HEIGHT
grep -q "Picture 2 (BROKEN.BMP) cannot be shown: Bitmap image is not valid" "$WORK/err" ||
  fail "the damaged picture was not reported by name"

# While the box stays open: the red picture keeps floating, and the blue one
# comes two seconds after the failure, on time.
positions="" blue_after=""
while :; do
  now=$(date +%s.%N)
  elapsed=$(awk -v a="$opened" -v b="$now" 'BEGIN { printf "%.1f", b - a }')
  awk -v e="$elapsed" 'BEGIN { exit !(e > 4.5) }' && break
  screenshot "$WORK/shot.png"
  red=$("$probe" "$WORK/shot.png" "$background" ff0000)
  [ "$red" = none ] || positions="$positions|${red% * * * *}"
  if [ -z "$blue_after" ] && [ "$("$probe" "$WORK/shot.png" "$background" 0000ff)" != none ]; then
    blue_after=$elapsed
  fi
  sleep 0.2
done
xdotool search --onlyvisible --name "^Lumora screen saver\$" >/dev/null ||
  fail "the error box closed by itself"
moves=$(tr '|' '\n' <<<"$positions" | sed '/^$/d' | sort -u | wc -l)
[ "$moves" -ge 3 ] || fail "the picture stood still behind the error box: $positions"
[ -n "$blue_after" ] || fail "the next picture did not come while the box was open"
awk -v e="$blue_after" 'BEGIN { exit !(e <= 3.5) }' ||
  fail "the next picture came ${blue_after}s after the box, not about two seconds"
echo "ok: behind the open error box the picture floated ($moves places) and the next came after ${blue_after}s"

screenshot "$WORK/box.png"
[ "$(pixel "$WORK/box.png" $((bx + bw / 2)) $((by + bh / 2)))" != "16,32,48" ] ||
  fail "the error box is hidden under the saver"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for_no_window "Lumora screen saver"
kill -0 "$pid" 2>/dev/null || fail "the saver ended with the error box"
xdotool windowfocus --sync "$saver" 2>/dev/null || true
xdotool key Escape
wait_for_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "the saver ended with status $EXIT_STATUS"
echo "ok: the box closes, the show goes on, and a key ends the saver with status 0"

# start_failing FILE: runs a saver that must refuse to start; waits for its one box.
start_failing() {
  "$@" /S 2>"$WORK/err" &
  pid=$!
  CHILD_PIDS+=("$pid")
  box=$(wait_for_window "Lumora screen saver")
}

# closes the start-up box and checks the orderly end: no show, status 1.
end_failing() {
  [ -z "$(xdotool search --onlyvisible --name '^SSForm$' 2>/dev/null || true)" ] ||
    fail "a full-screen window opened for a saver that cannot start"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_for_exit "$pid"
  [ "$EXIT_STATUS" -eq 1 ] || fail "the saver ended with status $EXIT_STATUS, not 1"
  [ "$(grep -c . "$WORK/err")" -eq 1 ] || fail "more than one message: $(cat "$WORK/err")"
}

# ---- a saver file that cannot be read ----
make_saver "$WORK/SECRET.SCR" color=302010 "$WORK/RED.BMP"
chmod 0711 "$WORK/SECRET.SCR" "$WORK"
if [ "$(id -u)" -eq 0 ]; then
  # Root reads any file: run it as a user who may only execute it.
  install -d -m 700 -o nobody -g nogroup "$WORK/nobody"
  start_failing env XDG_RUNTIME_DIR="$WORK/nobody" HOME="$WORK/nobody" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$WORK/SECRET.SCR"
else
  chmod 0111 "$WORK/SECRET.SCR"
  start_failing "$WORK/SECRET.SCR"
fi
end_failing
grep -q "The screen saver SECRET.SCR cannot be read: Cannot open file" "$WORK/err" ||
  fail "the message does not name the file and the reason: $(cat "$WORK/err")"
echo "ok: an unreadable saver file gives one box, no full-screen window and status 1"

# ---- a pack that lists 11 pictures ----
make_saver "$WORK/ELEVEN.SCR" color=302010 count=11 "$WORK/RED.BMP"
start_failing "$WORK/ELEVEN.SCR"
sleep 2.5   # long enough for the show's timers to have ticked, had they run
end_failing
grep -q "lists 11 pictures" "$WORK/err" || fail "the damaged pack was not named: $(cat "$WORK/err")"
! grep -qi "picture [0-9]" "$WORK/err" || fail "the show ran behind the box: $(cat "$WORK/err")"
: >"$WORK/err"
echo "ok: a rejected pack shows its one box and nothing of the show"
