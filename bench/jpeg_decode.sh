#!/usr/bin/env bash
# Decoding a 24-megapixel baseline JPEG: TJPEGBitmap::LoadFromStream against djpeg
# of the same library writing to /dev/null, in one run. Prints the time ratio
# (best of RUNS each) and the peak memory per pixel beyond the program's base.
#   bench/jpeg_decode.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-5}
work=$(mktemp -d /tmp/lumora-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

width=6000 height=4000
convert -size ${width}x${height} gradient:navy-orange -attenuate 0.4 +noise Gaussian ppm:- |
  cjpeg -quality 90 >"$work/big.jpg"
pixels=$((width * height))

# best_of CMD...: the shortest elapsed seconds and the largest peak RSS (KiB) over $runs runs.
best_of() {
  local best="" peak=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
    read -r seconds rss <"$work/time"
    if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
    [ "$rss" -gt "$peak" ] && peak=$rss
  done
  echo "$best $peak"
}

read -r ours ours_rss < <(best_of "$build/bin/jpeg_load" "$work/big.jpg")
read -r ref ref_rss < <(best_of djpeg -outfile /dev/null "$work/big.jpg")
read -r _ base_rss < <(best_of "$build/bin/jpeg_load" --base)

awk -v o="$ours" -v r="$ref" -v orss="$ours_rss" -v brss="$base_rss" -v rrss="$ref_rss" -v px="$pixels" 'BEGIN {
  printf "jpeg decode, %d pixels: LoadFromStream %.3f s, djpeg %.3f s, ratio %.2f (aim <= 1.30)\n", px, o, r, o / r
  printf "peak memory: %.2f bytes per pixel beyond the base of %d KiB (aim <= 8); djpeg peak %d KiB\n", (orss - brss) * 1024 / px, brss, rrss
}'
