#!/usr/bin/env bash
# Checks the public headers (default: the source tree's include/): every
# header they include is public too or comes from elsewhere, and no Qt widget
# or painter header reaches a user through them. The Qt widgets over the
# components (velmowidget.h, colselwidget.h) include <QWidget>, and only that.
#   scripts/check_headers.sh [INCLUDE_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
