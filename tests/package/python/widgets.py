# SPDX-License-Identifier: MIT
"""The installed module velmo from a PyQt6 program: both widgets made,
a property set and read back each way. Run with Debian's /usr/bin/python3
-I (nothing but the system's own folders on sys.path) and offscreen; the
first argument is where the module must come from."""

import os
import sys

from PyQt6.QtGui import QColor
from PyQt6.QtWidgets import QApplication, QWidget

import velmo
from velmo import ColSelWidget, VelmoWidget


def check(what, got, expected):
    if got != expected:
        sys.exit(f"{what}: {got!r}, expected {expected!r}")


check("the module's folder", os.path.dirname(velmo.__file__), sys.argv[1])
app = QApplication(sys.argv[:1])
window = QWidget()
readout = VelmoWidget(window, leftText="Voltage:")
selector = ColSelWidget(window)
check("a keyword's property", readout.property("leftText"), "Voltage:")
readout.setProperty("value", 2.5)
check("value", readout.value(), 2.5)
readout.setDisplayType(VelmoWidget.DisplayType.dtExp)
check("displayType", readout.property("displayType"), int(VelmoWidget.DisplayType.dtExp))
selector.setProperty("selColor", QColor(0, 0, 128))
check("selColor", selector.selColor(), QColor(0, 0, 128))
check("the readout's parent", readout.parentWidget(), window)
window.show()
app.processEvents()
