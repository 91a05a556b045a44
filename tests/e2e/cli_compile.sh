#!/usr/bin/env bash
# lumora on the command line, with no display at all: --compile writes the
# saver the Compile button writes and prints where it is, or prints the
# button's message on standard error with a non-zero status and leaves an
# earlier saver as it was; --help and --version; other arguments refused.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# cli STATUS COMMAND...: runs it, sets OUT and ERR, fails unless it ended with STATUS.
cli() {
  local expected=$1 status=0
  shift
  "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
  [ "$status" -eq "$expected" ] || fail "'$*' ended with status $status, not $expected"
}

# expect WHAT ACTUAL WANTED
expect() {
  [ "$2" = "$3" ] || fail "$1: got '$2', wanted '$3'"
}

# project FOLDER NAME... : a project folder whose pictures are the names given that exist.
project() {
  mkdir -p "$1"
  "$BIN/make_pack" bmp "$1/A.BMP" 40 30 ff0000
  "$BIN/make_pack" jpg "$1/B.JPG" 50 40 00ff00
  local folder=$1
  shift
  "$BIN/make_pack" project "$folder/HOLIDAY.SSJ" "$@"
}

# ---- success, from another folder and with a relative path ----
project "$WORK/Holiday" A.BMP B.JPG A.BMP
cd "$WORK"
cli 0 "$BIN/lumora" --compile Holiday/HOLIDAY.SSJ
expect "the path printed" "$OUT" "$WORK/Holiday/HOLIDAY.SCR"
expect "standard error" "$ERR" ""
saver="$WORK/Holiday/HOLIDAY.SCR"
[ -x "$saver" ] || fail "the saver is not runnable"
cmp -s -n "$PACK_OFFSET" "$BIN/LUMORA.BIN" "$saver" || fail "the saver does not start with LUMORA.BIN"
expected_size=$((PACK_OFFSET + 235 + $(stat -c %s Holiday/A.BMP) + $(stat -c %s Holiday/B.JPG)))
expect "the saver's size (stub, record, each picture once)" "$(stat -c %s "$saver")" "$expected_size"
expect "files left beside it" "$(ls Holiday | tr '\n' ' ')" "A.BMP B.JPG HOLIDAY.SCR HOLIDAY.SSJ "
[ "$(pwd)" = "$WORK" ] || fail "the compile changed the caller's folder"
echo "ok: --compile writes NAME.SCR beside the project and prints its path"

# ---- failures: the message, the status, an earlier saver untouched ----
echo "an earlier saver" >"$WORK/keep"
project "$WORK/Missing" A.BMP GONE.JPG
cp "$WORK/keep" "$WORK/Missing/HOLIDAY.SCR"
cli 1 "$BIN/lumora" --compile "$WORK/Missing/HOLIDAY.SSJ"
expect "a missing picture" "$ERR" "lumora: The graphic GONE.JPG was not found."
expect "standard output" "$OUT" ""
cmp -s "$WORK/keep" "$WORK/Missing/HOLIDAY.SCR" || fail "a failed compile changed the earlier saver"
echo "ok: a missing picture"

mkdir "$WORK/alone"
cp "$BIN/lumora" "$WORK/alone/"
cli 1 "$WORK/alone/lumora" --compile "$WORK/Holiday/HOLIDAY.SSJ"
expect "a missing stub" "$ERR" "lumora: The file $WORK/alone/LUMORA.BIN was not found."
echo "ok: a missing LUMORA.BIN"

project "$WORK/Short" A.BMP
head -c 100 "$WORK/Short/HOLIDAY.SSJ" >"$WORK/Short/CUT.SSJ"
cli 1 "$BIN/lumora" --compile "$WORK/Short/CUT.SSJ"
expect "a short project file" "$ERR" \
  "lumora: The project file $WORK/Short/CUT.SSJ is damaged: it has 100 bytes, where a project file has 235."
[ ! -e "$WORK/Short/CUT.SCR" ] || fail "a short project file made a saver"
cli 1 "$BIN/lumora" --compile "$WORK/Short/NONE.SSJ"
expect "no project file" "$ERR" \
  "lumora: File not found: the project file $WORK/Short/NONE.SSJ cannot be read"
echo "ok: a project file too short, or none"

# A project folder made by someone else: a picture that leads out of it is not taken.
project "$WORK/Foreign" A.BMP SECRET.JPG
ln -s /etc/passwd "$WORK/Foreign/SECRET.JPG"
listing=$(ls "$WORK/Foreign")
cli 1 "$BIN/lumora" --compile "$WORK/Foreign/HOLIDAY.SSJ"
expect "a link out of the folder" "$ERR" \
  "lumora: The graphic SECRET.JPG was not found: it leads to /etc/passwd, outside the project folder."
expect "what the folder holds" "$(ls "$WORK/Foreign")" "$listing"
echo "ok: a picture that leads out of the project folder is refused, nothing written"

# A compile ended by a signal halfway (strace sends it as the compile writes
# its tenth block) leaves no file behind and the earlier saver as it was.
project "$WORK/Stopped" A.BMP B.JPG
"$BIN/make_pack" bmp "$WORK/Stopped/BIG.BMP" 1000 1000 336699
"$BIN/make_pack" project "$WORK/Stopped/HOLIDAY.SSJ" A.BMP BIG.BMP B.JPG
cp "$WORK/keep" "$WORK/Stopped/HOLIDAY.SCR"
listing=$(ls "$WORK/Stopped")
for signal in TERM INT KILL; do
  status=0
  strace -f -qq -o /dev/null -e trace=write -e inject=write:signal=$signal:when=10 \
    "$BIN/lumora" --compile "$WORK/Stopped/HOLIDAY.SSJ" >/dev/null 2>&1 || status=$?
  [ "$status" -gt 128 ] || fail "SIG$signal did not end the compile (status $status)"
  expect "what SIG$signal left" "$(ls "$WORK/Stopped")" "$listing"
  cmp -s "$WORK/keep" "$WORK/Stopped/HOLIDAY.SCR" || fail "SIG$signal changed the earlier saver"
done
echo "ok: a compile ended by SIGTERM, SIGINT or SIGKILL leaves nothing behind"

# Root may write anywhere: the folder is made unwritable for an ordinary user,
# who runs the compile.
project "$WORK/Locked" A.BMP
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$WORK" "$WORK/Locked"
  mkdir -m 755 "$WORK/prog"
  cp "$BIN/lumora" "$BIN/LUMORA.BIN" "$WORK/prog/"
  cli 1 setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$WORK/prog/lumora" --compile "$WORK/Locked/HOLIDAY.SSJ"
else
  chmod 555 "$WORK/Locked"
  cli 1 "$BIN/lumora" --compile "$WORK/Locked/HOLIDAY.SSJ"
  chmod 755 "$WORK/Locked"
fi
expect "an unwritable folder" "$ERR" \
  "lumora: The screen saver HOLIDAY.SCR could not be written: File access denied: the file $WORK/Locked/HOLIDAY.SSC cannot be written (you may not write in the folder $WORK/Locked)"
expect "what the folder holds" "$(ls "$WORK/Locked" | tr '\n' ' ')" "A.BMP B.JPG HOLIDAY.SSJ "
echo "ok: an unwritable folder"

# ---- usage ----
cli 0 "$BIN/lumora" --help
expect "--help" "$(head -1 <<<"$OUT")" "Usage: lumora [OPTION]"
grep -q -- "--compile PROJECT.SSJ" <<<"$OUT" || fail "--help does not show --compile"
cli 0 "$BIN/lumora" --version
expect "--version" "$OUT" "lumora 1.1.0"
for arguments in "--frobnicate" "-x" "HOLIDAY.SSJ" "--compile" "--compile A.SSJ B.SSJ" "--help extra"; do
  # shellcheck disable=SC2086
  cli 2 "$BIN/lumora" $arguments
  expect "usage after '$arguments'" "$(sed -n 2p <<<"$ERR")" "Usage: lumora [OPTION]"
done
cli 2 "$BIN/lumora" --frobnicate
expect "an unknown option" "$(head -1 <<<"$ERR")" "lumora: unknown option '--frobnicate'"
cli 2 "$BIN/lumora" --help extra
expect "--help with more" "$(head -1 <<<"$ERR")" "lumora: --help takes no argument"
echo "ok: --help, --version, and anything else refused with usage and status 2"
