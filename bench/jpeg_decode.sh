#!/usr/bin/env bash
# Decoding a 24-megapixel baseline JPEG: TJPEGBitmap::LoadFromStream against djpeg
# of the same library writing to /dev/null, in one run. Prints the time ratio
# (best of RUNS each) and the peak memory per pixel beyond the program's base.
#   bench/jpeg_decode.sh [BUILD_DIR]    (default: build)
source "$(dirname "$0")/lib.sh" "$@"
runs=${RUNS:-9}

width=6000 height=4000
convert -size ${width}x${height} gradient:navy-orange -attenuate 0.4 +noise Gaussian ppm:- |
  cjpeg -quality 90 >"$work/big.jpg"
pixels=$((width * height))

# best_of CMD...: the shortest elapsed seconds (to the microsecond) and the largest
# peak RSS (KiB) over $runs runs.
best_of() {
  local best="" peak=0 start end seconds rss
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    read -r rss <"$work/time"
    if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
    [ "$rss" -gt "$peak" ] && peak=$rss
  done
  echo "$best $peak"
}

read -r ours ours_rss < <(best_of "$bin/jpeg_load" "$work/big.jpg")
read -r ref ref_rss < <(best_of djpeg -outfile /dev/null "$work/big.jpg")
read -r base base_rss < <(best_of "$bin/jpeg_load" --base)
decode=$(for _ in $(seq "$runs"); do "$bin/jpeg_load" "$work/big.jpg" 2>&1 >/dev/null; done |
  awk '/^decode/ { if (best == "" || $2 < best) best = $2 } END { print best }')

awk -v o="$ours" -v r="$ref" -v orss="$ours_rss" -v brss="$base_rss" -v rrss="$ref_rss" -v px="$pixels" \
    -v d="$decode" -v b="$base" 'BEGIN {
  printf "jpeg decode, %d pixels: whole program %.3f s, djpeg %.3f s, ratio %.2f (aim <= 1.30)\n", px, o, r, o / r
  printf "  of which start-up %.3f s; LoadFromStream itself %.3f s, ratio %.2f against djpeg\n", b, d, d / r
  printf "peak memory: %.2f bytes per pixel beyond the base of %d KiB (aim <= 8); djpeg peak %d KiB\n", (orss - brss) * 1024 / px, brss, rrss
}'
