#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves the libraries usable the three ways another project takes them, in a
# static and in a shared build: the installed CMake package, the installed
# pkg-config file, and the source tree through add_subdirectory(). Each way
# builds tests/package/consumer, which links only the components and reads a
# layout naming every registered class. The CMake package also builds
# tests/package/widgets, the Qt widgets in a grid beside Qt's own, which
# checks their colours under a light and a dark palette and disabled. With
# the installed Designer plugin, tests/package/uiloader loads a form through
# QUiLoader and finds its widgets by type, also when it is linked statically.
# The shared build's installed Python module is imported and used.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake=${CMAKE:-cmake}
source "$root/scripts/lib/scratch.sh" consumers
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
jobs=$(nproc)

for kind in static shared; do
  shared=OFF
  [[ $kind == shared ]] && shared=ON
  build="$work/$kind/build"
  prefix="$work/$kind/prefix"
  # The Python module only in the shared build, where it finds the libraries
  # by its run path; the test suite's own build checks the static one.
  quiet "$cmake" -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=$shared -DVELMO_BUILD_TESTS=OFF -DVELMO_BUILD_BENCH=OFF -DVELMO_BUILD_DEMO=OFF \
    -DVELMO_BUILD_DESIGNER=ON -DVELMO_BUILD_DOCS=OFF -DVELMO_BUILD_QCH=OFF -DVELMO_BUILD_PYTHON=$shared
  quiet "$cmake" --build "$build" -j"$jobs"
  quiet "$cmake" --install "$build" --prefix "$prefix"
  "$root/scripts/check_headers.sh" "$prefix/include"
  libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
  if [[ $kind == shared ]]; then
    for lib in classlib components; do
      so="$prefix/$libdir/libvelmo-$lib.so"
      [[ -L "$so" ]] || fail "$so is not installed"
      objdump -p "$so" | grep -q "SONAME *libvelmo-$lib.so.[0-9]" || fail "$so carries no versioned SONAME"
    done
    ! ls "$prefix/$libdir"/*.a >/dev/null 2>&1 || fail "the shared build installed static libraries"
  else
    [[ -f "$prefix/$libdir/libvelmo-components.a" ]] || fail "the static build installed no archive"
  fi
  # The Python module, where it was built: it finds the libraries from its folder.
  python_dir=$(sed -n 's/^VELMO_PYTHON_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
  if compgen -G "$build/python/velmo*.so" >/dev/null; then
    PYTHONPATH="$prefix/$python_dir" quiet "$(sed -n 's/^VELMO_PYTHON:[A-Z]*=//p' "$build/CMakeCache.txt")" \
      -c "from PyQt6.QtWidgets import QApplication; import velmo; app = QApplication([]); velmo.VelmoWidget().setValue(1.0)"
  fi

  # The CMake package.
  quiet "$cmake" -S "$root/tests/package/consumer" -B "$work/$kind/cmake" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  quiet "$cmake" --build "$work/$kind/cmake"
  quiet "$work/$kind/cmake/velmo-consumer"
  quiet "$cmake" -S "$root/tests/package/widgets" -B "$work/$kind/widgets" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  quiet "$cmake" --build "$work/$kind/widgets"
  quiet "$work/$kind/widgets/velmo-widgets"

  # A form loaded at run time through the installed Designer plugin.
  plugin_dir=$(sed -n 's/^VELMO_DESIGNER_PLUGIN_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
  [[ -f "$prefix/$plugin_dir/libvelmodesigner.so" ]] || fail "the $kind build installed no Designer plugin"
  quiet "$cmake" -S "$root/tests/package/uiloader" -B "$work/$kind/uiloader" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  quiet "$cmake" --build "$work/$kind/uiloader"
  QT_PLUGIN_PATH="$(dirname "$prefix/$plugin_dir")" \
    quiet "$work/$kind/uiloader/velmo-uiloader" "$root/tests/data/widgets.ui" "$root/tests/data/form.ui"

  # The pkg-config file, with nothing but the compiler.
  export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
  flags=$(pkg-config --cflags --libs velmo) || fail "pkg-config does not know velmo"
  # shellcheck disable=SC2086
  quiet "${CXX:-c++}" -std=c++20 -fPIC -o "$work/$kind/pc-consumer" \
    "$root/tests/package/consumer/main.cpp" $flags
  LD_LIBRARY_PATH="$prefix/$libdir" quiet "$work/$kind/pc-consumer"
done

# The source tree inside another project, with no test frameworks to find.
quiet "$cmake" -S "$root/tests/package/subdir" -B "$work/subdir" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DVELMO_SOURCE_DIR="$root" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE
quiet "$cmake" --build "$work/subdir" -j"$jobs"
quiet "$work/subdir/velmo-consumer"
echo "check_consumers: package, pkg-config, add_subdirectory and forms through the Designer plugin, static and shared, are fine"
