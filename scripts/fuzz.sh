#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (fuzz/, VELMO_BUILD_FUZZ) with clang and runs
# each in turn.
#   scripts/fuzz.sh          30 seconds per target
#   scripts/fuzz.sh 600      ten minutes per target
# The seeds in fuzz/corpus/ are only read; the configure puts the demo's
# layout into build-fuzz/fuzz/corpus/, where the fuzzer adds what it finds
# (VELMO_FUZZ_BUILD=DIR builds elsewhere). A finding stops its target, leaves
# the input in build-fuzz/findings/ and fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-30}"
"$root/scripts/setup.sh" --fuzz

build="${VELMO_FUZZ_BUILD:-$root/build-fuzz}"
# A folder configured from fuzz/ alone, as it once was, starts again.
if [[ -f "$build/CMakeCache.txt" ]] &&
   ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMO_BUILD_FUZZ=ON -DVELMO_BUILD_TESTS=OFF -DVELMO_BUILD_BENCH=OFF -DVELMO_BUILD_DEMO=OFF \
  -DVELMO_BUILD_DESIGNER=OFF -DVELMO_BUILD_PYTHON=OFF -DVELMO_BUILD_DOCS=OFF -DVELMO_BUILD_QCH=OFF \
  >/dev/null
cmake --build "$build" -j"${VELMO_JOBS:-$(nproc)}" --target fuzz_layout fuzz_valuetext

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
mkdir -p "$build/findings"

status=0
for target in layout valuetext; do
  corpus="$build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$build/findings/$target-")
  if [[ $target == valuetext ]]; then
    options+=(-max_len=11)
  fi
  log="$build/fuzz_$target.log"
  echo "fuzz: $target for ${seconds}s (log: $log)"
  if "$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log" || true
  else
    status=1
    echo "fuzz: $target FOUND A PROBLEM; the input is in $build/findings/" >&2
    grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse|INITED)' "$log" | tail -40 >&2
  fi
done
exit $status
