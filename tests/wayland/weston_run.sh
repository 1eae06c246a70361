#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command inside a headless Wayland compositor of its own, as xvfb-run
# does with an X server: weston's headless backend with its pixman renderer,
# a private runtime folder (mode 0700, as libwayland requires), and the
# command's environment pointing at it (WAYLAND_DISPLAY, XDG_RUNTIME_DIR,
# QT_QPA_PLATFORM=wayland, no DISPLAY). The compositor and the folder are gone
# when the script is; the command's exit status is the script's.
#   weston_run.sh [--seat] COMMAND [ARGS...]
# --seat: weston's X11 backend instead, in a window on $DISPLAY (xvfb-run),
# which gives the compositor a seat with the X server's keyboard and pointer.
set -euo pipefail
backend=headless-backend.so
if [[ "${1:-}" == --seat ]]; then
  backend=x11-backend.so
  shift
fi
[[ $# -ge 1 ]] || { echo "usage: $0 [--seat] COMMAND [ARGS...]" >&2; exit 2; }
command -v weston >/dev/null || { echo "weston_run: weston is not installed" >&2; exit 1; }

runtime=$(mktemp -d)
chmod 0700 "$runtime"
socket=velmo-$$
weston_pid=''
cleanup() {
  local status=$?
  if [[ -n "$weston_pid" ]]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
  exit "$status"
}
trap cleanup EXIT

# weston starts its own helper clients (panel, on-screen keyboard); they end with it.
XDG_RUNTIME_DIR=$runtime weston --backend="$backend" --use-pixman --socket="$socket" \
  --no-config --idle-time=0 --log="$runtime/weston.log" &
weston_pid=$!
for ((i = 0; ; i++)); do
  [[ -S "$runtime/$socket" ]] && break
  if ! kill -0 "$weston_pid" 2>/dev/null || ((i >= 100)); then
    echo "weston_run: the compositor did not start:" >&2
    cat "$runtime/weston.log" >&2 || true
    exit 1
  fi
  sleep 0.1
done

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  "$@" || status=$?
exit "$status"
