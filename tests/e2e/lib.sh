# Shared helpers of the end-to-end tests: a private X server, windows, pixels.
set -euo pipefail

: "${BIN:?BIN must name the bin folder of a build}"
# The X tests run on their own X server even from a Wayland session, where the
# saver would choose the session's compositor. The Wayland tests name theirs.
unset WAYLAND_DISPLAY
WORK=$(mktemp -d /tmp/lumora-e2e.XXXXXX)
XVFB_PID=""
CHILD_PIDS=()

cleanup() {
  # Each with its own children: a session's bus (dbus-run-session's daemon)
  # would outlive it otherwise.
  for pid in "${CHILD_PIDS[@]}"; do
    pkill -TERM -P "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$WORK/err" ]; then
    echo "--- what the program wrote:" >&2
    cat "$WORK/err" >&2
  fi
  exit 1
}

# start_xvfb WIDTH HEIGHT: a fresh X server on a free display; sets DISPLAY. It must not
# reset when its last client leaves: a program starting just then would be refused.
start_xvfb() {
  local fifo="$WORK/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$number"
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  # E2E_WM=openbox runs a test under a window manager, as on a desktop.
  if [ "${E2E_WM:-}" = openbox ]; then start_wm; fi
}

wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# start_wm: openbox on the X server, with its own default settings; returns once
# it manages windows.
start_wm() {
  mkdir -p "$WORK/wm"
  XDG_CONFIG_HOME="$WORK/wm" openbox --sm-disable >/dev/null 2>&1 &
  CHILD_PIDS+=("$!")
  wait_until 10 "openbox did not start" wm_running
}

# frame_of ID: the window's place on the screen with the window manager's frame
# (title bar and borders) around it, as "X Y WIDTH HEIGHT"; without a window
# manager, the window itself.
frame_of() {
  local info x y w h left=0 right=0 top=0 bottom=0 extents
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
  if [ -n "$extents" ]; then read -r left right top bottom <<<"$extents"; fi
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# start_monitors SIZE SIZE...: an X server whose monitors (WIDTHxHEIGHT each) stand
# side by side left to right as one desktop, as Xinerama lays them out. Xvfb lays its
# screens on top of each other, so the monitors are Xephyr's, nested in an Xvfb.
start_monitors() {
  local total=0 size
  for size in "$@"; do total=$((total + ${size%x*})); done
  start_xvfb "$((total + 64))" 1200
  local fifo="$WORK/nestedfd" screens=()
  for size in "$@"; do screens+=(-screen "$size"); done
  mkfifo "$fifo"
  Xephyr -displayfd 3 +xinerama "${screens[@]}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  CHILD_PIDS+=("$!")
  local number
  read -r -t 20 number <"$fifo" || fail "Xephyr did not start"
  export DISPLAY=":$number"
}

# Deadlines on the clock, never counts of looks: on a loaded machine one look
# may take a second. deadline SECONDS prints the moment that far ahead;
# before MOMENT is true until then.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
deadline() { echo $(($(now_ms) + $1 * 1000)); }
before() { [ "$(now_ms)" -lt "$1" ]; }

# wait_for_window NAME [SECONDS]: prints the id of a visible window of that name.
wait_for_window() {
  local name=$1 seconds=${2:-15} id end
  end=$(deadline "$seconds")
  while :; do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    before "$end" || break
    sleep 0.1
  done
  fail "no window named '$name' within ${seconds}s"
}

# wait_until SECONDS MESSAGE COMMAND...: until COMMAND succeeds; fails with MESSAGE after SECONDS.
wait_until() {
  local seconds=$1 message=$2 end
  shift 2
  end=$(deadline "$seconds")
  until "$@"; do
    before "$end" || fail "$message"
    sleep 0.1
  done
}

no_window_named() {
  [ -z "$(xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null || true)" ]
}

# wait_for_no_window NAME [SECONDS]: until no visible window has that name.
wait_for_no_window() {
  wait_until "${2:-10}" "the window '$1' is still open after ${2:-10}s" no_window_named "$1"
}

has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$1" ]
}

# wait_for_focus ID [SECONDS]: until the window has the keyboard, so keys typed next reach it.
wait_for_focus() {
  wait_until "${2:-10}" "the window $1 never got the keyboard" has_focus "$1"
}

# wait_for_file PATH [SECONDS]
wait_for_file() {
  wait_until "${2:-10}" "no file $1 within ${2:-10}s" test -e "$1"
}

# wait_for_exit PID [SECONDS]: sets EXIT_STATUS, or fails on time-out. Call it
# directly, not in $( ): only this shell can collect its own child's status.
wait_for_exit() {
  local pid=$1 seconds=${2:-10} end
  end=$(deadline "$seconds")
  while kill -0 "$pid" 2>/dev/null; do
    before "$end" || fail "process $pid still running after ${seconds}s"
    sleep 0.1
  done
  EXIT_STATUS=0
  wait "$pid" || EXIT_STATUS=$?
}

# as_user [NAME=VALUE...] COMMAND...: runs it as the unprivileged user nobody, in a
# plain environment (the display, HOME=$WORK/home, which the caller makes, and the
# settings given): screen lockers and XScreenSaver run savers only for a desktop user.
as_user() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i DISPLAY="$DISPLAY" HOME="$WORK/home" PATH=/usr/bin:/bin "$@"
}

# screenshot FILE: the whole screen.
screenshot() {
  import -window root "$1"
}

# pixel FILE X Y: the colour as "R,G,B".
pixel() {
  convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}

# make_saver OUT [SETTING=VALUE...] PICTURE...: the stub with a pack behind it.
make_saver() {
  "$BIN/make_pack" saver "$BIN/LUMORA.BIN" "$@"
}

# ---- the builder, driven as a person would ----

# new_project MAIN NAME FILE: Start/Select, NAME typed into the location dialog,
# Enter; waits for the project file FILE and the dialog to go.
new_project() {
  wait_for_focus "$1"
  xdotool key alt+s
  local dialog
  dialog=$(wait_for_window "Press F1 for Help")
  wait_for_focus "$dialog"
  xdotool key Tab Tab Tab
  xdotool type "$2"
  xdotool key Return
  wait_for_file "$3"
  wait_for_no_window "Press F1 for Help"
}

# compiled_box MAIN: Compile; the wait window comes up, then the success box:
# prints the box's id once it has the keyboard.
compiled_box() {
  wait_for_focus "$1"
  xdotool key alt+c
  wait_for_window "Lumora - Compiling" >/dev/null
  local told
  told=$(wait_for_window "Information")
  wait_for_focus "$told"
  echo "$told"
}

# compile_project MAIN: Compile; Enter closes the success box.
compile_project() {
  compiled_box "$1" >/dev/null
  xdotool key Return
  wait_for_no_window "Information"
  wait_for_no_window "Lumora - Compiling"
}

# inside_of ID: the window's inside on the screen (without a window manager's
# frame), as "X Y WIDTH HEIGHT".
inside_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}'
}

# box_buttons FILE ID: the push buttons along the bottom of the message box ID in the
# screenshot FILE, left to right, one a line: "LEFT TOP RIGHT BOTTOM TEXT_LEFT TEXT_RIGHT"
# on the screen, the TEXT the span of the label's dark pixels. A button is found by
# its frame: two upright lines darker than the box, taller than a line of text.
box_buttons() {
  local x y w h band
  read -r x y w h <<<"$(inside_of "$2")"
  band=$((h < 64 ? h : 64))
  convert "$1" -crop "${w}x${band}+${x}+$((y + h - band))" +repage -colorspace gray -depth 8 txt:- |
    awk -v ox="$x" -v oy="$((y + h - band))" -v w="$w" -v h="$band" '
      NR > 1 {
        split($1, at, /[,:]/)
        split($2, value, /[(,)]/)
        gray[at[1], at[2]] = value[2]
      }
      END {
        n = 0
        for (x = 0; x < w; x++) {
          run = 0; tallest = 0
          for (y = 0; y < h; y++) {
            if (gray[x, y] < 200) {
              if (++run > tallest) { tallest = run; end = y }
            } else run = 0
          }
          if (tallest < 18) continue
          if (n > 0 && x - last[n] <= 2) { last[n] = x; continue }   # a frame two pixels wide
          n++; first[n] = x; last[n] = x; top[n] = end - tallest + 1; bottom[n] = end
        }
        for (i = 1; i < n; i += 2) {
          l = last[i]; r = first[i + 1]; lo = r; hi = l
          for (x = l + 1; x < r; x++)
            for (y = top[i] + 2; y <= bottom[i] - 2; y++)
              if (gray[x, y] < 128) { if (x < lo) lo = x; if (x > hi) hi = x }
          print ox + l, oy + top[i], ox + r, oy + bottom[i], ox + lo, ox + hi
        }
      }'
}

# box_says ID TEXT: the message of the box ID holds TEXT, as a person reads it who
# selects the message with the mouse and copies it: a click on its first line,
# Ctrl+A, Ctrl+C.
box_says() {
  local x y w h at px py
  read -r x y w h <<<"$(inside_of "$1")"
  import -window root -crop "${w}x${h}+${x}+${y}" "$WORK/box-text.png"
  # The first dark pixel of the text, right of the icon.
  at=$(convert "$WORK/box-text.png" -colorspace gray -depth 8 txt:- | awk -v from=$((w / 4)) '
    NR > 1 && !found { split($1, p, /[,:]/); split($2, v, /[(,)]/)
                       if (p[1] >= from && v[2] < 128) { print p[1], p[2]; found = 1 } }')
  [ -n "$at" ] || fail "no text in the box $1"
  read -r px py <<<"$at"
  xdotool mousemove $((x + px)) $((y + py)) click 1 key ctrl+a ctrl+c
  local copied="" deadline=$((SECONDS + 5))
  while [ "$SECONDS" -le "$deadline" ]; do
    copied=$(xclip -o -selection clipboard 2>/dev/null || true)
    case $copied in *"$2"*) return 0 ;; esac
    sleep 0.1
  done
  fail "the box does not say '$2', but: $copied"
}

# ---- a Wayland desktop: sway without a screen of its own ----

# start_sway SIZE...: sway on the headless backend with one output per size
# (WIDTHxHEIGHT), HEADLESS-1, HEADLESS-2, ... side by side left to right. It runs
# as an unprivileged user with a runtime folder of its own, as sway refuses
# root; XWayland starts with the first X11 client. sway_run runs in its session.
# Both run in $WORK: the folder the tests run from may be closed to that user.
start_sway() {
  chmod 755 "$WORK"
  install -d -m 700 -o nobody -g nogroup "$WORK/wl-runtime"
  install -d -m 755 -o nobody -g nogroup "$WORK/home"
  local config="$WORK/sway.cfg" x=0 n=1 size
  : >"$config"
  for size in "$@"; do
    echo "output HEADLESS-$n resolution $size position $x 0" >>"$config"
    x=$((x + ${size%x*}))
    n=$((n + 1))
  done
  echo "xwayland enable" >>"$config"
  chmod 644 "$config"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 PATH=/usr/bin:/bin \
    sway -c "$config" >"$WORK/sway.log" 2>&1 &
  SWAY_PID=$!
  CHILD_PIDS+=("$SWAY_PID")
  wait_until 20 "sway did not start: $(tail -3 "$WORK/sway.log")" sway_up
  local i
  for ((i = 2; i <= $#; i++)); do sway_run swaymsg create_output >/dev/null; done
  sway_outputs_are() { [ "$(sway_run swaymsg -t get_outputs | grep -c '"name": "HEADLESS-')" = "$1" ]; }
  wait_until 10 "sway did not make $# outputs" sway_outputs_are "$#"
}

sway_up() {
  compgen -G "$WORK/wl-runtime/sway-ipc.*.sock" >/dev/null &&
    compgen -G "$WORK/wl-runtime/wayland-[0-9]" >/dev/null
}

# sway_run COMMAND...: runs it as sway's user, in sway's session (a Wayland
# client, or swaymsg).
sway_run() {
  local socket display
  socket=$(compgen -G "$WORK/wl-runtime/sway-ipc.*.sock" | head -1)
  display=$(basename "$(compgen -G "$WORK/wl-runtime/wayland-[0-9]" | head -1)")
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" WAYLAND_DISPLAY="$display" \
    SWAYSOCK="$socket" PATH=/usr/bin:/bin "$@"
}

# sway_start COMMAND...: sway_run in the background, with the command's own
# pid (not a subshell's) in STARTED_PID, ended with the test; `wait` on it
# gives the command's status.
sway_start() {
  local socket display
  socket=$(compgen -G "$WORK/wl-runtime/sway-ipc.*.sock" | head -1)
  display=$(basename "$(compgen -G "$WORK/wl-runtime/wayland-[0-9]" | head -1)")
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" WAYLAND_DISPLAY="$display" \
    SWAYSOCK="$socket" PATH=/usr/bin:/bin "$@" &
  STARTED_PID=$!
  CHILD_PIDS+=("$STARTED_PID")
}

# start_terminal: a terminal in sway's session that writes what is typed to
# $WORK/typed, up and focused when this returns. typed_in_terminal TEXT types
# TEXT and Enter (again on each call) until the terminal has it.
typed_in_terminal() {
  grep -q "$1" "$WORK/typed" && return 0
  sway_run wtype "$1" -k Return
  return 1
}
start_terminal() {
  install -m 666 /dev/null "$WORK/typed"
  sway_run foot sh -c "cat > '$WORK/typed'" >/dev/null 2>&1 &
  CHILD_PIDS+=("$!")
  wait_until 30 "the terminal did not take the keys" typed_in_terminal seen
}

# output_shot OUTPUT FILE: what one of sway's outputs shows.
output_shot() {
  sway_run grim -o "$1" - >"$2"
}

# ---- GNOME's compositor: mutter without a screen of its own ----

# start_mutter SIZE...: mutter on its headless backend with one virtual monitor
# per size (WIDTHxHEIGHT), on a session bus of its own, as an unprivileged user
# with a runtime folder of its own. mutter_run and mutter_start run clients in
# its session (its Wayland display and its bus).
start_mutter() {
  chmod 755 "$WORK"
  install -d -m 700 -o nobody -g nogroup "$WORK/wl-runtime"
  install -d -m 755 -o nobody -g nogroup "$WORK/home"
  install -m 666 /dev/null "$WORK/bus"
  local monitors=() size
  for size in "$@"; do monitors+=(--virtual-monitor "$size"); done
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" PATH=/usr/bin:/bin \
    dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0"; exec "$@"' "$WORK/bus" \
    mutter --wayland --headless --no-x11 "${monitors[@]}" >"$WORK/mutter.log" 2>&1 &
  local session=$!
  CHILD_PIDS+=("$session")
  wait_until 30 "mutter did not start: $(tail -3 "$WORK/mutter.log")" mutter_up
  # mutter's own process: its end is the session's (the bus goes with it).
  MUTTER_PID=$(pgrep -P "$session" -x mutter)
  CHILD_PIDS+=("$MUTTER_PID")
}

mutter_up() {
  [ -s "$WORK/bus" ] && [ -S "$WORK/wl-runtime/wayland-0" ] &&
    mutter_run gdbus call --session --dest org.gnome.Mutter.IdleMonitor \
      --object-path /org/gnome/Mutter/IdleMonitor/Core \
      --method org.gnome.Mutter.IdleMonitor.GetIdletime >/dev/null 2>&1
}

# mutter_run COMMAND...: runs it as mutter's user, in mutter's session.
mutter_run() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" WAYLAND_DISPLAY=wayland-0 \
    DBUS_SESSION_BUS_ADDRESS="$(cat "$WORK/bus")" PATH=/usr/bin:/bin "$@"
}

# mutter_start COMMAND...: mutter_run in the background; its pid in STARTED_PID.
mutter_start() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" WAYLAND_DISPLAY=wayland-0 \
    DBUS_SESSION_BUS_ADDRESS="$(cat "$WORK/bus")" PATH=/usr/bin:/bin "$@" &
  STARTED_PID=$!
  CHILD_PIDS+=("$STARTED_PID")
}

# start_mutter_keys: a remote-desktop session of mutter's that types the keys
# written to $WORK/keys (one X keysym a line); mutter_key KEYSYM types one.
start_mutter_keys() {
  install -m 755 "$BIN/mutter_keys" "$WORK/mutter_keys"
  mkfifo -m 666 "$WORK/keys"
  install -m 666 /dev/null "$WORK/keys.out"
  mutter_start sh -c "exec '$WORK/mutter_keys' <'$WORK/keys' >'$WORK/keys.out'"
  exec {MUTTER_KEYS_FD}>"$WORK/keys"
  wait_until 10 "mutter's remote-desktop session did not start" grep -q ready "$WORK/keys.out"
  # Its keyboard comes with its first key: a Shift, so that the seat has a
  # keyboard before the clients that want one start, as on a desktop.
  mutter_key 0xffe1
}
mutter_key() {
  echo "$1" >&"$MUTTER_KEYS_FD"
}

# stop_mutter: ends mutter and waits for its session to end, which takes its
# bus down with it (and what the bus started); the session ended first, as the
# test's end does, would leave the bus running.
stop_mutter() {
  local session
  session=$(ps -o ppid= -p "$MUTTER_PID" | tr -d ' ')
  kill "$MUTTER_PID"
  wait_until 10 "mutter's session did not end" eval "! kill -0 $session 2>/dev/null"
}

# ---- a kiosk compositor without the layer shell: cage ----

# start_cage COMMAND...: cage on the headless backend (one 1280x720 output)
# running COMMAND as its one client, as sway's user; sets CAGE_PID. cage_run
# runs another client in its session.
start_cage() {
  chmod 755 "$WORK"
  install -d -m 700 -o nobody -g nogroup "$WORK/wl-runtime"
  install -d -m 755 -o nobody -g nogroup "$WORK/home"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 PATH=/usr/bin:/bin \
    cage -d -- "$@" >"$WORK/cage.log" 2>&1 &
  CAGE_PID=$!
  CHILD_PIDS+=("$CAGE_PID")
  wait_until 20 "cage did not start: $(tail -3 "$WORK/cage.log")" \
    compgen -G "$WORK/wl-runtime/wayland-[0-9]" >/dev/null
}

# start_cage_on_x COMMAND...: cage in a window of the X server that start_xvfb
# started (one 1024x768 output), so that keys typed with xdotool reach its
# client: headless cage has no keyboard at all. Sets CAGE_PID.
start_cage_on_x() {
  chmod 755 "$WORK"
  install -d -m 700 -o nobody -g nogroup "$WORK/wl-runtime"
  install -d -m 755 -o nobody -g nogroup "$WORK/home"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" DISPLAY="$DISPLAY" \
    WLR_BACKENDS=x11 WLR_RENDERER=pixman PATH=/usr/bin:/bin \
    cage -- "$@" >"$WORK/cage.log" 2>&1 &
  CAGE_PID=$!
  CHILD_PIDS+=("$CAGE_PID")
  wait_until 20 "cage did not start: $(tail -3 "$WORK/cage.log")" \
    compgen -G "$WORK/wl-runtime/wayland-[0-9]" >/dev/null
}

cage_run() {
  local display
  display=$(basename "$(compgen -G "$WORK/wl-runtime/wayland-[0-9]" | head -1)")
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" \
    WAYLAND_DISPLAY="$display" PATH=/usr/bin:/bin "$@"
}

# ---- KDE Plasma's compositor: KWin without a screen of its own ----

# start_kwin COUNT SIZE: KWin on its virtual backend with COUNT outputs of one
# size (WIDTHxHEIGHT) side by side, on a session bus of its own, as an
# unprivileged user with a runtime folder of its own. Its binary carries a file
# capability that containers refuse to start: a copy runs, which has none. Its
# data folders hold a desktop entry for the key tool of start_kwin_keys (KWin
# offers its fake input only to programs whose entry asks for it, and reads
# the entries once), and it takes screenshots without asking. kwin_run and
# kwin_start run clients in its session (its Wayland display and its bus).
start_kwin() {
  chmod 755 "$WORK"
  install -d -m 700 -o nobody -g nogroup "$WORK/wl-runtime"
  install -d -m 755 -o nobody -g nogroup "$WORK/home"
  install -m 666 /dev/null "$WORK/bus"
  install -m 755 /usr/bin/kwin_wayland "$WORK/kwin_wayland"
  install -d -m 755 "$WORK/share" "$WORK/share/applications"
  printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Lumora test keys' \
    "Exec=$WORK/kwin_keys" 'NoDisplay=true' 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' \
    >"$WORK/share/applications/lumora-kwin-keys.desktop"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" \
    XDG_DATA_DIRS="$WORK/share:/usr/share" KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 PATH=/usr/bin:/bin \
    dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0"; exec "$@"' "$WORK/bus" \
    "$WORK/kwin_wayland" --virtual --output-count "$1" --width "${2%x*}" --height "${2#*x}" \
    --socket wayland-0 >"$WORK/kwin.log" 2>&1 &
  local session=$!
  CHILD_PIDS+=("$session")
  wait_until 30 "KWin did not start: $(tail -3 "$WORK/kwin.log")" kwin_up
  # KWin's own process: its end is the session's, which takes its bus down
  # with it (the session ended first would leave the bus running).
  KWIN_PID=$(pgrep -P "$session" -x kwin_wayland)
  CHILD_PIDS[${#CHILD_PIDS[@]} - 1]=$KWIN_PID
}

kwin_up() {
  [ -s "$WORK/bus" ] && [ -S "$WORK/wl-runtime/wayland-0" ] &&
    kwin_run gdbus call --session --dest org.kde.KWin --object-path /org/kde/KWin/ScreenShot2 \
      --method org.freedesktop.DBus.Properties.Get org.kde.KWin.ScreenShot2 Version >/dev/null 2>&1
}

# kwin_run COMMAND...: runs it as KWin's user, in KWin's session.
kwin_run() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" WAYLAND_DISPLAY=wayland-0 \
    DBUS_SESSION_BUS_ADDRESS="$(cat "$WORK/bus")" PATH=/usr/bin:/bin "$@"
}

# kwin_start COMMAND...: kwin_run in the background; its pid in STARTED_PID.
kwin_start() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" WAYLAND_DISPLAY=wayland-0 \
    DBUS_SESSION_BUS_ADDRESS="$(cat "$WORK/bus")" PATH=/usr/bin:/bin "$@" &
  STARTED_PID=$!
  CHILD_PIDS+=("$STARTED_PID")
}

# start_kwin_keys: KWin's fake input, typing the keys written to $WORK/keys
# (one Linux input event code a line); kwin_key CODE types one (1 is Escape).
start_kwin_keys() {
  install -m 755 "$BIN/kwin_keys" "$WORK/kwin_keys"
  mkfifo -m 666 "$WORK/keys"
  install -m 666 /dev/null "$WORK/keys.out"
  kwin_start sh -c "exec '$WORK/kwin_keys' <'$WORK/keys' >'$WORK/keys.out'"
  exec {KWIN_KEYS_FD}>"$WORK/keys"
  wait_until 10 "KWin did not take keys from the key tool" grep -q ready "$WORK/keys.out"
}
kwin_key() {
  echo "$1" >&"$KWIN_KEYS_FD"
}

# kwin_screenshot FILE: KWin's whole workspace, every output, as a PPM file.
kwin_screenshot() {
  [ -x "$WORK/kwin_shot" ] || install -m 755 "$BIN/kwin_shot" "$WORK/kwin_shot"
  kwin_run "$WORK/kwin_shot" >"$1"
}

# ---- mutter with XWayland, and what mutter's monitors show ----

# start_mutter_xwayland SIZE...: start_mutter's session with XWayland beside it,
# as GNOME runs it; MUTTER_X11 holds the settings an X client there needs
# ("DISPLAY=... XAUTHORITY=..."), for env in mutter_run or mutter_start.
start_mutter_xwayland() {
  chmod 755 "$WORK"
  install -d -m 700 -o nobody -g nogroup "$WORK/wl-runtime"
  install -d -m 755 -o nobody -g nogroup "$WORK/home"
  install -m 666 /dev/null "$WORK/bus"
  install -m 666 /dev/null "$WORK/x11"
  local monitors=() size
  for size in "$@"; do monitors+=(--virtual-monitor "$size"); done
  # mutter runs its command once XWayland is up, with the X settings in its
  # environment, and ends when it ends: the command lasts as long as mutter.
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i -C "$WORK" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/wl-runtime" PATH=/usr/bin:/bin \
    dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0"; exec "$@"' "$WORK/bus" \
    mutter --wayland --headless "${monitors[@]}" -- \
    sh -c 'echo "DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY" >"$0"; exec tail -f /dev/null --pid=$PPID' \
    "$WORK/x11" >"$WORK/mutter.log" 2>&1 &
  local session=$!
  wait_until 30 "mutter did not start: $(tail -3 "$WORK/mutter.log")" mutter_up
  wait_until 30 "mutter did not start XWayland: $(tail -3 "$WORK/mutter.log")" test -s "$WORK/x11"
  MUTTER_X11=$(cat "$WORK/x11")
  # Only mutter is ended with the test: the session then ends its bus itself.
  MUTTER_PID=$(pgrep -P "$session" -x mutter)
  CHILD_PIDS+=("$MUTTER_PID")
}

# start_mutter_shots COUNT: mutter's screen-cast service records its first COUNT
# monitors, through a PipeWire of the session's own with its session manager
# (which links a reader to a stream); mutter_shot N FILE saves what monitor N
# (0, 1, ...) shows, as a PNG file. Each cast lasts as long as its client.
start_mutter_shots() {
  install -m 755 "$BIN/mutter_cast" "$WORK/mutter_cast"
  install -m 666 /dev/null "$WORK/pipewire.log"
  mutter_start sh -c "exec pipewire >>'$WORK/pipewire.log' 2>&1"
  wait_until 10 "PipeWire did not start: $(tail -3 "$WORK/pipewire.log")" \
    test -S "$WORK/wl-runtime/pipewire-0"
  mutter_start sh -c "exec wireplumber >>'$WORK/pipewire.log' 2>&1"
  local n fd
  MUTTER_CAST_FDS=()
  for ((n = 0; n < $1; n++)); do
    mkfifo -m 666 "$WORK/cast-$n.in"
    install -m 666 /dev/null "$WORK/cast-$n.node"
    mutter_start sh -c "exec '$WORK/mutter_cast' Meta-$n <'$WORK/cast-$n.in' >'$WORK/cast-$n.node'"
    exec {fd}>"$WORK/cast-$n.in"
    MUTTER_CAST_FDS+=("$fd")
    wait_until 20 "mutter did not cast monitor $n" test -s "$WORK/cast-$n.node"
  done
}
mutter_shot() {
  mutter_run gst-launch-1.0 -q pipewiresrc path="$(cat "$WORK/cast-$1.node")" num-buffers=1 \
    ! videoconvert ! pngenc ! fdsink fd=1 >"$2"
}

# builder_painted_whole FILE: the screenshot FILE of one output shows the
# builder's main window maximised on it and painted whole: its menu panel (teal,
# 343 x 336) centred across the output, and nothing black on the backdrop around
# the panel (left of any frame: 8 pixels each side, 60 at the top for a title
# bar, 26 at the bottom for the status strip) nor in the right half of the
# status strip. A window painted at a smaller size than it has is black there.
builder_painted_whole() {
  local w h l t r b black bl bt br bb
  read -r w h <<<"$(identify -format "%w %h" "$1")"
  read -r l t r b _ <<<"$("$BIN/shot_probe" "$1" 000000 008080)"
  [ "$l" != none ] && [ $((r - l)) -ge 335 ] && [ $((r - l)) -le 343 ] &&
    [ $((l + r - w)) -ge -8 ] && [ $((l + r - w)) -le 8 ] || return 1
  convert "$1" -crop "$((w - 16))x$((h - 86))+8+60" +repage "$WORK/backdrop.png"
  black=$("$BIN/shot_probe" "$WORK/backdrop.png" 000000 000000)
  if [ "$black" != none ]; then
    read -r bl bt br bb _ <<<"$black"
    [ $((bl + 8)) -ge $((l - 4)) ] && [ $((br + 8)) -le $((r + 4)) ] &&
      [ $((bt + 60)) -ge $((t - 4)) ] && [ $((bb + 60)) -le $((b + 4)) ] || return 1
  fi
  convert "$1" -crop "$((w / 2 - 32))x12+$((w / 2 + 24))+$((h - 16))" +repage "$WORK/strip.png"
  [ "$("$BIN/shot_probe" "$WORK/strip.png" 000000 000000)" = none ]
}

# wait_by SECONDS MESSAGE COMMAND...: wait_until with SECONDS on the clock, for
# a COMMAND that itself takes a while (a screenshot through a screen cast).
wait_by() {
  local deadline=$((SECONDS + $1)) message=$2
  shift 2
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" && return 0
    sleep 0.1
  done
  "$@" || fail "$message"
}
