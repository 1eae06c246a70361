#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's source install where Qt is all there is: GoogleTest, Google
# Benchmark and a Python with PyQt6 hidden from CMake, a shared Release build
# configured, built and installed into a temporary prefix. Checks that
# - the configure names, once, the tests, benchmarks and Python module it
#   leaves out, and asking for the tests or the benchmarks is a configure
#   error that names what is missing;
# - the installed demo runs from the prefix with --screenshot (its run path
#   finds the libraries), and the installed Designer plugin finds them too;
# - the SONAME carries the minor version (0.x); the libraries export what the
#   installed headers declare, and the installed plugins need nothing else
#   of them (scripts/check_exports.py); LICENSE, the HTML reference and the
#   Qt help file are installed;
# - find_package takes the version requests and components it should, and
#   refuses the others;
# - the uninstall target leaves no file of the package behind.
#   scripts/check_install.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake=${CMAKE:-cmake}
source "$root/scripts/lib/scratch.sh" install
# A Python that does not exist stands for one without SIP and PyQt6.
hide=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
      -DVELMO_PYTHON="$work/no-python")

# Asking for a part whose tools are missing stops the configure and says why.
for ask in "TESTS libgtest-dev" "BENCH libbenchmark-dev"; do
  read -r part package <<<"$ask"
  if "$cmake" -S "$root" -B "$work/ask-$part" "${generator[@]}" "${hide[@]}" \
      -DVELMO_BUILD_"$part"=ON >"$work/ask.log" 2>&1; then
    fail "-DVELMO_BUILD_$part=ON configured without its tools"
  fi
  grep -q "VELMO_BUILD_$part is ON" "$work/ask.log" && grep -q "$package" "$work/ask.log" ||
    { cat "$work/ask.log" >&2; fail "-DVELMO_BUILD_$part=ON failed without naming $package"; }
done

build="$work/build"
prefix="$work/prefix"
"$cmake" -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON "${hide[@]}" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the configure failed"; }
message=$(grep 'Velmo leaves out' "$work/configure.log") || true
[[ $(grep -c 'Velmo leaves out' <<<"$message") -eq 1 ]] ||
  { cat "$work/configure.log" >&2; fail "the configure does not say once what it leaves out"; }
for left in "the tests (needs GoogleTest" "the benchmarks (needs Google Benchmark" \
  "the PyQt6 module velmo (needs SIP"; do
  grep -qF "$left" <<<"$message" || fail "the configure's message does not say: $left ...: $message"
done
quiet "$cmake" --build "$build" -j"${VELMO_JOBS:-$(nproc)}"
quiet "$cmake" --install "$build" --prefix "$prefix"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
libdir=$(cache_value CMAKE_INSTALL_LIBDIR)
[[ ! -e "$build/tests" && ! -e "$build/bench" ]] || fail "tests or benchmarks were configured"

# The SONAME: 0.x changes it with each minor version.
version=$(cache_value CMAKE_PROJECT_VERSION)
IFS=. read -r major minor _ <<<"$version"
soversion=$major
[[ $major -eq 0 ]] && soversion=$major.$minor
for lib in classlib components; do
  objdump -p "$prefix/$libdir/libvelmo-$lib.so" | grep -q "SONAME *libvelmo-$lib\.so\.$soversion$" ||
    fail "libvelmo-$lib.so does not carry the SONAME libvelmo-$lib.so.$soversion"
done

# The installed programs find the installed libraries by themselves.
shot="$work/demo.png"
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$prefix/bin/velmo-demo" --screenshot "$shot" ||
  fail "the installed velmo-demo --screenshot ended with code $?"
[[ $(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the installed demo wrote no PNG picture"
plugin="$prefix/$(cache_value VELMO_DESIGNER_PLUGIN_DIR)/libvelmodesigner.so"
[[ -f "$plugin" ]] || fail "the Designer plugin is not installed at $plugin"
if env -u LD_LIBRARY_PATH ldd "$plugin" | grep -q 'not found'; then
  ldd "$plugin" >&2
  fail "the installed Designer plugin does not find its libraries"
fi

# The libraries export what the installed headers declare, and nothing of the
# private layer; the installed plugins need nothing else of them.
users=("$plugin")
quick="$prefix/$(cache_value VELMO_QML_INSTALL_DIR)/Velmo/libvelmoquickplugin.so"
if [[ -f "$quick" ]]; then
  users+=("$quick")
fi
python3 "$root/scripts/check_exports.py" "$prefix/include/velmo" \
  "$prefix/$libdir/libvelmo-classlib.so" "$prefix/$libdir/libvelmo-components.so" \
  --users "${users[@]}" >"$work/exports.log" 2>&1 ||
  { cat "$work/exports.log" >&2; fail "the libraries' exported symbols are not what the headers declare"; }

# Licence and documentation.
[[ -f "$prefix/share/doc/velmo/LICENSE" ]] || fail "LICENSE is not installed in share/doc/velmo"
[[ -f "$prefix/share/doc/velmo/html/index.html" ]] || fail "the HTML reference is not installed"
qch="$prefix/$(cache_value VELMO_QCH_DIR)/velmo.qch"
[[ $(head -c 15 "$qch" 2>/dev/null) == "SQLite format 3" ]] || fail "no Qt help file at $qch"

# find_package(Velmo ...) as a user's project asks it: what it takes and
# what it refuses, from the installed version.
next=$major.$((minor + 1))
upper=$((major + 1)).0
cat >"$work/find.cmake" <<CMAKE
function(expect result)
  find_package(Velmo \${ARGN} QUIET)
  if(Velmo_FOUND)
    set(got found)
  else()
    set(got refused)
  endif()
  if(NOT got STREQUAL result)
    message(SEND_ERROR "find_package(Velmo \${ARGN}): \${got}, expected \${result}")
  endif()
endfunction()
expect(found $major.$minor)
expect(found $version)
expect(found $major.$minor...$upper)
expect(found $major.$minor...<$next)
expect(found COMPONENTS components)
expect(found $major.$minor COMPONENTS classlib components)
expect(found OPTIONAL_COMPONENTS widgets)
expect(refused $next)
expect(refused $upper)
expect(refused $next...$upper)
expect(refused COMPONENTS widgets)
CMAKE
[[ $minor -gt 0 ]] && echo "expect(refused $major.$((minor - 1)))" >>"$work/find.cmake"
mkdir -p "$work/find"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(VelmoFind LANGUAGES CXX)' \
  "include($work/find.cmake)" >"$work/find/CMakeLists.txt"
quiet "$cmake" -S "$work/find" -B "$work/find/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
# An unknown component that is required stops the configure with a reason.
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(VelmoUnknown LANGUAGES CXX)' \
  'find_package(Velmo REQUIRED COMPONENTS widgets)' >"$work/find/CMakeLists.txt"
if "$cmake" -S "$work/find" -B "$work/unknown" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/unknown.log" 2>&1; then
  fail "find_package(Velmo REQUIRED COMPONENTS widgets) succeeded"
fi
grep -q "Velmo has no component widgets; its components are classlib and components" \
  "$work/unknown.log" || { cat "$work/unknown.log" >&2; fail "an unknown component is refused without its reason"; }

# Uninstalled, the prefix holds no file of the package.
quiet "$cmake" --build "$build" --target uninstall
left=$(find "$prefix" -type f -o -type l)
[[ -z $left ]] || fail "uninstall left: $left"
[[ ! -e "$prefix/include/velmo" && ! -e "$prefix/share/doc/velmo" ]] || fail "uninstall left the package's folders"
echo "check_install: a Qt-only shared install configures, builds, installs, runs, is found and uninstalls as it should"
