#!/usr/bin/env bash
# NAME.SCR --install and --uninstall on the idle hosts themselves, each in a
# home of its own, as an unprivileged desktop user:
#  1. the XScreenSaver daemon: the settings file gains the saver's line (and,
#     selected, the mode and selection) and nothing else; the running daemon,
#     which reads the file again at each activation, shows the saver; undone,
#     the file is as it was, byte for byte;
#  2. xss-lock, 3. xautolock, 5. swayidle: a valid login entry, the tool
#     started now with the saver as its command, and the saver shown when the
#     tool starts it; the entry run as a desktop runs it starts the same tool;
#     undone, entry and tool are gone;
#  4. nothing to register with: status 1, the package to install named, and
#     the home untouched; a usage error: status 2.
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

# ---- 2. xss-lock, on the X server's own idle timer ----
new_home xss-lock
entry="$HOME_DIR/.config/autostart/lumora-saver.desktop"
saver_as_user --install --idle-minutes 1
expect_status 0 "--install with xss-lock"
desktop-file-validate "$entry" >&2 || fail "the login entry is not valid: $(cat "$entry")"
wait_until 10 "--install did not start xss-lock" the_one xss-lock
first_xss_lock=$TOOL_PID
printf '%s\n' xss-lock -- "$saver" /S >"$WORK/expected"
args_of "$first_xss_lock" | diff -u "$WORK/expected" - >&2 || fail "xss-lock runs another command"
xset q | grep -Eq "timeout: +60 " ||
  fail "the X server's idle time is not 60 s: $(xset q | grep timeout)"
xset s activate
expect_shown "xss-lock"
end_saver
# Without logind, as here, xss-lock aborts once it has started the saver.
# The X server's saver is ended and its timer stopped for the cases to come.
xset s reset
xset s off
echo "ok: xss-lock: a valid login entry, xss-lock started, the saver shown as the X server's saver activates"

# The entry run as a desktop runs it, once the first xss-lock is gone.
kill -TERM "$first_xss_lock" 2>/dev/null || true
wait_until 5 "the first xss-lock did not end" none_of xss-lock
as_user HOME="$HOME_DIR" gio launch "$entry" >"$WORK/gio.log" 2>&1 ||
  fail "gio launch did not run the login entry: $(cat "$WORK/gio.log")"
wait_until 10 "the login entry, launched, did not start xss-lock" the_one xss-lock
args_of "$TOOL_PID" | diff -u "$WORK/expected" - >&2 ||
  fail "the login entry runs another xss-lock command"
echo "ok: xss-lock: the login entry, launched as a desktop does, starts the same xss-lock"

saver_as_user --uninstall
expect_status 0 "--uninstall from xss-lock"
[ ! -e "$entry" ] || fail "the login entry is still there after --uninstall"
wait_until 5 "xss-lock still runs after --uninstall" none_of xss-lock
echo "ok: xss-lock: --uninstall takes the entry away and ends xss-lock"

# xss-lock comes without xset: then it follows the X server's timer as it is.
install -d -m 755 "$WORK/no-xset"
ln -s /bin/sh /usr/bin/xss-lock "$WORK/no-xset/"
saver_as_user PATH="$WORK/no-xset" --install
expect_status 0 "--install with xss-lock but no xset"
wait_until 10 "--install did not start xss-lock where xset is missing" the_one xss-lock
saver_as_user PATH="$WORK/no-xset" --uninstall
expect_status 0 "--uninstall from xss-lock without xset"
wait_until 5 "xss-lock still runs after --uninstall" none_of xss-lock
echo "ok: xss-lock: started where xset is missing, too"

# ---- 3. xautolock: on a PATH without xss-lock ----
new_home xautolock
install -d -m 755 "$WORK/tools"
ln -s /bin/sh /usr/bin/xautolock "$WORK/tools/"
entry="$HOME_DIR/settings/autostart/lumora-saver.desktop"
saver_as_user PATH="$WORK/tools" XDG_CONFIG_HOME="$HOME_DIR/settings" --install
expect_status 0 "--install with xautolock"
desktop-file-validate "$entry" >&2 || fail "the login entry is not valid: $(cat "$entry")"
wait_until 10 "--install did not start xautolock" the_one xautolock
printf '%s\n' xautolock -time 10 -locker "$quoted" >"$WORK/expected"
args_of "$TOOL_PID" | diff -u "$WORK/expected" - >&2 || fail "xautolock runs another command"
# A xautolock just started may not answer yet ("could not locate"): ask
# again until it has started the saver.
lock_now() {
  running || { as_user HOME="$HOME_DIR" xautolock -locknow >/dev/null 2>&1 || true; false; }
}
wait_until 20 "xautolock -locknow did not start the saver" lock_now
expect_shown "xautolock -locknow"
end_saver
echo "ok: xautolock: a valid login entry in \$XDG_CONFIG_HOME, xautolock started, the saver shown"
saver_as_user PATH="$WORK/tools" XDG_CONFIG_HOME="$HOME_DIR/settings" --uninstall
expect_status 0 "--uninstall from xautolock"
[ ! -e "$entry" ] || fail "the login entry is still there after --uninstall"
wait_until 5 "xautolock still runs after --uninstall" none_of xautolock
echo "ok: xautolock: --uninstall takes the entry away and ends xautolock"

# ---- 4. nothing to register with, and a usage error ----
new_home bare
install -d -m 755 "$WORK/empty"
find "$HOME_DIR" -printf '%p %m %s\n' | sort >"$WORK/home-before"
# SETTING PACKAGE: the saver told to install that package, on the desktop that setting makes.
while read -r setting package; do
  saver_as_user PATH="$WORK/empty" "$setting" --install
  expect_status 1 "--install with nothing to register with ($setting)"
  grep -q "Install .*$package" "$WORK/err" || fail "--install ($setting) does not name $package"
done <<'TABLE'
XDG_SESSION_TYPE=x11 xss-lock
WAYLAND_DISPLAY=wayland-9 swayidle
TABLE
saver_as_user --install --bogus
expect_status 2 "--install --bogus"
grep -q "usage:" "$WORK/err" || fail "a usage error does not show the usage"
find "$HOME_DIR" -printf '%p %m %s\n' | sort | diff -u "$WORK/home-before" - >&2 ||
  fail "the home changed though nothing was registered"
echo "ok: nothing to register with: status 1, the package named; a usage error: status 2; home untouched"

# ---- 5. swayidle, on a Wayland desktop ----
start_sway 800x600
SESSION=sway_run
new_home swayidle
entry="$HOME_DIR/.config/autostart/lumora-saver.desktop"
saver_as_user --install --idle-minutes 1
expect_status 0 "--install with swayidle"
desktop-file-validate "$entry" >&2 || fail "the login entry is not valid: $(cat "$entry")"
wait_until 10 "--install did not start swayidle" the_one swayidle
printf '%s\n' swayidle timeout 60 "$quoted" >"$WORK/expected"
args_of "$TOOL_PID" | diff -u "$WORK/expected" - >&2 || fail "swayidle runs another command"
# Its timeout command run as swayidle runs it, without waiting a minute.
sway_start sh -c "$(args_of "$TOOL_PID" | sed -n 4p)"
covers() {
  output_shot HEADLESS-1 "$WORK/shot.png" &&
    [ "$("$probe" "$WORK/shot.png" 000000 336699 | cut -d' ' -f1-4)" = "0 0 800 600" ] &&
    [ "$("$probe" "$WORK/shot.png" 336699 ff0000)" != none ]
}
wait_until 10 "swayidle's command did not start the saver" running
wait_until 10 "the saver started by swayidle's command does not show on sway" covers
end_saver
echo "ok: swayidle: a valid login entry, swayidle started for a minute, its command shows the saver on sway"
saver_as_user --uninstall
expect_status 0 "--uninstall from swayidle"
[ ! -e "$entry" ] || fail "the login entry is still there after --uninstall"
wait_until 5 "swayidle still runs after --uninstall" none_of swayidle
echo "ok: swayidle: --uninstall takes the entry away and ends swayidle"

echo "PASS saver_install"
