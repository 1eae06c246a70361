#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves the installed CMake package usable from outside the source tree:
# installs the project into a temporary prefix, compiles every installed
# header on its own, builds examples/embed and examples/uiform (a Designer
# form, through uic) against the prefix with find_package and runs each
# headless with --screenshot; checks the Designer plugin where the build has one.
#   scripts/check_package.sh             fresh Release build in a temporary directory
#   scripts/check_package.sh BUILD_DIR   installs that configured, built tree
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake=${CMAKE:-cmake}
source "$root/scripts/lib/scratch.sh" package
prefix="$work/prefix"

if [[ $# -ge 1 ]]; then
  build=$(cd "$1" && pwd)
  [[ -f "$build/CMakeCache.txt" ]] || fail "$build is not a configured build directory"
else
  build="$work/build"
  quiet "$cmake" -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DVELMO_BUILD_TESTS=OFF -DVELMO_BUILD_BENCH=OFF
  quiet "$cmake" --build "$build" -j"$(nproc)"
fi
quiet "$cmake" --install "$build" --prefix "$prefix"

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
build_type=$(cache_value CMAKE_BUILD_TYPE)
cxxflags="-Wall -Wextra -Wpedantic -Werror"
ldflags=""
if [[ $(cache_value VELMO_SANITIZE | tr '[:lower:]' '[:upper:]') =~ ^(ON|1|TRUE|YES|Y)$ ]]; then
  # Libraries built for the sanitizers need programs built for them too.
  cxxflags+=" -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  ldflags="-fsanitize=address,undefined"
  [[ -f "$root/tests/lsan.supp" ]] &&
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

# Configures and builds a project against the prefix alone.
build_against_prefix() {
  quiet "$cmake" -S "$1" -B "$2" "${generator[@]}" -DCMAKE_BUILD_TYPE="${build_type:-Release}" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
  quiet "$cmake" --build "$2" -j"$(nproc)"
  local found
  found=$(sed -n 's/^Velmo_DIR:PATH=//p' "$2/CMakeCache.txt")
  [[ "$found" == "$prefix"/* ]] || fail "$1 found the package at '$found', not in the prefix"
}

# Nothing of the source or build tree may be named by the package's text files.
if grep -rlF -e "$root/" -e "$build/" "$prefix/include" "$prefix"/lib*/cmake; then
  fail "the files above name the source or build tree"
fi

# Every installed header compiles on its own: all it includes is installed too.
headers="$work/headers"
mkdir -p "$headers"
sources=()
for h in "$prefix"/include/velmo/*.h; do
  name=$(basename "$h" .h)
  printf '#include <velmo/%s.h>\n' "$name" >"$headers/$name.cpp"
  sources+=("$name.cpp")
done
# The widgets under the names Designer forms give them.
[[ -f "$prefix/include/velmo.h" ]] || fail "<velmo.h> is not installed"
printf '#include <velmo.h>\n' >"$headers/forms_velmo.cpp"
sources+=("forms_velmo.cpp")
[[ ${#sources[@]} -gt 0 ]] || fail "no headers installed"
cat >"$headers/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(VelmoHeaders LANGUAGES CXX)
find_package(Velmo REQUIRED)
add_library(headers OBJECT ${sources[*]})
target_link_libraries(headers PRIVATE Velmo::components)
CMAKE
build_against_prefix "$headers" "$headers/build"

# Each example, from a copy outside the source tree, built and run.
for example in embed uiform; do
  cp -r "$root/examples/$example" "$work/$example"
  build_against_prefix "$work/$example" "$work/$example/build"
  if grep -lF -e "$root/" -e "$build/" "$work/$example/build/compile_commands.json"; then
    fail "examples/$example's compile commands name the source or build tree"
  fi
  shot="$work/$example.png"
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$work/$example/build/velmo-$example" --screenshot "$shot" ||
    fail "velmo-$example --screenshot ended with code $?"
  [[ -s "$shot" ]] || fail "velmo-$example wrote no screenshot"
  [[ $(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "velmo-$example's screenshot is not a PNG image"
done

# The Designer plugin, where the build made one: installed in its folder,
# finding the libraries it needs from there.
plugin_dir=$(cache_value VELMO_DESIGNER_PLUGIN_DIR)
if [[ -n "$plugin_dir" && -f "$build/plugins/designer/libvelmodesigner.so" ]]; then
  plugin="$prefix/$plugin_dir/libvelmodesigner.so"
  [[ -f "$plugin" ]] || fail "the Designer plugin is not installed at $plugin"
  if ldd "$plugin" | grep -q 'not found'; then
    ldd "$plugin" >&2
    fail "the installed Designer plugin does not find its libraries"
  fi
fi
# The Python module, where the build made one (not under the sanitizers,
# whose runtime Python would have to load first; the Python tests run there).
python_dir=$(cache_value VELMO_PYTHON_DIR)
python=$(cache_value VELMO_PYTHON)
sanitized=$(cache_value VELMO_SANITIZE | tr '[:lower:]' '[:upper:]')
if [[ -n "$python_dir" ]] && compgen -G "$build/python/velmo*.so" >/dev/null &&
  [[ ! $sanitized =~ ^(ON|1|TRUE|YES|Y)$ ]]; then
  # Runs the example with the module found in $1, headless.
  run_panel() {
    local shot="$work/panel-$2.png"
    PYTHONPATH="$1" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
      quiet "$python" "$root/examples/python/panel.py" --screenshot "$shot"
    [[ $(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
      fail "examples/python/panel.py with the $2 module wrote no PNG image"
  }
  compgen -G "$prefix/$python_dir/velmo*.so" >/dev/null || fail "the Python module is not installed"
  run_panel "$prefix/$python_dir" installed
  # sip-install from a copy of python/, linking the installed libraries that pkg-config finds.
  cp -r "$root/python" "$work/python"
  (cd "$work/python" &&
    PKG_CONFIG_PATH="$prefix/$(cache_value CMAKE_INSTALL_LIBDIR)/pkgconfig" PYTHONDONTWRITEBYTECODE=1 \
      quiet "$python" -m sipbuild.tools.install --build-dir "$work/sip-build" --target-dir "$work/site")
  compgen -G "$work/site/velmo*.so" >/dev/null || fail "sip-install installed no module"
  run_panel "$work/site" sip-install
fi
echo "check_package: installed package, headers, examples, plugin and Python module are fine"
