#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails, listing them, on the tracked files that should carry the licence line
# "SPDX-License-Identifier: MIT" in their first lines and do not: C++ sources
# and headers, shell and Python scripts (and every file that starts with #!),
# CMake files and the templates configured from them (*.in). Data files
# (layouts, Designer forms, pictures, fuzz seeds) and configuration files
# carry none; the README's licence section covers them.
#   scripts/check_spdx.sh          the check
#   scripts/check_spdx.sh --list   only the files without the line, one a line
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=no
[[ ${1:-} == --list ]] && list=yes
cd "$root"

# The licence line within this many lines of the top (after a #! line and
# such, before the code).
top=5
missing=()
while IFS= read -r -d '' f; do
  [[ -f $f ]] || continue
  case $f in
    *.cpp | *.h | *.sh | *.py | *.cmake | *.in | CMakeLists.txt | */CMakeLists.txt | .ci/run) ;;
    *) [[ $(head -c 2 "$f" | tr -d '\0') == '#!' ]] || continue ;;
  esac
  head -n "$top" "$f" | grep -q 'SPDX-License-Identifier: MIT\b' || missing+=("$f")
done < <(git ls-files -z)

if [[ $list == yes ]]; then
  [[ ${#missing[@]} -eq 0 ]] || printf '%s\n' "${missing[@]}"
  exit 0
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  printf '%s\n' "${missing[@]}" >&2
  echo "check_spdx: the ${#missing[@]} files above have no 'SPDX-License-Identifier: MIT' line in their first $top lines" >&2
  echo "check_spdx: scripts/add_spdx.sh adds it" >&2
  exit 1
fi
echo "check_spdx: every source, header, script and CMake file carries the licence line"
