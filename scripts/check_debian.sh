#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves the Debian packages: builds them from a copy of the tree (so that no
# build product lands in it), checks them with lintian (errors fail), installs
# them with apt-get, builds and runs tests/package/consumer against the system
# installation alone (find_package and pkg-config, nothing on a search path),
# runs the installed demo, loads the widgets from the installed Designer
# plugin through QUiLoader, uses the installed Python module from Debian's
# Python and runs the Python example with it, makes the QML module's items
# in a Qt Quick program with no import path set, and purges the packages and
# whatever their install pulled in again. Needs root or sudo, as
# scripts/setup.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --debian

work=$(mktemp -d "${TMPDIR:-/tmp}/velmo-debian.XXXXXX")
chmod 755 "$work"  # apt reads the packages as its own user
pulled=()  # what our install added to the machine, to purge again
run=()
[[ $(id -u) -eq 0 ]] || run=(sudo)
apt=("${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
cleanup() {
  if [[ ${#pulled[@]} -gt 0 ]]; then
    "${apt[@]}" purge -y -qq "${pulled[@]}" >"$work/purge.log" 2>&1 ||
      { cat "$work/purge.log" >&2; echo "check_debian: could not purge ${pulled[*]}" >&2; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check_debian: $*" >&2; exit 1; }
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "failed: $*"; }; }

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
upstream=${version%-*}
project=$(sed -n 's/^project(Velmo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ $upstream == "$project" ]] ||
  fail "debian/changelog is at $upstream, CMakeLists.txt at $project: add a changelog entry (dch -v $project-1)"
mapfile -t packages < <(sed -n 's/^Package: *//p' "$root/debian/control")
for p in "${packages[@]}"; do
  state=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ -z $state || $state == not-installed ]] ||
    fail "$p is on this machine already ($state); purge it first, this check removes what it installs"
done

# The tree as git sees it (tracked and new files, nothing ignored), else all
# of it but the build trees.
src="$work/velmo-$upstream"
mkdir -p "$src"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$root" ls-files -z --cached --others --exclude-standard |
    tar -C "$root" --null --ignore-failed-read -T - -cf - | tar -C "$src" -xf -
else
  tar -C "$root" --exclude='./build*' --exclude=./out --exclude='./obj-*' -cf - . | tar -C "$src" -xf -
fi

echo "check_debian: building the packages of $version"
(cd "$src" && quiet env DEB_BUILD_OPTIONS="parallel=${VELMO_JOBS:-$(nproc)} nocheck noautodbgsym" \
  dpkg-buildpackage -us -uc -b)
cd "$work"
for p in "${packages[@]}"; do
  compgen -G "${p}_${version}_*.deb" >/dev/null || fail "the build made no $p package"
done

# Errors fail; warnings are shown (the README says which remain and why).
lintian --fail-on error ./*.changes || fail "lintian found errors"

# What the install adds, dependencies included, is what the end removes.
mapfile -t pulled < <("${run[@]}" apt-get install -s ./*.deb 2>/dev/null | sed -n 's/^Inst \([^ ]*\).*/\1/p')
[[ ${#pulled[@]} -ge ${#packages[@]} ]] || fail "apt-get would not install the packages"
quiet "${apt[@]}" install -y ./*.deb

# Under /usr the loader finds the libraries itself: no run path may be left.
while read -r file; do
  [[ -f $file && ! -L $file ]] || continue
  if readelf -d "$file" 2>/dev/null | grep -E '\((RPATH|RUNPATH)\)' >/dev/null; then
    fail "$file carries a run path"
  fi
done < <(dpkg -L libvelmo0.1 velmo-demo velmo-designer-plugin python3-velmo qml6-module-velmo)

# The system installation alone: no prefix, no search path, no registry.
unset CMAKE_PREFIX_PATH PKG_CONFIG_PATH LD_LIBRARY_PATH QT_PLUGIN_PATH QML_IMPORT_PATH QML2_IMPORT_PATH
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
[[ -d $XDG_RUNTIME_DIR ]] || mkdir -m 700 "$XDG_RUNTIME_DIR"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$multiarch

quiet cmake -S "$root/tests/package/consumer" -B "$work/cmake" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
found=$(sed -n 's/^Velmo_DIR:PATH=//p' "$work/cmake/CMakeCache.txt")
[[ $found == "$libdir/cmake/Velmo" ]] || fail "find_package(Velmo) found '$found', not $libdir/cmake/Velmo"
quiet cmake --build "$work/cmake"
quiet "$work/cmake/velmo-consumer"

flags=$(pkg-config --cflags --libs velmo) || fail "pkg-config does not know velmo"
# shellcheck disable=SC2086
quiet "${CXX:-c++}" -std=c++20 -fPIC -o "$work/pc-consumer" "$root/tests/package/consumer/main.cpp" $flags
# /lib is /usr/lib on Debian 12; the loader's cache may name either.
ldd "$work/pc-consumer" | grep -E "libvelmo-components.so.[0-9.]* => (/usr)?/lib/$multiarch/" >/dev/null ||
  fail "the pkg-config consumer does not load $libdir/libvelmo-components.so"
quiet "$work/pc-consumer"

quiet /usr/bin/velmo-demo --screenshot "$work/demo.png"
[[ $(head -c 8 "$work/demo.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "velmo-demo --screenshot wrote no PNG picture"
# The Designer plugin from Qt's own folder, as a form loaded at run time takes it.
quiet cmake -S "$root/tests/package/uiloader" -B "$work/uiloader" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
quiet cmake --build "$work/uiloader"
quiet "$work/uiloader/velmo-uiloader"

# The Python module from Debian's own folder: Debian's Python, isolated (-I:
# no PYTHONPATH, no user site, not the script's folder).
python_dir=/usr/lib/python3/dist-packages
quiet /usr/bin/python3 -I "$root/tests/package/python/widgets.py" "$python_dir"
quiet /usr/bin/python3 -I "$root/examples/python/panel.py" --screenshot "$work/panel.png"
[[ $(head -c 8 "$work/panel.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "examples/python/panel.py --screenshot wrote no PNG picture"

# The QML module from Qt's own import folder, in a program that links Qt alone.
quiet cmake -S "$root/tests/package/qml" -B "$work/qml" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
quiet cmake --build "$work/qml"
quiet "$work/qml/velmo-qml-consumer"

quiet "${apt[@]}" purge -y "${pulled[@]}"
for p in "${pulled[@]}"; do
  state=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ -z $state || $state == not-installed ]] || fail "$p is still on the machine after the purge ($state)"
done
echo "check_debian: ${pulled[*]} built, lintian-clean, installed, used and purged"
pulled=()
