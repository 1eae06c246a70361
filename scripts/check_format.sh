#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C++ file of the repository differs from .clang-format (Debian's
# clang-format). With FILES, checks only those.
#   scripts/check_format.sh [FILES...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || { echo "check_format: $format is not installed" >&2; exit 1; }
if [[ $# -gt 0 ]]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.h' '*.cpp')
fi
[[ ${#files[@]} -gt 0 ]] || exit 0
if ! "$format" --dry-run -Werror "${files[@]}" 2>"$root/.format.log"; then
  grep -oE '^[^:]+:[0-9]+:[0-9]+' "$root/.format.log" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  rm -f "$root/.format.log"
  echo "check_format: the files above differ from .clang-format; run: $format -i <file>" >&2
  exit 1
fi
rm -f "$root/.format.log"
