# SPDX-License-Identifier: MIT
# The PyQt6 module velmo (python/). A top-level build makes it where the
# Python it is for has SIP, PyQt-builder and PyQt6 with PyQt6's .sip files
# (Debian 12: sip-tools, python3-pyqtbuild, pyqt6-dev, python3-pyqt6,
# python3-dev, qmake6; scripts/setup.sh installs them) and says so where
# not. That Python is Debian's own: another python3 earlier on PATH has no
# PyQt6.
set(VELMO_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that the module velmo is built for")
set(VELMO_PYTHON_DIR lib/python3/dist-packages CACHE STRING
  "Where the module velmo is installed, relative to the prefix")
# The include folder and the file name suffix of that Python's extension
# modules, or what it lacks.
execute_process(COMMAND ${VELMO_PYTHON} -c [=[
import importlib, os, sys, sysconfig
missing = []
for name in ("sipbuild", "pyqtbuild", "PyQt6.QtWidgets", "PyQt6.sip"):
    try:
        importlib.import_module(name)
    except ImportError:
        missing.append(name)
if not missing:
    import PyQt6
    bindings = os.path.join(os.path.dirname(PyQt6.__file__), "bindings", "QtWidgets", "QtWidgetsmod.sip")
    missing += [f for f in (bindings, os.path.join(sysconfig.get_path("include"), "Python.h"))
                if not os.path.isfile(f)]
if missing:
    sys.exit(", ".join(missing))
print(sysconfig.get_path("include"), sysconfig.get_config_var("EXT_SUFFIX"), sep=";", end="")
]=]
  RESULT_VARIABLE python_status OUTPUT_VARIABLE python_config ERROR_VARIABLE python_missing
  ERROR_STRIP_TRAILING_WHITESPACE)
find_program(VELMO_QMAKE NAMES qmake6 qmake)
if(NOT python_status EQUAL 0 OR NOT VELMO_QMAKE)
  if(NOT VELMO_QMAKE)
    set(python_missing "qmake6 ${python_missing}")
  endif()
  message(WARNING "The Python module velmo is not built: ${VELMO_PYTHON} lacks ${python_missing}. "
    "Install sip-tools python3-pyqtbuild pyqt6-dev python3-pyqt6 python3-dev qmake6 "
    "(scripts/setup.sh does), or configure with -DVELMO_BUILD_PYTHON=OFF.")
  return()
endif()
list(GET python_config 0 VELMO_PYTHON_INCLUDE)
list(GET python_config 1 VELMO_PYTHON_SUFFIX)
add_subdirectory(python)
