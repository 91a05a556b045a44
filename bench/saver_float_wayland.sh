#!/usr/bin/env bash
# The cost of floating on a Wayland compositor: sway with one 1920 x 1080
# output, the saver floating a 640 x 480 and a 1500 x 1000 picture at 10 ms
# steps; the saver's and sway's CPU, each a share of one core over the same
# seconds (sway composites what the saver changed, as the X server does).
#   bench/saver_float_wayland.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BIN=${1:-$root/build}/bin
PACK_OFFSET=$(stat -c %s "$BIN/LUMORA.BIN")
export BIN PACK_OFFSET
source "$root/tests/e2e/lib.sh"
seconds=${SECONDS_PER_RUN:-8}

start_sway 1920x1080
sway_pid=$(pgrep -n -x sway)
"$BIN/make_pack" bmp "$WORK/PIC.BMP" 640 480 d04020
"$BIN/make_pack" bmp "$WORK/BIG.BMP" 1500 1000 2060c0
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
for picture in PIC BIG; do
  make_saver "$WORK/F.SCR" float=1 speed=990 float-seconds=600 "$WORK/$picture.BMP"
  chmod 755 "$WORK/F.SCR"
  sway_start "$WORK/F.SCR" /S 2>/dev/null
  saver=$STARTED_PID
  sleep 2  # past the start and the first picture
  saver_before=$(ticks "$saver")
  sway_before=$(ticks "$sway_pid")
  start=$EPOCHREALTIME
  sleep "$seconds"
  saver_after=$(ticks "$saver")
  sway_after=$(ticks "$sway_pid")
  end=$EPOCHREALTIME
  kill "$saver"
  wait "$saver" || true
  size=$([ "$picture" = PIC ] && echo 640x480 || echo 1500x1000)
  awk -v l="$size" -v s="$((saver_after - saver_before))" -v w="$((sway_after - sway_before))" \
      -v a="$start" -v b="$end" -v hz="$(getconf CLK_TCK)" 'BEGIN {
    t = hz * (b - a)
    printf "wayland cost %s at 10 ms on 1920x1080: saver %.1f %%, sway %.1f %%, together %.1f %% of one core\n",
      l, 100 * s / t, 100 * w / t, 100 * (s + w) / t }'
done
