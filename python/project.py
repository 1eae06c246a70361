# SPDX-License-Identifier: MIT
"""How sip-build, sip-install and pip build the velmo module.

The generated code is compiled against the installed Velmo package that
`pkg-config velmo` finds (set PKG_CONFIG_PATH to <prefix>/<libdir>/pkgconfig
for a prefix of your own). PyQt6's own .sip files are found beside the
PyQt6 that this Python imports.
"""

import os
import shlex
import subprocess

from pyqtbuild import PyQtProject
from sipbuild import UserException


def _pkg_config(*args):
    try:
        result = subprocess.run(["pkg-config", *args, "velmo"], check=True,
                                capture_output=True, text=True)
    except (OSError, subprocess.CalledProcessError) as error:
        raise UserException(
            "pkg-config finds no installed Velmo package: install it (cmake --install) "
            "and set PKG_CONFIG_PATH to its <prefix>/<libdir>/pkgconfig",
            detail=str(error))
    return shlex.split(result.stdout)


class VelmoProject(PyQtProject):
    def apply_nonuser_defaults(self, tool):
        import PyQt6

        bindings = os.path.join(os.path.dirname(PyQt6.__file__), "bindings")
        self.sip_include_dirs = [*(self.sip_include_dirs or []), bindings]
        super().apply_nonuser_defaults(tool)

    def update(self, tool):
        super().update(tool)
        # Without compiling (sip-build --no-compile), as the CMake build runs
        # it, no installed package is needed.
        if not self.compile:
            return
        includes = [f[2:] for f in _pkg_config("--cflags-only-I") if f.startswith("-I")]
        # qmake puts LIBS after the objects, in the order given, which static
        # libraries need.
        settings = ["LIBS += " + " ".join(shlex.quote(f) for f in _pkg_config("--libs"))]
        # Shared libraries outside the system's folders are found from the module.
        libdir = os.path.realpath(_pkg_config("--variable=libdir")[0])
        if not libdir.startswith(("/usr/lib", "/lib")):
            settings.append("QMAKE_RPATHDIR += " + shlex.quote(libdir))
        for bindings in self.bindings.values():
            bindings.include_dirs = [*bindings.include_dirs, *includes]
        self.builder.qmake_settings = [*(self.builder.qmake_settings or []), *settings]
