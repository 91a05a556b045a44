#!/usr/bin/env bash
# From starting a saver to its first picture on screen, for a 6000 x 4000 JPEG
# on a 1920 x 1080 X server, against feh showing the same file full screen and
# zoomed to fit (feh -F), alternating in one run; and the peak memory of each,
# the saver's against its own units loading the photo at full size as it did
# before (full_load). The saver decodes the photo at half its size and shrinks
# it to the size it is drawn while decoding.
#   bench/first_picture.sh [BUILD_DIR]    (default: build)
source "$(dirname "$0")/lib.sh" "$@"
rounds=${ROUNDS:-5}
command -v feh >/dev/null || { echo "first_picture: feh is not installed (apt install feh)" >&2; exit 2; }

start_xvfb 1920 1080

convert -size 6000x4000 "gradient:#30a0c0-#e08050" -attenuate 0.3 +noise Gaussian \
  "$work/PHOTO.JPG" 2>/dev/null
"$bin/make_pack" saver "$bin/LUMORA.BIN" "$work/PHOTO.SCR" color=000000 "$work/PHOTO.JPG"

# Both draw the middle of the screen: the saver from its top left (1620 x 1080),
# feh centred.
saver_ms=0 feh_ms=0 saver_kib=0 feh_kib=0 full_kib=0
for _ in $(seq "$rounds"); do
  read -r ms kib < <("$bin/first_paint" 960 540 "$work/PHOTO.SCR" /S)
  saver_ms=$((saver_ms + ms)) saver_kib=$((saver_kib > kib ? saver_kib : kib))
  read -r ms kib < <("$bin/first_paint" 960 540 feh -F --no-menus "$work/PHOTO.JPG")
  feh_ms=$((feh_ms + ms)) feh_kib=$((feh_kib > kib ? feh_kib : kib))
  kib=$("$bin/full_load" "$work/PHOTO.JPG" 1920 1080)
  full_kib=$((full_kib > kib ? full_kib : kib))
done
awk -v s="$saver_ms" -v f="$feh_ms" -v n="$rounds" -v sk="$saver_kib" -v fk="$feh_kib" \
  -v uk="$full_kib" 'BEGIN {
  printf "first picture, 6000 x 4000 JPEG on 1920 x 1080 (mean of %d): saver %.0f ms, feh %.0f ms, ratio %.2f (aim <= 0.5)\n",
    n, s / n, f / n, s / f
  printf "peak memory: saver %d KiB, loaded at full size %d KiB, ratio %.2f (aim <= 0.25); feh %d KiB\n",
    sk, uk, sk / uk, fk }'
