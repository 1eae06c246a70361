#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The full soak of the demo form: 100,000 synthesized user actions with the
# form's rules checked after every hundred and resident memory measured (CI
# runs a short storm in the normal suite). A Release build in
# build-release/; VELMO_BUILD_DIR=DIR builds elsewhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="${VELMO_BUILD_DIR:-$root/build-release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target test_soak -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen VELMO_SOAK_FULL=1
time "$build/tests/test_soak"
