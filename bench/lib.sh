# Shared by the benchmarks: the build's programs, a scratch folder removed on
# exit, and a private X server for those that need one.
#   source "$(dirname "$0")/lib.sh" "$@"    (the first argument: the build folder)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
bin=$build/bin
work=$(mktemp -d /tmp/lumora-bench.XXXXXX)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

# start_xvfb WIDTH HEIGHT: an X server of that size for the rest of the run;
# sets DISPLAY, and a runtime folder for the Qt programs.
start_xvfb() {
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset 3>"$work/displayfd" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  local number
  read -r number <"$work/displayfd"
  export DISPLAY=":$number" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}
