#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Set-up, build and the whole test suite in one command.
#   scripts/test.sh            Debug build in build/, all tests
#   VELMO_SANITIZE=1 scripts/test.sh   the same under ASan + UBSan in build-asan/
# Extra arguments go to ctest (for example -R velmo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build"
# Every part, asked for, so that a missing tool stops the configure.
flags=(-DCMAKE_BUILD_TYPE=Debug -DVELMO_BUILD_TESTS=ON -DVELMO_BUILD_BENCH=ON -DVELMO_BUILD_DEMO=ON
       -DVELMO_BUILD_DESIGNER=ON -DVELMO_BUILD_DOCS=ON -DVELMO_BUILD_QCH=ON -DVELMO_BUILD_PYTHON=ON
       -DVELMO_BUILD_QML=ON)
if [[ -n "${VELMO_SANITIZE:-}" ]]; then
  build="$root/build-asan"
  flags+=(-DVELMO_SANITIZE=ON)
  # Every report stops its test; tests/lsan.supp holds the system libraries' one-time allocations.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1:check_initialization_order=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"
fi
[[ -n "${CI:-}" ]] && flags+=(-DVELMO_WERROR=ON)

cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
