#!/usr/bin/env bash
# Floating moves the picture's pixels on screen rather than drawing them anew
# at every step (on the X server, or within the Wayland buffers): the screen
# must still show, at each step, exactly the picture at its new place and the
# background everywhere else (no strip left behind, no pixel of the picture
# changed). With "wayland": under sway, on two small outputs side by side,
# where it must be seen whole across their shared edge too (its steps slower,
# so that one screenshot of each output shows the same step).
#   saver_float_steps.sh [x11|wayland]
source "$(dirname "$0")/lib.sh"
probe="$BIN/shot_probe"
mode=${1:-x11}
speed=990
if [ "$mode" = wayland ]; then
  start_sway 160x120 160x120
  speed=900
else
  start_xvfb 640 480
fi

# A picture of noise whose every pixel is far from the black background.
convert -size 100x80 xc: +noise Random +level 40%,100% -type TrueColor "BMP3:$WORK/N.BMP"
make_saver "$WORK/F.SCR" color=00000000 float=1 speed=$speed float-seconds=600 "$WORK/N.BMP"
chmod 755 "$WORK/F.SCR"
if [ "$mode" = wayland ]; then
  sway_start "$WORK/F.SCR" /S 2>"$WORK/err"
else
  "$WORK/F.SCR" /S 2>"$WORK/err" &
  CHILD_PIDS+=("$!")
fi

# The whole desktop in one picture.
screenshot() {
  if [ "$mode" = wayland ]; then
    output_shot HEADLESS-1 "$WORK/one.png" && output_shot HEADLESS-2 "$WORK/two.png" &&
      convert "$WORK/one.png" "$WORK/two.png" +append "$WORK/shot.png"
  else
    import -window root "$WORK/shot.png" 2>/dev/null
  fi
}

# picture_whole: in one screenshot, the picture at some place, whole and alone.
place=""
picture_whole() {
  screenshot || return 1
  local found
  found=$("$probe" "$WORK/shot.png" 000000) || return 1
  [ "$found" != none ] || return 1  # not up yet
  read -r left top right bottom count _ <<<"$found"
  [ "$((right - left)) $((bottom - top)) $count" = "100 80 8000" ] || return 1
  convert "$WORK/shot.png" -crop "100x80+$left+$top" +repage "$WORK/crop.png"
  [ "$(compare -metric AE "$WORK/crop.png" "$WORK/N.BMP" null: 2>&1)" = 0 ] || return 1
  place="$left,$top"
  across=$((left < 160 && right > 160))
}
# Three screenshots at three places: each step's picture is the picture (on
# Wayland, once across the outputs' edge).
seen=""
crossed=$([ "$mode" = wayland ] && echo 0 || echo 1)
moved_whole() {
  picture_whole || return 1
  [ "$across" = 1 ] && crossed=1
  case " $seen " in *" $place "*) return 1 ;; esac
  seen="$seen $place"
  [ "$(wc -w <<<"$seen")" -ge 3 ] && [ "$crossed" = 1 ]
}
wait_until 60 "the floating picture is not shown whole at its new places (seen:$seen, across the edge: $crossed)" moved_whole
echo "PASS saver_float_steps $mode"
