#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts the demo program. Where there is no display it
# runs the program under Xvfb instead, writes a picture of the window to
# out/velmo-demo.png and says where it is.
#   scripts/demo.sh              build/ as configured, Release when new
#   scripts/demo.sh --debug      a Debug build (--release: a Release build)
# VELMO_BUILD_DIR builds somewhere else than build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMO_BUILD_DIR:-$root/build}"

flags=()
case "${1:-}" in
  --debug) flags=(-DCMAKE_BUILD_TYPE=Debug) ;;
  --release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  "") [[ -f "$build/CMakeCache.txt" ]] || flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  *) echo "usage: scripts/demo.sh [--debug|--release]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" --target velmo-demo -j"$(nproc)"
demo="$build/demo/velmo-demo"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$demo"
fi
mkdir -p "$root/out"
picture="$root/out/velmo-demo.png"
QT_QPA_PLATFORM=xcb xvfb-run -a "$demo" --screenshot "$picture"
echo "demo: no display here, so the window was drawn under Xvfb: $picture"
