#!/usr/bin/env bash
# The stub file is exactly as long as the offset at which savers keep their pack.
set -euo pipefail
size=$(stat -c %s "$BIN/LUMORA.BIN")
[ "$size" -eq "$PACK_OFFSET" ] || { echo "FAIL: LUMORA.BIN is $size bytes, not $PACK_OFFSET" >&2; exit 1; }
[ "$PACK_OFFSET" -eq 275968 ] || { echo "FAIL: PackOffset moved to $PACK_OFFSET" >&2; exit 1; }
[ -x "$BIN/LUMORA.BIN" ] || { echo "FAIL: LUMORA.BIN is not executable" >&2; exit 1; }
echo "LUMORA.BIN is $size bytes"
