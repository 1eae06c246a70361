#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages this project needs that the machine lacks.
# Idempotent: when everything is present it only queries dpkg and exits.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libbenchmark-dev
  qt6-base-dev
  qt6-tools-dev libqt6opengl6-dev  # the Designer plugin and QUiLoader; CMake finds them only together
  fonts-liberation2 fonts-dejavu-core fontconfig
  xvfb xauth
  libxtst-dev  # XTest: the real-window test clicks through the X server
  dbus-daemon at-spi2-core python3-pyatspi  # the demo under a screen reader's AT-SPI (dbus-run-session)
  weston qt6-wayland  # the Wayland tests and start-up figure: a headless compositor, Qt's Wayland platform
  qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qttest  # the QML module Velmo, its example and its Qt Quick tests
  time     # /usr/bin/time: peak memory in the start-up benchmark
  locales  # locale sources: the locale tests compile theirs with localedef
  doxygen  # the API reference: cmake --build build --target docs
  qt6-documentation-tools  # qhelpgenerator: the API reference as a Qt help file
  clang-format python3  # the format and include-cycle checks (scripts/check_*)
  # The PyQt6 module velmo (python/): SIP and PyQt-builder, PyQt6's .sip
  # files, Qt 6's qmake for PyQt-builder, Python's headers; PyQt6 and its
  # sip module to run it, pytest for its tests.
  sip-tools python3-pyqtbuild pyqt6-dev qmake6 python3-dev
  python3-pyqt6 python3-pyqt6.sip python3-pytest
)
if [[ "${VELMO_SANITIZE:-}" != "" || "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [[ "${1:-}" == "--debian" ]]; then
  # The Debian packages: the rest of debian/control's Build-Depends is above
  # (dh-python: python3-velmo's dependencies on Python).
  packages+=(debhelper dh-python dpkg-dev lintian)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "setup: cannot install packages: not root and sudo is not available." >&2
  echo "setup: install them by hand: apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
