#!/usr/bin/env bash
# The compiler against cat: a project of ten pictures totalling about 100 MB is
# compiled, and the same stub and pictures are concatenated with cat in the same
# run. Then the peak memory of a 10 MB project against the 100 MB one: nothing is
# held whole, so it must barely grow.
#   bench/compile.sh [BUILD_DIR]    (default: build)
source "$(dirname "$0")/lib.sh" "$@"
export QT_QPA_PLATFORM=offscreen

# make_project FOLDER MB: ten distinct pictures of MB/10 megabytes each.
make_project() {
  mkdir -p "$1"
  local names=()
  for i in 0 1 2 3 4 5 6 7 8 9; do
    # A bitmap's signature, then noise: the compiler takes only pictures.
    { printf BM; head -c $(($2 * 1024 * 1024 / 10 - 2)) /dev/urandom; } >"$1/PIC$i.BMP"
    names+=("PIC$i.BMP")
  done
  "$bin/make_pack" project "$1/SHOW.SSJ" "${names[@]}"
}
make_project "$work/big" 100
make_project "$work/small" 10

# seconds COMMAND...: how long it took.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}
min() { awk -v a="${1:-1e9}" -v b="$2" 'BEGIN { print (b < a ? b : a) }'; }
# The compile puts its output on the disk before it takes the saver's name, so
# the second reference syncs its output too.
cat_and_sync() {
  cat "$bin/LUMORA.BIN" "$work"/big/PIC*.BMP >"$work/cat.out"
  sync "$work/cat.out"
}

runs=3
best_compile="" best_cat="" best_cat_sync=""
for _ in $(seq "$runs"); do
  rm -f "$work/big/SHOW.SCR" "$work/cat.out"
  sync
  read -r compiled _ < <("$bin/compile" "$work/big" SHOW.SSJ)
  best_compile=$(min "$best_compile" "$compiled")
  rm -f "$work/cat.out"
  best_cat=$(min "$best_cat" "$(seconds sh -c "cat '$bin/LUMORA.BIN' '$work'/big/PIC*.BMP >'$work/cat.out'")")
  rm -f "$work/cat.out"
  best_cat_sync=$(min "$best_cat_sync" "$(seconds cat_and_sync)")
done
read -r _ small_kib < <("$bin/compile" "$work/small" SHOW.SSJ)
read -r _ big_kib < <("$bin/compile" "$work/big" SHOW.SSJ)
awk -v c="$best_compile" -v r="$best_cat" -v y="$best_cat_sync" -v s="$small_kib" -v b="$big_kib" 'BEGIN {
  printf "compile of 100 MB in ten pictures: %.3f s, cat %.3f s, ratio %.2f (aim <= 3)\n", c, r, c / r
  printf "  against cat and sync of its output %.3f s: ratio %.2f\n", y, c / y
  printf "peak memory: 10 MB project %d KiB, 100 MB project %d KiB, growth %d KiB (aim < 8192)\n", s, b, b - s
}'
