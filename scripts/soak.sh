#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The full soak of the demo form: 100,000 synthesized user actions with the
# form's rules checked after every hundred and resident memory measured (CI
# runs a short storm in the normal suite). A Release build in
# build-release/; VELMO_BUILD_DIR=DIR builds elsewhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/full_test.sh" test_soak VELMO_SOAK_FULL
