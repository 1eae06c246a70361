# SPDX-License-Identifier: MIT
# What the PyQt6 module velmo (python/, the part PYTHON) needs: a Python
# with SIP, PyQt-builder and PyQt6 with PyQt6's .sip files and Python's
# headers, and Qt 6's qmake for PyQt-builder. That Python is Debian's own,
# /usr/bin/python3: another python3 earlier on PATH (pyenv's) has no PyQt6.
set(VELMO_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that the module velmo is built for")
set(VELMO_PYTHON_DIR lib/python3/dist-packages CACHE STRING
  "Where the module velmo is installed, relative to the prefix")
set(VELMO_PYTHON_FOUND FALSE)
if(VELMO_TRY_PYTHON)
  # Its include folder and extension modules' file name suffix, or what it lacks.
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
    RESULT_VARIABLE python_status OUTPUT_VARIABLE python_config ERROR_QUIET)
  find_program(VELMO_QMAKE NAMES qmake6 qmake)
  if(python_status EQUAL 0 AND VELMO_QMAKE)
    set(VELMO_PYTHON_FOUND TRUE)
    list(GET python_config 0 VELMO_PYTHON_INCLUDE)
    list(GET python_config 1 VELMO_PYTHON_SUFFIX)
  endif()
endif()
velmo_decide(PYTHON VARIABLE VELMO_PYTHON_FOUND
  NEEDS "SIP, PyQt-builder, PyQt6 with its .sip files and Python's headers for ${VELMO_PYTHON}, and qmake6"
  PACKAGES "sip-tools, python3-pyqtbuild, pyqt6-dev, python3-pyqt6, python3-dev and qmake6")
