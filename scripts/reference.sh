#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole comparison of FormatValueText with the plain reference: a million
# seeded random doubles and the boundaries, in all six notations, precisions
# 0 to 15 and both separators (CI runs a share of it in the normal suite).
# A Release build in build-release/; VELMO_BUILD_DIR=DIR builds elsewhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="${VELMO_BUILD_DIR:-$root/build-release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target test_valuetext_reference -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen VELMO_REFERENCE_FULL=1
time "$build/tests/test_valuetext_reference"
