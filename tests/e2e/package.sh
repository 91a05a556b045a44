#!/usr/bin/env bash
# The Debian package: the builder with LUMORA.BIN and LUMORA.HLP in one folder,
# lumora on the PATH, a valid desktop entry, the icon and the manual pages; its
# dependencies. Extracted into a scratch root, its lumora --compile writes the
# same saver, byte for byte, as the builder of the build tree, and that runs.
source "$(dirname "$0")/lib.sh"
build=$(dirname "$BIN")

cpack --config "$build/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -20 "$WORK/cpack.log")"
deb=$(ls "$WORK"/pkg/lumora_*.deb)
echo "ok: built $(basename "$deb")"

dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//; s|^\./|/|' >"$WORK/contents"
for path in /usr/lib/lumora/lumora /usr/lib/lumora/LUMORA.BIN /usr/lib/lumora/LUMORA.HLP \
  "/usr/bin/lumora -> ../lib/lumora/lumora" /usr/share/applications/lumora.desktop \
  /usr/share/icons/hicolor/scalable/apps/lumora.svg /usr/share/man/man1/lumora.1.gz \
  /usr/share/man/man1/lumora-saver.1.gz /usr/share/doc/lumora/copyright; do
  grep -qxF "$path" "$WORK/contents" || fail "the package lacks $path: $(cat "$WORK/contents")"
done
echo "ok: the three files in /usr/lib/lumora, the link on the PATH, desktop entry, icon, manual pages"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-wayland libjpeg62-turbo libx11-6 libc6; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
echo "ok: depends on $depends"

dpkg-deb -x "$deb" "$WORK/root"
desktop-file-validate "$WORK/root/usr/share/applications/lumora.desktop" ||
  fail "the desktop entry is not valid"
for page in lumora lumora-saver; do
  warnings=$(MANWIDTH=80 man --warnings -l "$WORK/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
cmp -s "$BIN/LUMORA.BIN" "$WORK/root/usr/lib/lumora/LUMORA.BIN" ||
  fail "the packaged LUMORA.BIN differs from the built one (stripped again?)"
echo "ok: the desktop entry validates, the manual pages render, LUMORA.BIN as built"

# The same project compiled by the packaged lumora (through its link on the PATH)
# and by the build tree's.
for copy in packaged built; do
  mkdir "$WORK/$copy"
  "$BIN/make_pack" bmp "$WORK/$copy/A.BMP" 40 30 ff0000
  "$BIN/make_pack" jpg "$WORK/$copy/B.JPG" 64 48 0000ff
  "$BIN/make_pack" project "$WORK/$copy/TRIP.SSJ" color=00996633 A.BMP B.JPG
done
(
  unset DISPLAY QT_QPA_PLATFORM
  PATH="$WORK/root/usr/bin:$PATH" lumora --compile "$WORK/packaged/TRIP.SSJ"
) >"$WORK/out" 2>"$WORK/err" || fail "the packaged lumora --compile failed"
[ "$(cat "$WORK/out")" = "$WORK/packaged/TRIP.SCR" ] || fail "it printed $(cat "$WORK/out")"
"$BIN/lumora" --compile "$WORK/built/TRIP.SSJ" >/dev/null 2>"$WORK/err" ||
  fail "the built lumora --compile failed"
cmp "$WORK/packaged/TRIP.SCR" "$WORK/built/TRIP.SCR" >&2 ||
  fail "the packaged builder wrote another saver than the built one"
echo "ok: the packaged lumora --compile writes the same saver as the built one"

start_xvfb 640 480
"$WORK/packaged/TRIP.SCR" /S 2>"$WORK/err" &
pid=$!
CHILD_PIDS+=("$pid")
wait_for_window SSForm >/dev/null
shows() {
  screenshot "$WORK/shot.png"
  [ "$(pixel "$WORK/shot.png" 639 479)" = "51,102,153" ]
}
wait_until 10 "the saver does not show its background" shows
kill -TERM "$pid"
wait_for_exit "$pid" 5
[ "$EXIT_STATUS" -eq 0 ] || fail "the saver ended with status $EXIT_STATUS"
echo "ok: the saver it wrote runs"
