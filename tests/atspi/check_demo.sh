#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demo program as a screen reader meets it: an X server, a D-Bus session
# and an accessibility bus of its own, the demo with Qt's AT-SPI bridge on,
# and check_demo.py asking through pyatspi. Whatever it starts it ends. Any
# other program goes with the script that asks it (CHECK.py).
#   check_demo.sh DEMO PYTHON BUS_LAUNCHER [CHECK.py]
# The check ends the program through its Exit or Close button, as a person
# would; with VELMO_ATSPI_END=signal (a program without such a button) the
# program is ended by a signal after the check instead.
# VELMO_ATSPI_PLATFORM=wayland runs the demo in a headless Wayland compositor
# of its own (tests/wayland/weston_run.sh) instead of the X server.
set -euo pipefail
[[ $# -eq 3 || $# -eq 4 ]] || { echo "usage: $0 DEMO PYTHON BUS_LAUNCHER [CHECK.py]" >&2; exit 2; }
demo=$1 python=$2 launcher=$3
here=$(cd "$(dirname "$0")" && pwd)
check=${4:-$here/check_demo.py}
platform=${VELMO_ATSPI_PLATFORM:-xcb}

# First a display server and a session bus, both gone when this script is.
if [[ -z "${VELMO_ATSPI_SESSION:-}" ]]; then
  export VELMO_ATSPI_SESSION=1
  case "$platform" in
    xcb) exec xvfb-run -a dbus-run-session -- "$0" "$@" ;;
    wayland) exec "$here/../wayland/weston_run.sh" dbus-run-session -- "$0" "$@" ;;
    *) echo "check_demo: no such platform: $platform" >&2; exit 2 ;;
  esac
fi

# The compositor's runtime folder holds its socket; under X one of our own.
runtime=''
if [[ "$platform" == xcb ]]; then
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
fi
launcher_pid='' demo_pid=''
cleanup() {
  local status=$?
  for pid in $demo_pid $launcher_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [[ -z "$runtime" ]] || rm -rf "$runtime"
  exit "$status"
}
trap cleanup EXIT

# The accessibility bus before anyone asks the session bus for it: a second
# launcher started on demand would race this one for its name.
"$launcher" --launch-immediately &
launcher_pid=$!
for ((i = 0; ; i++)); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; then
    break
  fi
  ((i < 100)) || { echo "check_demo: the accessibility bus did not come up" >&2; exit 1; }
  sleep 0.1
done

QT_QPA_PLATFORM=$platform QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$demo" &
demo_pid=$!

"$python" "$check"

if [[ "${VELMO_ATSPI_END:-}" == signal ]]; then
  kill "$demo_pid"
  status=0
  wait "$demo_pid" || status=$?
  demo_pid=''
  # Ended by the signal, as asked, and not before.
  ((status == 128 + 15)) || { echo "check_demo: $(basename "$demo") ended with status $status" >&2; exit 1; }
  echo "check_demo: $(basename "$demo") reads as it should over AT-SPI"
  exit 0
fi

# The check has pressed the program's Exit or Close button, as a person would.
for ((i = 0; i < 100; i++)); do
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$demo_pid" 2>/dev/null; then
  echo "check_demo: $(basename "$demo") is still running after its button was pressed" >&2
  exit 1
fi
status=0
wait "$demo_pid" || status=$?
demo_pid=''
if ((status != 0)); then
  echo "check_demo: $(basename "$demo") ended with status $status" >&2
  exit 1
fi
echo "check_demo: $(basename "$demo") reads as it should over AT-SPI"
