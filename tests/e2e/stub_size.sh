#!/usr/bin/env bash
# The stub file is exactly as long as the offset at which savers keep their pack,
# a whole number of 4 KiB blocks, and needs no library beyond libc and the X
# client libraries every X11 desktop has.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
size=$(stat -c %s "$BIN/LUMORA.BIN")
[ "$size" -eq "$PACK_OFFSET" ] || fail "LUMORA.BIN is $size bytes, not $PACK_OFFSET"
[ $((PACK_OFFSET % 4096)) -eq 0 ] || fail "PackOffset $PACK_OFFSET is not a multiple of 4 KiB"
[ -x "$BIN/LUMORA.BIN" ] || fail "LUMORA.BIN is not executable"
echo "ok: LUMORA.BIN is $size bytes"

# libc with its loader and maths, then the X client libraries.
allowed="libc.so.6 ld-linux-x86-64.so.2 ld-linux-aarch64.so.1 libm.so.6 libX11.so.6 libXext.so.6 libXfixes.so.3 libXrandr.so.2 libXinerama.so.1"
needed=$(readelf -d "$BIN/LUMORA.BIN" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf lists no needed library: $(readelf -d "$BIN/LUMORA.BIN" | head -5)"
for library in $needed; do
  case " $allowed " in
    *" $library "*) ;;
    *) fail "LUMORA.BIN needs $library, which is not on every X11 desktop" ;;
  esac
done
echo "ok: LUMORA.BIN needs only" $needed
