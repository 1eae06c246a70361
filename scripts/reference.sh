#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole comparison of FormatValueText with the plain reference: a million
# seeded random doubles and the boundaries, in all six notations, precisions
# 0 to 15 and both separators (CI runs a share of it in the normal suite).
# A Release build in build-release/; VELMO_BUILD_DIR=DIR builds elsewhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/full_test.sh" test_valuetext_reference VELMO_REFERENCE_FULL
