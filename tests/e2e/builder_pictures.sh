#!/usr/bin/env bash
# The real builder binary decodes JPEG and bitmap pictures, whatever the case of
# their names: the picture formats are registered by its own start-up.
source "$(dirname "$0")/lib.sh"

"$BIN/make_pack" jpg "$WORK/dog.jpg" 40 30 336699
cp "$WORK/dog.jpg" "$WORK/CAT.JPG"
cp "$WORK/dog.jpg" "$WORK/Owl.Jpeg"
"$BIN/make_pack" bmp "$WORK/FOX.BMP" 20 10 ff0000

for name in dog.jpg CAT.JPG Owl.Jpeg; do
  out=$("$BIN/lumora" --check-picture "$WORK/$name" 2>"$WORK/err") || fail "lumora could not load $name"
  [ "$out" = "$WORK/$name: 40 x 30 pixels, JPEG" ] || fail "unexpected answer for $name: $out"
done
out=$("$BIN/lumora" --check-picture "$WORK/FOX.BMP" 2>"$WORK/err") || fail "lumora could not load FOX.BMP"
[ "$out" = "$WORK/FOX.BMP: 20 x 10 pixels, bitmap" ] || fail "unexpected answer for FOX.BMP: $out"
echo "ok: the builder decodes JPEG (.jpg, .JPG, .Jpeg) and bitmaps"

head -c 200 "$WORK/dog.jpg" >"$WORK/cut.jpg"
status=0
"$BIN/lumora" --check-picture "$WORK/cut.jpg" >/dev/null 2>"$WORK/err" || status=$?
[ "$status" -eq 1 ] || fail "a cut JPEG gave status $status"
grep -q "cut.jpg" "$WORK/err" || fail "the error does not name the picture"
: >"$WORK/err"
echo "ok: a damaged picture is reported with status 1"
