# SPDX-License-Identifier: MIT
"""The QML panel (examples/qml) as a screen reader sees it over AT-SPI.

Run by check_demo.sh with a program of its own, which it leaves running
(VELMO_ATSPI_END=signal). Prints every finding that is not as it should be
and exits 1 when there is one.
"""

import sys
import time

import pyatspi

from atspi_common import check, of_role, report

APP = "velmo-qml-panel"
READOUTS = [("Voltage (mV)", "1555.25"), ("Precision", "2"), ("Box", None)]
SELECTORS = ["Blue", "Silver"]

def find_window(timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APP and app.childCount > 0:
                window = app[0]
                if window is not None and of_role(window, pyatspi.ROLE_COMBO_BOX):
                    return window
        time.sleep(0.2)
    return None


def main():
    window = find_window()
    if window is None:
        print("check_qml: no window of %r" % APP)
        return 1
    labels = [(n.name, n.description) for n in of_role(window, pyatspi.ROLE_LABEL)
              if n.name in [name for name, _ in READOUTS]]
    check([name for name, _ in labels] == [name for name, _ in READOUTS],
          "readouts: %r, expected %r" % (labels, READOUTS))
    for (name, text), (_, expected) in zip(labels, READOUTS):
        if expected is not None:
            check(text == expected, "readout %r reads %r, expected %r" % (name, text, expected))
    combos = [c.name for c in of_role(window, pyatspi.ROLE_COMBO_BOX)]
    check(combos == SELECTORS, "selectors: %r, expected %r" % (combos, SELECTORS))

    # The slider, named by the readout it drives, moves the readout's value.
    sliders = [s for s in of_role(window, pyatspi.ROLE_SLIDER) if s.name == "Voltage (mV)"]
    if check(len(sliders) == 1, "no slider named 'Voltage (mV)'"):
        sliders[0].queryValue().currentValue = 100.0
        readout = [n for n in of_role(window, pyatspi.ROLE_LABEL) if n.name == "Voltage (mV)"][0]
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and readout.description != "100.00":
            time.sleep(0.1)
        check(readout.description == "100.00",
              "after the slider moved the readout reads %r" % readout.description)
    return report("check_qml")


if __name__ == "__main__":
    sys.exit(main())
