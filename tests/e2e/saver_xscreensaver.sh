#!/usr/bin/env bash
# The real XScreenSaver daemon with the saver as its one display program: on
# activation it draws the show into the daemon's window over the whole screen,
# and on deactivation it is ended (SIGTERM) and goes. The daemon refuses to run
# display programs as root, so it runs as an unprivileged user here.
source "$(dirname "$0")/lib.sh"
start_xvfb 800 600
probe="$BIN/shot_probe"
user=nobody group=nogroup

chmod 755 "$WORK"
"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
make_saver "$WORK/H.SCR" color=00996633 random-seconds=1 random-times=1 "$WORK/A.BMP"
chmod 755 "$WORK/H.SCR"
mkdir -p "$WORK/home"
printf '%s\n' "timeout: 0:30:00" "lock: False" "splash: False" "fade: False" "unfade: False" \
  "mode: one" "selected: 0" "programs: $WORK/H.SCR /S \\n\\" "" >"$WORK/home/.xscreensaver"
chown -R "$user:$group" "$WORK/home"

# as_user COMMAND...: run as the unprivileged user with a plain environment.
as_user() {
  env -i DISPLAY="$DISPLAY" HOME="$WORK/home" PATH=/usr/bin:/bin \
    setpriv --reuid="$user" --regid="$group" --clear-groups "$@"
}

as_user xscreensaver --no-splash --verbose >"$WORK/daemon.log" 2>&1 &
CHILD_PIDS+=("$!")
# The daemon answers commands once it has started.
daemon_up() {
  as_user xscreensaver-command -version >/dev/null 2>&1
}
wait_until 10 "the XScreenSaver daemon did not start" daemon_up
as_user xscreensaver-command -activate >/dev/null

saver_pid=""
running() {
  saver_pid=$(pgrep -f "^$WORK/H.SCR /S" | head -1 || true)
  [ -n "$saver_pid" ]
}
wait_until 10 "the daemon did not start the saver: $(tail -3 "$WORK/daemon.log")" running
whole() {
  screenshot "$WORK/shot.png"
  [ "$("$probe" "$WORK/shot.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 800 600" ] &&
    [ "$("$probe" "$WORK/shot.png" 336699 ff0000)" != none ]
}
wait_until 10 "the saver does not show in the daemon's window over the screen" whole
echo "ok: activated, XScreenSaver runs the saver, which shows its pictures over the whole screen"

as_user xscreensaver-command -deactivate >/dev/null
gone() {
  local state
  state=$(ps -o stat= -p "$saver_pid" 2>/dev/null || true)
  [ -z "$state" ] || [ "${state:0:1}" = Z ]
}
wait_until 5 "the saver did not end when XScreenSaver deactivated" gone
! grep -Eiq "crash|abnormal|core dump" "$WORK/daemon.log" ||
  fail "the daemon reports trouble with the saver: $(grep -Ei "crash|abnormal|core" "$WORK/daemon.log")"
echo "ok: deactivated, the saver ended as the daemon asked"
