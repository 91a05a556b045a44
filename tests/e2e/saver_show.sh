#!/usr/bin/env bash
# A real saver file with bitmap and JPEG pictures: random mode shows them in turn
# on the background colour, float mode moves the picture diagonally, and a key,
# a click and a clear mouse movement each end it with the pointer shown again.
source "$(dirname "$0")/lib.sh"
start_xvfb 640 480
probe="$BIN/shot_probe"
background=102030   # as RRGGBB; the pack stores 0x00BBGGRR

"$BIN/make_pack" bmp "$WORK/RED.BMP" 120 90 ff0000
"$BIN/make_pack" jpg "$WORK/green.jpg" 90 120 00ff00
"$BIN/make_pack" bmp "$WORK/BLUE.BMP" 100 100 0000ff

# run_saver FILE: starts it and waits for its window; sets SAVER_PID.
run_saver() {
  "$1" /S 2>"$WORK/err" &
  SAVER_PID=$!
  CHILD_PIDS+=("$SAVER_PID")
  wait_for_window SSForm >/dev/null
  sleep 0.3
}

# picture_now: "LEFT TOP RIGHT BOTTOM COUNT R G B" of what stands on the background.
# A picture vanishes for a moment as it jumps to its next place: look again then.
picture_now() {
  local seen
  for _ in $(seq 10); do
    screenshot "$WORK/shot.png"
    seen=$("$probe" "$WORK/shot.png" "$background")
    [ "$seen" != none ] && break
    sleep 0.1
  done
  echo "$seen"
}

# colour_name R G B: the main colour of a picture.
colour_name() {
  if [ "$1" -gt 200 ] && [ "$2" -lt 60 ]; then echo red
  elif [ "$2" -gt 200 ] && [ "$1" -lt 60 ]; then echo green
  elif [ "$3" -gt 200 ] && [ "$1" -lt 60 ]; then echo blue
  else echo "other($1,$2,$3)"; fi
}

# ---- random mode: one place per picture, a new picture every second ----
make_saver "$WORK/RANDOM.SCR" color=302010 random-seconds=1 random-times=1 \
  "$WORK/RED.BMP" "$WORK/green.jpg" "$WORK/BLUE.BMP"
run_saver "$WORK/RANDOM.SCR"
seen=""
for _ in $(seq 8); do
  read -r left top right bottom count r g b <<<"$(picture_now)"
  name=$(colour_name "$r" "$g" "$b")
  size="$((right - left))x$((bottom - top))"
  case "$name:$size:$count" in
    red:120x90:10800 | green:90x120:10800 | blue:100x100:10000) ;;
    *) fail "random mode shows $name $size ($count pixels) instead of one whole picture" ;;
  esac
  [ "${seen##* }" = "$name" ] || seen="$seen $name"
  sleep 0.45
done
echo "ok: random mode showed:$seen"
case "$seen" in
  *"red green blue red"* | *"green blue red green"* | *"blue red green blue"*) ;;
  *) fail "the pictures did not come in turn: $seen" ;;
esac
xdotool key Escape
wait_for_exit "$SAVER_PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "a key ended the saver with status $EXIT_STATUS: $(cat "$WORK/err")"
[ "$("$BIN/cursor_probe")" = visible ] || fail "the pointer stayed hidden after a key"
echo "ok: a key ends it with status 0 and the pointer shown"

# ---- float mode: 5-pixel diagonal steps every 50 ms ----
make_saver "$WORK/FLOAT.SCR" color=302010 float=1 speed=950 float-seconds=60 "$WORK/BLUE.BMP"
run_saver "$WORK/FLOAT.SCR"
# Six looks 0.4 s apart: a turn at an edge spoils at most one pair per axis, so
# some pair must show a clean diagonal move of equal 5-pixel steps.
previous="" clean=""
for _ in $(seq 6); do
  read -r l t r b _ <<<"$(picture_now)"
  # At an edge it may stand up to 5 pixels past the screen for one step.
  [ $((r - l)) -ge 95 ] && [ $((b - t)) -ge 95 ] || fail "the floating picture is cut: $l $t $r $b"
  if [ $((r - l)) -ne 100 ] || [ $((b - t)) -ne 100 ]; then
    previous=""  # partly off the screen: its box does not tell where it stands
  else
    if [ -n "$previous" ]; then
      read -r pl pt <<<"$previous"
      dx=$((l - pl)) dy=$((t - pt))
      if [ "$dx" -ne 0 ] && [ "${dx#-}" -eq "${dy#-}" ] && [ $((dx % 5)) -eq 0 ]; then
        clean="$dx,$dy"
      fi
    fi
    previous="$l $t"
  fi
  sleep 0.4
done
[ -n "$clean" ] || fail "float mode never moved the picture diagonally in 5-pixel steps"
dx=${clean%,*} dy=${clean#*,}
echo "ok: float mode moved the picture by $dx,$dy"
xdotool click 1
wait_for_exit "$SAVER_PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "a click ended the saver with status $EXIT_STATUS: $(cat "$WORK/err")"
[ "$("$BIN/cursor_probe")" = visible ] || fail "the pointer stayed hidden after a click"
echo "ok: a click ends it with status 0 and the pointer shown"

# ---- F1 is a key like any other: it ends the show, help belongs to the builder ----
run_saver "$WORK/FLOAT.SCR"
xdotool key F1
wait_for_exit "$SAVER_PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "F1 ended the saver with status $EXIT_STATUS: $(cat "$WORK/err")"
! grep -qi "help" "$WORK/err" || fail "F1 asked for help in the saver: $(cat "$WORK/err")"
echo "ok: F1 ends it with status 0"

# ---- a clear mouse movement ends it; a small one does not ----
run_saver "$WORK/FLOAT.SCR"
xdotool mousemove 300 300
sleep 0.2
xdotool mousemove 330 305    # 30 right, 5 down: not both directions
sleep 0.5
kill -0 "$SAVER_PID" 2>/dev/null || fail "a sideways movement ended the saver"
xdotool mousemove 340 330    # now 40 right and 30 down from the first point
wait_for_exit "$SAVER_PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "a movement ended the saver with status $EXIT_STATUS"
[ "$("$BIN/cursor_probe")" = visible ] || fail "the pointer stayed hidden after a movement"
echo "ok: a clear movement ends it with status 0 and the pointer shown"
