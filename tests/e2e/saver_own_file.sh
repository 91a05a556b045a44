#!/usr/bin/env bash
# A running saver holds its own file: compiled again (the new saver takes its
# name) and then deleted while the show runs, it goes on showing its own
# pictures, with no error box, and a key still ends it.
source "$(dirname "$0")/lib.sh"
start_xvfb 640 480
probe="$BIN/shot_probe"
background=102030   # as RRGGBB; the pack stores 0x00BBGGRR

"$BIN/make_pack" bmp "$WORK/RED.BMP" 120 90 ff0000
"$BIN/make_pack" bmp "$WORK/BLUE.BMP" 100 100 0000ff
"$BIN/make_pack" bmp "$WORK/GREEN.BMP" 120 90 00ff00
# A new picture every second, each read from the saver file as its turn comes.
make_saver "$WORK/OWN.SCR" color=302010 random-seconds=1 random-times=1 \
  "$WORK/RED.BMP" "$WORK/BLUE.BMP"
# What the project compiles to next: its one picture where the red one was.
make_saver "$WORK/NEXT.SCR" color=302010 "$WORK/GREEN.BMP"

# look: sets colour to red, blue or nothing, as the screen shows the picture;
# fails on anything of the other saver and on an error box.
look() {
  if xdotool search --onlyvisible --name "^Lumora screen saver\$" >/dev/null 2>&1; then
    fail "an error box came up"
  fi
  screenshot "$WORK/shot.png"
  [ "$("$probe" "$WORK/shot.png" "$background" 00ff00)" = none ] ||
    fail "the saver shows the picture of the file that took its name"
  colour=""
  if [ "$("$probe" "$WORK/shot.png" "$background" ff0000)" != none ]; then
    colour=red
  elif [ "$("$probe" "$WORK/shot.png" "$background" 0000ff)" != none ]; then
    colour=blue
  fi
}

# two_changes WHEN: the picture changes twice (both slots read anew) within 8 seconds.
two_changes() {
  local last="" changes=-1 deadline=$((SECONDS + 8))
  while [ "$changes" -lt 2 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: the pictures stopped changing ($changes changes in 8s)"
    look
    if [ -n "$colour" ] && [ "$colour" != "$last" ]; then
      last=$colour
      changes=$((changes + 1))
    fi
  done
  [ ! -s "$WORK/err" ] || fail "$1: the saver reported an error"
}

"$WORK/OWN.SCR" /S 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
wait_for_window SSForm >/dev/null
two_changes "at the start"
echo "ok: the show runs, red and blue in turn"

mv -f "$WORK/NEXT.SCR" "$WORK/OWN.SCR"
two_changes "after the file was compiled again"
echo "ok: compiled again under it, the saver shows its own pictures, no error box"

rm "$WORK/OWN.SCR"
two_changes "after the file was deleted"
echo "ok: deleted under it, the saver shows its own pictures, no error box"

xdotool key space
wait_for_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "the saver ended with status $EXIT_STATUS"
echo "ok: a key ends it with status 0"
