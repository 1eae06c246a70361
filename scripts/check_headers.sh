#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the public headers (default: the source tree's include/): every
# header they include is public too or comes from elsewhere, and no Qt widget
# or painter header reaches a user through them. The Qt widgets over the
# components (velmowidget.h, colselwidget.h) include <QWidget>, and only that.
# With --compile it also compiles each header alone and all of them together
# with GCC and Clang under a strict user's warnings, as errors.
#   scripts/check_headers.sh [--compile] [INCLUDE_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
compile=no
if [[ ${1:-} == --compile ]]; then
  compile=yes
  shift
fi
dir=${1:-$root/include}
status=0
for h in "$dir"/velmo/*.h; do
  name=velmo/$(basename "$h")
  while IFS= read -r inc; do
    target=$(sed -E 's/^#include *[<"]([^>"]+)[>"].*/\1/' <<<"$inc")
    if [[ $inc == *'"'* ]]; then
      echo "$name: includes \"$target\" by a relative path; public headers use <velmo/...>" >&2
      status=1
    elif [[ $target == velmo/* && ! -f "$dir/$target" ]]; then
      echo "$name: includes <$target>, which is not a public header" >&2
      status=1
    elif [[ $target == QWidget && $name =~ ^velmo/(velmowidget|colselwidget)\.h$ ]]; then
      :
    elif [[ $target =~ ^(QtWidgets/|QtGui/QPainter|QPainter|QWidget|QApplication|QStyle|QLayout|QtWidgets$) ]]; then
      echo "$name: includes the Qt widget or painter header <$target>" >&2
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$h")
done
[[ $status -eq 0 ]] || { echo "check_headers: the public headers above reach beyond the public API" >&2; exit 1; }
[[ $compile == yes ]] || exit 0

# The warnings a careful program builds with; Qt's own headers are system
# headers to it, as CMake's imported targets make them, ours are not.
flags=(-std=c++20 -fPIC -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wold-style-cast
       -DQT_NO_KEYWORDS -DQT_NO_CAST_FROM_ASCII -Werror -I"$dir")
read -ra qt <<<"$(pkg-config --cflags Qt6Widgets | sed 's/-I/-isystem /g')"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmo-headers.XXXXXX")
trap 'rm -rf "$work"' EXIT
all="$work/all.cpp"
for h in "$dir"/velmo/*.h; do
  name=$(basename "$h" .h)
  printf '#include <velmo/%s.h>\n' "$name" >"$work/$name.cpp"
  printf '#include <velmo/%s.h>\n' "$name" >>"$all"
done
printf 'int main() { return 0; }\n' >>"$all"
for cxx in g++ clang++; do
  command -v "$cxx" >/dev/null || { echo "check_headers: $cxx is not installed" >&2; exit 1; }
  # Each header alone, then one program with all of them, optimised so that
  # the warnings of GCC's later passes show too.
  if ! printf '%s\n' "$work"/*.cpp | grep -v '/all\.cpp$' |
      xargs -P4 -I{} sh -c '"$0" "$@" -fsyntax-only {} 2>"{}.log" || { cat "{}.log" >&2; exit 1; }' \
        "$cxx" "${flags[@]}" "${qt[@]}"; then
    echo "check_headers: a header does not compile alone with $cxx and the strict warnings" >&2
    exit 1
  fi
  "$cxx" "${flags[@]}" "${qt[@]}" -O2 -c "$all" -o "$work/all.o" ||
    { echo "check_headers: the headers together do not compile with $cxx and the strict warnings" >&2; exit 1; }
done
echo "check_headers: every header compiles alone and together with g++ and clang++, warnings as errors"
