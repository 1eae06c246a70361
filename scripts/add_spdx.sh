#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Adds the licence line to every file that scripts/check_spdx.sh finds
# without it: "// SPDX-License-Identifier: MIT" first in C++ files, the "#"
# form elsewhere, after a #! line and a Python coding line where there is one.
#   scripts/add_spdx.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
count=0
while IFS= read -r f; do
  case $f in
    *.cpp | *.h | *.cpp.in | *.h.in) line='// SPDX-License-Identifier: MIT' ;;
    *) line='# SPDX-License-Identifier: MIT' ;;
  esac
  # Lines that must stay first: an interpreter line, then a Python coding line.
  keep=0
  [[ $(head -c 2 "$f" | tr -d '\0') == '#!' ]] && keep=1
  if [[ $f == *.py ]] && sed -n "$((keep + 1))p" "$f" | grep -Eq '^#.*coding[:=]'; then
    keep=$((keep + 1))
  fi
  tmp=$(mktemp)
  { head -n "$keep" "$f"; printf '%s\n' "$line"; tail -n +"$((keep + 1))" "$f"; } >"$tmp"
  # Keeps the file's mode (scripts stay executable).
  cat "$tmp" >"$f"
  rm -f "$tmp"
  count=$((count + 1))
done < <("$root/scripts/check_spdx.sh" --list)
echo "add_spdx: added the licence line to $count files"
