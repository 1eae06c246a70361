#!/usr/bin/env bash
# Set-up, build and the whole test suite in one command.
#   scripts/test.sh            Debug build in build/, all tests
#   VELMO_SANITIZE=1 scripts/test.sh   the same under ASan + UBSan in build-asan/
# Extra arguments go to ctest (for example -R velmo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build"
flags=(-DCMAKE_BUILD_TYPE=Debug)
if [[ -n "${VELMO_SANITIZE:-}" ]]; then
  build="$root/build-asan"
  flags+=(-DVELMO_SANITIZE=ON)
fi
[[ -n "${CI:-}" ]] && flags+=(-DVELMO_WERROR=ON)

cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
