#!/usr/bin/env bash
# The saver on its X11 backend against the same units on the builder's Qt
# backend, on a 1920 x 1080 X server, alternating in one run: start to the first
# picture, steps per second achieved against asked at 10 ms and 1 ms with a
# 640 x 480 picture, the CPU share, and the peak memory with a pack of ten
# 12-megapixel JPEG pictures against one.
#   bench/saver_float.sh [BUILD_DIR]    (default: build)
source "$(dirname "$0")/lib.sh" "$@"
seconds=${SECONDS_PER_RUN:-8}

start_xvfb 1920 1080

# run BACKEND SAVER SECONDS: the bench program's figures for that backend.
run() {
  local program=$bin/saver_float
  [ "$1" = qt ] && program=$bin/saver_float_qt
  LUMORA_BENCH_START_NS=$(date +%s%N) "$program" "$2" "$3" 2>/dev/null
}

"$bin/make_pack" bmp "$work/PIC.BMP" 640 480 d04020
"$bin/make_pack" saver "$bin/LUMORA.BIN" "$work/START.SCR" "$work/PIC.BMP"
declare -A start_total=([x11]=0 [qt]=0)
for round in 1 2 3 4 5; do
  for backend in x11 qt; do
    read -r _ _ _ _ ms < <(run "$backend" "$work/START.SCR" 0)
    start_total[$backend]=$((start_total[$backend] + ms))
  done
done
awk -v x="${start_total[x11]}" -v q="${start_total[qt]}" 'BEGIN {
  printf "start to first picture (mean of 5): X11 %.0f ms, Qt %.0f ms, ratio %.2f\n", x / 5, q / 5, x / q }'

for speed in 990 999; do
  "$bin/make_pack" saver "$bin/LUMORA.BIN" "$work/F$speed.SCR" float=1 speed=$speed \
    float-seconds=600 "$work/PIC.BMP"
  for backend in x11 qt; do
    read -r asked achieved cpu _ < <(run "$backend" "$work/F$speed.SCR" "$seconds")
    awk -v b="$backend" -v s="$speed" -v a="$asked" -v g="$achieved" -v c="$cpu" 'BEGIN {
      printf "%-3s float %d (%g ms): %.0f steps/s of %.0f asked = %.1f %%, CPU %.1f %% of one core\n",
        b, s, 1000 / a, g, a, 100 * g / a, 100 * c }'
  done
done

# Ten distinct 12-megapixel JPEG pictures, a new one every second, against one.
pictures=()
for i in 0 1 2 3 4 5 6 7 8 9; do
  convert -size 4000x3000 "gradient:#$((i))0a0c0-#e0$((i))050" -attenuate 0.3 +noise Gaussian \
    "$work/P$i.JPG" 2>/dev/null
  pictures+=("$work/P$i.JPG")
done
"$bin/make_pack" saver "$bin/LUMORA.BIN" "$work/ONE.SCR" float=1 speed=990 float-seconds=1 \
  "${pictures[0]}"
"$bin/make_pack" saver "$bin/LUMORA.BIN" "$work/TEN.SCR" float=1 speed=990 float-seconds=1 \
  "${pictures[@]}"
memory_seconds=$((seconds > 12 ? seconds : 12))
for backend in x11 qt; do
  read -r _ _ _ one _ < <(run "$backend" "$work/ONE.SCR" "$memory_seconds")
  read -r _ _ _ ten _ < <(run "$backend" "$work/TEN.SCR" "$memory_seconds")
  awk -v b="$backend" -v o="$one" -v t="$ten" 'BEGIN {
    printf "%-3s peak memory: ten 12-MP pictures %d KiB, one %d KiB, ratio %.3f (aim <= 1.10)\n",
      b, t, o, t / o }'
done

# The cost of floating, as a saver runs for hours: the saver's and the X
# server's CPU, each a share of one core over the same seconds, for a
# 640 x 480 and a 1500 x 1000 picture on 1920 x 1080, and on 3840 x 2160.
"$bin/make_pack" bmp "$work/BIG.BMP" 1500 1000 2060c0
xserver_ticks() { awk '{ print $14 + $15 }' "/proc/$xvfb_pid/stat"; }
# float_cost LABEL PICTURE SPEED: one line of figures.
float_cost() {
  "$bin/make_pack" saver "$bin/LUMORA.BIN" "$work/COST.SCR" float=1 speed="$3" \
    float-seconds=600 "$2"
  local before start asked achieved cpu after end
  before=$(xserver_ticks)
  start=$EPOCHREALTIME
  read -r asked achieved cpu _ < <(run x11 "$work/COST.SCR" "$seconds")
  end=$EPOCHREALTIME
  after=$(xserver_ticks)
  awk -v l="$1" -v a="$asked" -v g="$achieved" -v c="$cpu" -v t="$((after - before))" \
      -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" 'BEGIN {
    x = t / hz / (e - s)
    printf "cost %s: %.1f %% of steps, saver %.1f %%, X server %.1f %%, together %.1f %% of one core\n",
      l, 100 * g / a, 100 * c, 100 * x, 100 * (c + x) }'
}
float_cost "640x480 at 10 ms on 1920x1080" "$work/PIC.BMP" 990
float_cost "1500x1000 at 10 ms on 1920x1080" "$work/BIG.BMP" 990
float_cost "1500x1000 at 1 ms on 1920x1080" "$work/BIG.BMP" 999
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
rm -f "$work/displayfd"
start_xvfb 3840 2160
float_cost "1500x1000 at 10 ms on 3840x2160" "$work/BIG.BMP" 990
