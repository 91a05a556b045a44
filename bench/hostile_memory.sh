#!/usr/bin/env bash
# The peak memory of the saver and of the builder's View showing one small
# hostile picture on a 1920 x 1080 screen: 10000 x 10000 each, an 8-bit
# run-length bitmap of 0.8 MB, a 1-bit bitmap of 12.5 MB and a progressive JPEG
# with its colour at full resolution (refused: its coefficients alone would take
# 600 MB, so the saver ends with its error box up before it has drawn anything);
# and a progressive 50-megapixel photo, which must load. Each against the same
# program showing an ordinary 1920 x 1080 picture. Aims for the three: the
# saver under 400 MB, the View under 600 MB (MB of 1000 KiB).
#   bench/hostile_memory.sh [BUILD_DIR]    (default: build)
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb 1920 1080
"$bin/hostile_pictures" "$work"

# The saver's peak once its picture (or its error box) is on screen: an
# oversized picture is drawn from the top left (1080 x 1080), the box centred.
saver_kib() {
  local name=${1%.*}
  "$bin/make_pack" saver "$bin/LUMORA.BIN" "$work/$name.SCR" color=000000 "$work/$1"
  local ms kib
  read -r ms kib < <("$bin/first_paint" 960 540 "$work/$name.SCR" /S 2>/dev/null)
  echo "${kib:-0}"  # 0: nothing came on screen
}

view_kib() {
  "$bin/view_memory" "$work/$1" 2>/dev/null
}

saver_ref=$(saver_kib SCREEN.BMP)
view_ref=$(view_kib SCREEN.BMP)
printf "%-12s %12s %8s %12s %8s\n" picture "saver KiB" ratio "View KiB" ratio
printf "%-12s %12d %8s %12d %8s\n" SCREEN.BMP "$saver_ref" 1.00 "$view_ref" 1.00
worst_saver=0 worst_view=0
for picture in RLE8.BMP MONO.BMP PROG444.JPG PHOTO50.JPG; do
  saver=$(saver_kib "$picture")
  view=$(view_kib "$picture")
  if [ "$picture" != PHOTO50.JPG ]; then
    worst_saver=$((saver > worst_saver ? saver : worst_saver))
    worst_view=$((view > worst_view ? view : worst_view))
  fi
  awk -v p="$picture" -v s="$saver" -v sr="$saver_ref" -v v="$view" -v vr="$view_ref" \
    'BEGIN { printf "%-12s %12d %8.2f %12d %8.2f\n", p, s, s / sr, v, v / vr }'
done
awk -v s="$worst_saver" -v v="$worst_view" 'BEGIN {
  printf "worst of the three: saver %.0f MB (aim < 400), View %.0f MB (aim < 600)\n", s / 1000, v / 1000 }'
