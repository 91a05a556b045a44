#!/usr/bin/env bash
# The real XScreenSaver daemon with the saver among its display programs, as
# "NAME.SCR /S" and as "NAME.SCR -root" (which the daemon passes on as
# "--root"): on activation it draws the show into the daemon's window over the
# whole screen, and on deactivation it is ended (SIGTERM) and goes. The daemon
# refuses to run display programs as root, so it runs as an unprivileged user here.
source "$(dirname "$0")/lib.sh"
start_xvfb 800 600
probe="$BIN/shot_probe"

chmod 755 "$WORK"
"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
# One colour for each line, so neither is taken for what the other left on the screen.
make_saver "$WORK/H.SCR" color=00996633 random-seconds=1 random-times=1 "$WORK/A.BMP"
make_saver "$WORK/R.SCR" color=00669933 random-seconds=1 random-times=1 "$WORK/A.BMP"
chmod 755 "$WORK/H.SCR" "$WORK/R.SCR"
mkdir -p "$WORK/home"
printf '%s\n' "timeout: 0:30:00" "lock: False" "splash: False" "fade: False" "unfade: False" \
  "mode: one" "selected: 0" "programs: $WORK/H.SCR /S \\n\\" "  $WORK/R.SCR -root \\n\\" "" \
  >"$WORK/home/.xscreensaver"
chown -R nobody:nogroup "$WORK/home"

as_user xscreensaver --no-splash --verbose >"$WORK/daemon.log" 2>&1 &
CHILD_PIDS+=("$!")
# The daemon answers commands once it has started.
daemon_up() {
  as_user xscreensaver-command -version >/dev/null 2>&1
}
wait_until 10 "the XScreenSaver daemon did not start" daemon_up

# The program the daemon runs now, its process and the colour of its background.
program="" colour="" saver_pid=""
running() {
  saver_pid=$(pgrep -f "^$program " | head -1 || true)
  [ -n "$saver_pid" ]
}
whole() {
  screenshot "$WORK/shot.png"
  [ "$("$probe" "$WORK/shot.png" 000000 "$colour" | cut -d' ' -f1-4)" = "0 0 800 600" ] &&
    [ "$("$probe" "$WORK/shot.png" "$colour" ff0000)" != none ]
}
gone() {
  local state
  state=$(ps -o stat= -p "$saver_pid" 2>/dev/null || true)
  [ -z "$state" ] || [ "${state:0:1}" = Z ]
}

# show_program N FILE RRGGBB: the daemon runs its Nth program, FILE, whose show in
# that background colour fills the screen; deactivated, the saver ends.
show_program() {
  program=$2 colour=$3
  as_user xscreensaver-command -select "$1" >/dev/null
  wait_until 10 "the daemon did not start $program: $(tail -3 "$WORK/daemon.log")" running
  local line
  line=$(tr '\0' ' ' <"/proc/$saver_pid/cmdline" 2>/dev/null || true)
  line=${line% }
  [ -n "$line" ] || fail "$program ended at once: $(tail -3 "$WORK/daemon.log")"
  wait_until 10 "'$line' does not show in the daemon's window over the screen" whole
  echo "ok: activated, XScreenSaver runs '$line', which shows its pictures over the whole screen"

  as_user xscreensaver-command -deactivate >/dev/null
  wait_until 5 "'$line' did not end when XScreenSaver deactivated" gone
  ! grep -Eiq "crash|abnormal|core dump" "$WORK/daemon.log" ||
    fail "the daemon reports trouble with the saver: $(grep -Ei "crash|abnormal|core" "$WORK/daemon.log")"
  echo "ok: deactivated, '$line' ended as the daemon asked"
}

show_program 1 "$WORK/H.SCR" 336699
show_program 2 "$WORK/R.SCR" 339966
