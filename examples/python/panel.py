#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A small panel of readouts driven by sliders, with a selector choosing the
colour of their values: the components' widgets in a PyQt6 program.

    python3 examples/python/panel.py [--screenshot FILE.png]

With --screenshot the panel is built as at start, written to FILE.png, and
the program ends. The module velmo must be importable: installed, or its
folder on PYTHONPATH.
"""

import argparse
import sys

from PyQt6.QtCore import Qt
from PyQt6.QtGui import QColor
from PyQt6.QtTest import QTest
from PyQt6.QtWidgets import QApplication, QGridLayout, QLabel, QSlider, QWidget

from velmo import ColSelWidget, VelmoWidget

# caption, unit, notation, digits, slider maximum, value per slider step, start
CHANNELS = [
    ("Voltage:", "V", VelmoWidget.DisplayType.dtFixP, 1, 2500, 0.1, 2305),
    ("Current:", "mA", VelmoWidget.DisplayType.dtFixP, 2, 1000, 0.05, 412),
    ("Power:", "W", VelmoWidget.DisplayType.dtExp, 3, 1000, 12.5, 640),
    ("Register:", "", VelmoWidget.DisplayType.dtHex, 4, 0xFFFF, 1, 0x2A5F),
]


class Panel(QWidget):
    def __init__(self):
        super().__init__()
        self.setWindowTitle("Velmo widgets in PyQt6")
        grid = QGridLayout(self)
        self.readouts = []
        for row, (caption, unit, notation, digits, maximum, step, start) in enumerate(CHANNELS):
            # Keywords set Qt properties, as in any PyQt6 widget; the panel owns
            # both. Boxes of one width line up whatever the units' widths.
            readout = VelmoWidget(self, leftText=caption, rightText=unit, leftSpace=70,
                                  labelWidth=150, displayType=notation, precision=digits)
            slider = QSlider(Qt.Orientation.Horizontal, self, maximum=maximum)
            slider.valueChanged.connect(lambda position, r=readout, s=step: r.setValue(position * s))
            slider.setValue(start)
            grid.addWidget(readout, row, 0)
            grid.addWidget(slider, row, 1)
            self.readouts.append(readout)

        label = QLabel("Colour of the values:", self)
        self.selector = ColSelWidget(self)
        label.setBuddy(self.selector)
        self.selector.colorChanged.connect(self.colour_values)
        self.selector.setSelColor(QColor(0, 0, 128))
        grid.addWidget(label, len(CHANNELS), 0, Qt.AlignmentFlag.AlignRight)
        grid.addWidget(self.selector, len(CHANNELS), 1)
        grid.setColumnStretch(0, 3)
        grid.setColumnStretch(1, 2)
        self.resize(480, self.sizeHint().height())

    def colour_values(self, colour):
        for readout in self.readouts:
            readout.setColorLabText(colour)


def main():
    app = QApplication(sys.argv)
    parser = argparse.ArgumentParser(description="Readouts driven by sliders, in PyQt6.")
    parser.add_argument("--screenshot", metavar="FILE.png",
                        help="write a picture of the panel and exit")
    args = parser.parse_args(app.arguments()[1:])

    panel = Panel()
    panel.show()
    if args.screenshot:
        if not QTest.qWaitForWindowExposed(panel):
            sys.exit("panel: the window was not shown")
        app.processEvents()
        if not panel.grab().save(args.screenshot):
            sys.exit(f"panel: cannot write {args.screenshot}")
        return 0
    return app.exec()


if __name__ == "__main__":
    sys.exit(main())
