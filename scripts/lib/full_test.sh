# SPDX-License-Identifier: MIT
# Sourced by the scripts that run a test program's whole share of cases
# rather than the test suite's: builds TARGET in a Release build in
# build-release/ (VELMO_BUILD_DIR=DIR builds elsewhere) and runs it headless
# with VARIABLE=1, timed.
#   source "$root/scripts/lib/full_test.sh" TARGET VARIABLE
"$root/scripts/setup.sh"
build="${VELMO_BUILD_DIR:-$root/build-release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target "$1" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen "$2=1"
time "$build/tests/$1"
