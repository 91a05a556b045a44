#!/usr/bin/env bash
# Floating moves the picture's pixels on the X server rather than sending them
# at every step: the screen must still show, at each step, exactly the picture
# at its new place and the background everywhere else (no strip left behind,
# no pixel of the picture changed).
source "$(dirname "$0")/lib.sh"
probe="$BIN/shot_probe"
start_xvfb 640 480

# A picture of noise whose every pixel is far from the black background.
convert -size 100x80 xc: +noise Random +level 40%,100% -type TrueColor "BMP3:$WORK/N.BMP"
make_saver "$WORK/F.SCR" color=00000000 float=1 speed=990 float-seconds=600 "$WORK/N.BMP"
chmod 755 "$WORK/F.SCR"
"$WORK/F.SCR" /S 2>"$WORK/err" &
saver_pid=$!
CHILD_PIDS+=("$saver_pid")

# picture_whole: in one screenshot, the picture at some place, whole and alone.
place=""
picture_whole() {
  import -window root "$WORK/shot.png" 2>/dev/null || return 1
  local found
  found=$("$probe" "$WORK/shot.png" 000000) || return 1
  read -r left top right bottom count _ <<<"$found"
  [ "$((right - left)) $((bottom - top)) $count" = "100 80 8000" ] || return 1
  convert "$WORK/shot.png" -crop "100x80+$left+$top" +repage "$WORK/crop.png"
  [ "$(compare -metric AE "$WORK/crop.png" "$WORK/N.BMP" null: 2>&1)" = 0 ] || return 1
  place="$left,$top"
}
# Three screenshots at three places: each step's picture is the picture.
seen=""
moved_whole() {
  picture_whole || return 1
  case " $seen " in *" $place "*) return 1 ;; esac
  seen="$seen $place"
  [ "$(wc -w <<<"$seen")" -ge 3 ]
}
wait_until 30 "the floating picture is not shown whole at its new places (seen:$seen)" moved_whole
echo "PASS saver_float_steps"
