#!/usr/bin/env bash
# The screen locker xsecurelock with the saver as its XSECURELOCK_SAVER: it
# starts it as "NAME.SCR -root" with its own window in XSCREENSAVER_WINDOW, and
# the show must go there, over the whole screen under the lock, not onto the
# root window hidden below; ending the locker ends the saver. The locker runs
# as an unprivileged user, as a desktop user starts it.
source "$(dirname "$0")/lib.sh"
start_xvfb 800 600
probe="$BIN/shot_probe"

chmod 755 "$WORK"
"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/L.SCR" color=00996633 random-seconds=1 random-times=1 "$WORK/A.BMP"
chmod 755 "$WORK/L.SCR"
install -d -m 755 -o nobody -g nogroup "$WORK/home"

as_user XSECURELOCK_SAVER="$WORK/L.SCR" xsecurelock >"$WORK/locker.log" 2>&1 &
CHILD_PIDS+=("$!")
locker=""
locked() {
  locker=$(pgrep -P "${CHILD_PIDS[-1]}" -x xsecurelock || true)
  [ -n "$locker" ]
}
wait_until 10 "xsecurelock did not start: $(cat "$WORK/locker.log")" locked
CHILD_PIDS+=("$locker")

saver_pid=""
running() {
  saver_pid=$(pgrep -f "^$WORK/L.SCR -root" | head -1 || true)
  [ -n "$saver_pid" ]
}
wait_until 10 "xsecurelock did not start the saver: $(tail -3 "$WORK/locker.log")" running
grep -qz "^XSCREENSAVER_WINDOW=" "/proc/$saver_pid/environ" ||
  fail "xsecurelock started the saver without XSCREENSAVER_WINDOW"
whole() {
  screenshot "$WORK/shot.png"
  [ "$("$probe" "$WORK/shot.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 800 600" ] &&
    [ "$("$probe" "$WORK/shot.png" 336699 ff0000)" != none ]
}
wait_until 10 "the show is not seen over the screen under the lock" whole
echo "ok: locked, xsecurelock runs the saver, which shows its pictures over the whole screen"

kill -TERM "$locker"
gone() {
  local state
  state=$(ps -o stat= -p "$saver_pid" 2>/dev/null || true)
  [ -z "$state" ] || [ "${state:0:1}" = Z ]
}
wait_until 5 "the saver did not end with the locker" gone
! grep -Eiq "crash|abnormal|core dump" "$WORK/locker.log" ||
  fail "the locker reports trouble with the saver: $(cat "$WORK/locker.log")"
echo "ok: the locker ended, and the saver with it"
