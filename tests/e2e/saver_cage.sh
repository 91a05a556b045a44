#!/usr/bin/env bash
# The saver on a kiosk compositor without the layer shell (cage, as GNOME has
# none either): it shows full screen as a toplevel of its own, with its
# background and picture, and a key ends it with status 0.
source "$(dirname "$0")/lib.sh"
probe="$BIN/shot_probe"
start_xvfb 1024 768

"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/W.SCR" color=00996633 random-seconds=1 random-times=1 "$WORK/A.BMP"
chmod 755 "$WORK/W.SCR"
install -m 666 /dev/null "$WORK/status"
install -m 666 /dev/null "$WORK/err"
start_cage_on_x sh -c "'$WORK/W.SCR' /S 2>'$WORK/err'; echo \$? >'$WORK/status'"

shot() {
  cage_run grim - >"$WORK/shot.png"
}
covers() {
  shot && [ "$("$probe" "$WORK/shot.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 1024 768" ]
}
wait_until 20 "the saver is not full screen under cage" covers
native() { grep -q libwayland-client "/proc/$(pgrep -f "^$WORK/W.SCR /S" | head -1)/maps"; }
native || fail "the saver did not show on the compositor itself"
picture_seen() { shot && [ "$("$probe" "$WORK/shot.png" 336699 ff0000)" != none ]; }
wait_until 20 "the saver's picture is not seen" picture_seen

# A key typed into cage's window on the X server. Keys that keep coming keep
# the saver up (what is typed at it must not reach the window beneath), so
# one key, and another only if the first was lost before cage had the focus.
for attempt in 1 2 3; do
  xdotool key x
  timeout 5 bash -c "until test -s '$WORK/status'; do sleep 0.1; done" && break
done
test -s "$WORK/status" || fail "the saver did not end on a key"
[ "$(cat "$WORK/status")" = 0 ] || fail "the saver ended with status $(cat "$WORK/status")"
echo "PASS saver_cage"
