#!/usr/bin/env bash
# NAME.SCR --install and --uninstall on the idle hosts themselves, each in a
# home of its own, as an unprivileged desktop user:
#  1. the XScreenSaver daemon: the settings file gains the saver's line (and,
#     selected, the mode and selection) and nothing else; the running daemon,
#     which reads the file again at each activation, shows the saver; undone,
#     the file is as it was, byte for byte;
#  2. without it, on X11, and 5. on sway: the saver waits for idle time
#     itself: a valid login entry naming it by a plain link, its watcher
#     started now; the entry run as a desktop runs it starts the same watcher,
#     which shows the saver after a minute without input; undone, the watcher
#     has ended and the home is as it was;
#  3. an earlier version's login entry for an idle tool is taken out, and the
#     tool ended;
#  4. nothing tells the idle time: status 1, and why, and the home untouched;
#     a usage error: status 2.
# The saver's path holds a blank and a non-ASCII letter, as a user's may.
source "$(dirname "$0")/lib.sh"
start_xvfb 800 600
probe="$BIN/shot_probe"

chmod 755 "$WORK"
install -d -m 755 "$WORK/my savers"
"$BIN/make_pack" bmp "$WORK/A.BMP" 40 30 ff0000
saver="$WORK/my savers/Blüten.SCR"
make_saver "$saver" color=00996633 random-seconds=1 random-times=1 "$WORK/A.BMP"
chmod 755 "$saver"
quoted="'$saver' /S" # the saver's command line, as sh reads it

# new_home NAME: a fresh home of the user's; sets HOME_DIR.
new_home() {
  HOME_DIR="$WORK/$1"
  install -d -m 755 -o nobody -g nogroup "$HOME_DIR"
}

# saver_as_user [NAME=VALUE...] ARGUMENTS...: the saver run as the user in
# HOME_DIR, with the settings given, on the X server (or in sway's session
# with SESSION=sway_run); sets STATUS, its output in $WORK/out and $WORK/err.
SESSION=as_user
saver_as_user() {
  local settings=()
  while [[ $# -gt 0 && $1 == *=* ]]; do
    settings+=("$1")
    shift
  done
  STATUS=0
  "$SESSION" env HOME="$HOME_DIR" "${settings[@]}" "$saver" "$@" >"$WORK/out" 2>"$WORK/err" ||
    STATUS=$?
}

# expect_status N WHAT
expect_status() {
  [ "$STATUS" = "$1" ] || fail "$2: status $STATUS, not $1 ($(cat "$WORK/out" "$WORK/err"))"
}

# The user's live processes of a program, by its name: a tool that ended
# may stay a zombie a while where no one reaps orphans.
user_pids() { pgrep -u nobody -x -r R,S,D,T "$1" || true; }
none_of() { [ -z "$(user_pids "$1")" ]; }
# the_one NAME: sets TOOL_PID to the user's one process of that name.
the_one() {
  TOOL_PID=$(user_pids "$1")
  [ -n "$TOOL_PID" ] && [ "$(wc -w <<<"$TOOL_PID")" = 1 ]
}
# args_of PID: its command line, one argument a line.
args_of() { tr '\0' '\n' <"/proc/$1/cmdline"; }

saver_pid=""
link=""  # XScreenSaver runs the saver by its link
running() {
  saver_pid=$(pgrep -f "^($saver${link:+|$link}) /S\$" | head -1 || true)
  [ -n "$saver_pid" ]
}
gone() {
  local state
  state=$(ps -o stat= -p "$saver_pid" 2>/dev/null || true)
  [ -z "$state" ] || [ "${state:0:1}" = Z ]
}
# The show in its background colour over the whole screen, the picture in it.
whole() {
  screenshot "$WORK/shot.png"
  [ "$("$probe" "$WORK/shot.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 800 600" ] &&
    [ "$("$probe" "$WORK/shot.png" 336699 ff0000)" != none ]
}
# expect_shown HOW: the saver runs and shows.
expect_shown() {
  wait_until 10 "$1 did not start the saver" running
  wait_until 10 "the saver started by $1 does not show over the screen" whole
}
# end_saver: the saver the tool started, ended as a key would.
end_saver() {
  kill -TERM "$saver_pid"
  wait_until 5 "the saver did not end on SIGTERM" gone
}

# ---- 1. XScreenSaver ----
new_home xscreensaver
# As xscreensaver-settings writes it: the list's last entry ends it with \n.
cat >"$WORK/settings" <<'EOF'
# XScreenSaver Preferences File
# Written by xscreensaver-settings 6.06 for user on Thu Mar 14 09:12:44 2024.
# https://www.jwz.org/xscreensaver/

timeout:	0:30:00
cycle:		0:10:00
lock:		False
lockTimeout:	0:00:00
passwdTimeout:	0:00:30
visualID:	default
installColormap:    True
verbose:	False
splash:		False
splashDuration:	0:00:05
demoCommand:	xscreensaver-settings
nice:		10
fade:		False
unfade:		False
fadeSeconds:	0:00:03
ignoreUninstalledPrograms:False
dpmsEnabled:	False
dpmsQuickOff:	False
grabDesktopImages:   False
grabVideoFrames:     False
chooseRandomImages:  False
imageDirectory:	
mode:		random
selected:	-1

textMode:	date
textLiteral:	XScreenSaver
textFile:	
textProgram:	fortune
textURL:	https://planet.debian.org/rss20.xml

programs:								      \
				maze --root				    \n\
- GL: 				superquadrics --root			    \n\
  "Qix (solid)" 		qix --root --solid --segments 100	    \n\
-				noseguy --root				    \n\
				deco --root				    \n\
  GL: 				atlantis --root				    \n\
-				xmatrix --root				    \n\
  "Galaxy (fast)" 		galaxy --root --delay 5000		    \n


pointerHysteresis:	10
authWarningSlack:	20
EOF
install -m 644 -o nobody -g nogroup "$WORK/settings" "$HOME_DIR/.xscreensaver"
xs_home=$HOME_DIR

as_user HOME="$xs_home" xscreensaver --no-splash --verbose >"$WORK/daemon.log" 2>&1 &
CHILD_PIDS+=("$!")
daemon_up() { as_user HOME="$xs_home" xscreensaver-command -version >/dev/null 2>&1; }
wait_until 10 "the XScreenSaver daemon did not start" daemon_up

saver_as_user --install --select
expect_status 0 "--install --select with XScreenSaver running"
cmp -s "$WORK/settings" "$xs_home/.xscreensaver.lumora-backup" ||
  fail "the backup beside the settings file is not the file as it was"
# The list names the saver by a link without blanks: XScreenSaver's settings
# program breaks lines at blanks, quoted or not.
link=$(find "$xs_home/.config/lumora/savers" -type l)
[ "$(readlink "$link")" = "$saver" ] && [[ "$link" != *" "* ]] ||
  fail "the saver's link '$link' is not a plain name for it"
# What changed, blanks squeezed: the last entry now goes on to the saver's,
# the ninth, shown alone.
diff --unchanged-line-format= --old-line-format='-%L' --new-line-format='+%L' \
  "$WORK/settings" "$xs_home/.xscreensaver" | tr -s ' \t' ' ' >"$WORK/changed" || true
cat >"$WORK/expected" <<EOF
-mode: random
-selected: -1
+mode: one
+selected: 8
- "Galaxy (fast)" galaxy --root --delay 5000 \\n
+ "Galaxy (fast)" galaxy --root --delay 5000 \\n\\
+ "Blüten" $link /S \\n
EOF
diff -u "$WORK/expected" "$WORK/changed" >&2 || fail "the settings file changed otherwise"
echo "ok: XScreenSaver: the settings file gains the saver's line, selected, and nothing else"

as_user HOME="$xs_home" xscreensaver-command -activate >/dev/null
expect_shown "XScreenSaver, activated after --install,"
as_user HOME="$xs_home" xscreensaver-command -deactivate >/dev/null
wait_until 5 "the saver did not end when XScreenSaver deactivated" gone
! grep -Eiq "crash|abnormal|core dump" "$WORK/daemon.log" ||
  fail "the daemon reports trouble with the saver: $(grep -Ei "crash|abnormal|core" "$WORK/daemon.log")"
echo "ok: XScreenSaver: the running daemon shows the saver on activation"

saver_as_user --uninstall
expect_status 0 "--uninstall from XScreenSaver"
cmp "$WORK/settings" "$xs_home/.xscreensaver" ||
  fail "the settings file is not as it was after --uninstall"
saver_as_user --uninstall
expect_status 1 "--uninstall with nothing to undo"
grep -q "nothing to undo" "$WORK/err" || fail "--uninstall again does not say why it did nothing"
echo "ok: XScreenSaver: --uninstall gives the file back byte for byte; again, status 1"

as_user HOME="$xs_home" xscreensaver-command -exit >/dev/null
wait_until 10 "the XScreenSaver daemon did not end" none_of xscreensaver

# ---- 2. the saver waits for idle time itself, on X11 ----
new_home watcher
entry="$HOME_DIR/.config/autostart/lumora-saver.desktop"
find "$HOME_DIR" -printf '%p %m %s\n' | sort >"$WORK/home-before"
# watcher_runs: the user's one watcher of the saver, by its link; its pid in TOOL_PID.
watcher_runs() {
  TOOL_PID=$(pgrep -u nobody -r R,S,D,T -f -- "^$HOME_DIR/.config/lumora/savers/[0-9a-f]{8}-Bl__ten.SCR --when-idle " || true)
  [ -n "$TOOL_PID" ] && [ "$(wc -w <<<"$TOOL_PID")" = 1 ]
}
no_watcher() { [ -z "$(pgrep -u nobody -r R,S,D,T -f -- "--when-idle" || true)" ]; }
saver_as_user --install --idle-minutes 1
expect_status 0 "--install without XScreenSaver"
grep -q "now starts after 1 minute without use: from now on" "$WORK/out" ||
  fail "--install says: $(cat "$WORK/out")"
desktop-file-validate "$entry" >&2 || fail "the login entry is not valid: $(cat "$entry")"
link=$(find "$HOME_DIR/.config/lumora/savers" -type l)
[ "$(readlink "$link")" = "$saver" ] && [[ "$link" =~ ^[A-Za-z0-9/._-]+$ ]] ||
  fail "the saver's link '$link' is not a plain name for it"
grep -qx "Exec=$link --when-idle 1" "$entry" || fail "the login entry runs another command: $(cat "$entry")"
wait_until 10 "--install did not start the watcher" watcher_runs
printf '%s\n' "$link" --when-idle 1 >"$WORK/expected"
args_of "$TOOL_PID" | diff -u "$WORK/expected" - >&2 || fail "the watcher runs another command"
echo "ok: the watcher: a valid login entry naming the saver by a plain link, the watcher started"

# The entry run as a desktop runs it, once the first watcher is gone.
kill -TERM "$TOOL_PID"
wait_until 5 "the first watcher did not end" no_watcher
as_user HOME="$HOME_DIR" gio launch "$entry" >"$WORK/gio.log" 2>&1 ||
  fail "gio launch did not run the login entry: $(cat "$WORK/gio.log")"
wait_until 10 "the login entry, launched, did not start the watcher" watcher_runs
args_of "$TOOL_PID" | diff -u "$WORK/expected" - >&2 || fail "the login entry runs another command"
xdotool mousemove 10 10 mousemove 20 20 # input: the minute starts now
started=$SECONDS
CHILD_PIDS+=("$TOOL_PID")
# A minute without input: the show, over the whole screen; a key ends it.
wait_until 90 "the watcher did not start the saver after a minute without input" running
[ $((SECONDS - started)) -ge 55 ] || fail "the saver showed after $((SECONDS - started)) s, before a minute"
expect_shown "the watcher"
xdotool key Escape
wait_until 5 "a key did not end the show" gone
kill -0 "$TOOL_PID" || fail "the watcher ended with the show"
echo "ok: the login entry, launched as a desktop does, starts the watcher; the saver shows after a minute"

saver_as_user --uninstall
expect_status 0 "--uninstall from the watcher"
grep -q "no longer waits for idle time" "$WORK/out" || fail "--uninstall says: $(cat "$WORK/out")"
wait_until 5 "the watcher still runs after --uninstall" no_watcher
# (gio keeps a cache of its own)
find "$HOME_DIR" -path "$HOME_DIR/.cache" -prune -o -printf '%p %m %s\n' | sort |
  diff -u "$WORK/home-before" - >&2 || fail "--uninstall did not leave the home as it was"
echo "ok: the watcher: --uninstall ends it and leaves the home as it was"

# ---- 3. an earlier version's login entry for an idle tool: taken out ----
new_home earlier
install -d -m 755 -o nobody -g nogroup "$HOME_DIR/.config" "$HOME_DIR/.config/autostart" "$HOME_DIR/.config/lumora"
printf '[Desktop Entry]\nType=Application\nName=Lumora screen saver\nExec=xautolock -time 5 -locker "%s"\n' \
  "$quoted" >"$WORK/old-entry"
install -m 644 -o nobody -g nogroup "$WORK/old-entry" "$HOME_DIR/.config/autostart/lumora-saver.desktop"
printf 'saver=%s\nhost=xautolock\n' "$saver" >"$WORK/old-record"
install -m 644 -o nobody -g nogroup "$WORK/old-record" "$HOME_DIR/.config/lumora/screen-saver-use"
# The tool that entry started, as its processes name it.
# (one process that takes any arguments and waits, its output not the test's)
as_user bash -c 'exec -a xautolock python3 -c "import time; time.sleep(600)" "$@"' _ -time 5 \
  -locker "$quoted" >/dev/null 2>&1 &
CHILD_PIDS+=("$!")
old_tool() { [ -n "$(pgrep -u nobody -r R,S,D,T -f -- "^xautolock -c .* -time 5 -locker" || true)" ]; }
wait_until 5 "the stand-in xautolock did not start" old_tool
saver_as_user --uninstall
expect_status 0 "--uninstall of an earlier version's entry"
[ ! -e "$HOME_DIR/.config/autostart" ] && [ ! -e "$HOME_DIR/.config/lumora" ] ||
  fail "--uninstall left $(find "$HOME_DIR/.config")"
wait_until 5 "--uninstall did not end the earlier idle tool" eval '! old_tool'
echo "ok: an earlier version's xautolock entry: --uninstall takes it out and ends the tool"

# ---- 4. nothing tells the idle time, and a usage error ----
new_home bare
find "$HOME_DIR" -printf '%p %m %s\n' | sort >"$WORK/home-before"
# A Wayland session whose compositor is gone: no idle time to wait for.
saver_as_user WAYLAND_DISPLAY=wayland-9 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent --install
expect_status 1 "--install where nothing tells the idle time"
grep -q "does not tell programs when it is idle" "$WORK/err" || fail "--install does not say why: $(cat "$WORK/err")"
saver_as_user --install --bogus
expect_status 2 "--install --bogus"
grep -q "usage:" "$WORK/err" || fail "a usage error does not show the usage"
find "$HOME_DIR" -printf '%p %m %s\n' | sort | diff -u "$WORK/home-before" - >&2 ||
  fail "the home changed though nothing was registered"
echo "ok: nothing tells the idle time: status 1, and why; a usage error: status 2; home untouched"

# ---- 5. the watcher on a Wayland desktop ----
start_sway 800x600
SESSION=sway_run
new_home sway
entry="$HOME_DIR/.config/autostart/lumora-saver.desktop"
find "$HOME_DIR" -printf '%p %m %s\n' | sort >"$WORK/home-before"
saver_as_user XDG_CURRENT_DESKTOP=sway --install --idle-minutes 1
expect_status 0 "--install on sway"
desktop-file-validate "$entry" >&2 || fail "the login entry is not valid: $(cat "$entry")"
link=$(find "$HOME_DIR/.config/lumora/savers" -type l)
# sway starts no login entries: the command comes along.
grep -qx "exec $link --when-idle 1" "$WORK/out" || fail "--install on sway does not give the line for sway's config: $(cat "$WORK/out")"
wait_until 10 "--install did not start the watcher on sway" watcher_runs
grep -qz "^WAYLAND_DISPLAY=" "/proc/$TOOL_PID/environ" || fail "the watcher is not in sway's session"
echo "ok: sway: a valid login entry, the watcher started in sway's session, the command to start it by"
saver_as_user --uninstall
expect_status 0 "--uninstall on sway"
wait_until 5 "the watcher still runs after --uninstall" no_watcher
find "$HOME_DIR" -printf '%p %m %s\n' | sort | diff -u "$WORK/home-before" - >&2 ||
  fail "--uninstall did not leave the home as it was"
echo "ok: sway: --uninstall ends the watcher and leaves the home as it was"

echo "PASS saver_install"
