# SPDX-License-Identifier: MIT
"""The Qt widgets' window (widgets.cpp) as a screen reader meets it over AT-SPI.

Run by check_demo.sh with Debian's python3, inside the session that script
sets up. Prints every finding that is not as it should be and exits 1 when
there is one; ends the program through its Close button.
"""

import sys

import pyatspi

from atspi_common import all_text, check, find_window, labelled_by, of_role, press, pump
from atspi_common import push_button, report

APP = "velmo-atspi-widgets"
TITLE = "Velmo widgets"

# (name, text) of each readout: named by the buddy label, else by caption and unit.
READOUTS = [("Voltage:", "230.50"), ("I (A)", "1.25")]
# (name, text, description) of each selector, as it is met when it takes the focus.
SELECTORS = [
    ("Value text colour", "Blue", "The colour of the digits"),
    ("Background colour", "user defined", ""),
    ("Frame colour:", "Red", ""),
    ("Colour selector, Yellow", "Yellow", ""),
]


def check_readouts(window):
    texts = [text for _, text in READOUTS]
    labels = [label for label in of_role(window, pyatspi.ROLE_LABEL) if all_text(label) in texts]
    seen = [(label.name, all_text(label)) for label in labels]
    check(seen == READOUTS, "readouts (name, text): %r, expected %r" % (seen, READOUTS))
    for label in labels:
        if label.name == "Voltage:":
            check(labelled_by(label) == ["Voltage:"],
                  "the voltage readout is labelled by %r" % labelled_by(label))


def check_selectors(window):
    combos = of_role(window, pyatspi.ROLE_COMBO_BOX)
    seen = [(combo.name, all_text(combo), combo.description) for combo in combos]
    check(seen == SELECTORS, "selectors (name, colour, description): %r, expected %r"
          % (seen, SELECTORS))
    return combos


def check_focus(combos, away):
    """Each selector, given the focus from `away`, is announced by its own name."""
    events = []

    def record(event):
        if event.detail1 == 1:
            events.append(event.source.name)

    kind = "object:state-changed:focused"
    pyatspi.Registry.registerEventListener(record, kind)
    pump(1.0)  # the program learns of the listener through the registry
    for combo, (name, _, _) in zip(combos, SELECTORS):
        away.queryComponent().grabFocus()
        pump(5.0, lambda: away.getState().contains(pyatspi.STATE_FOCUSED))
        del events[:]
        if not check(combo.queryComponent().grabFocus(), "%r does not take the focus" % name):
            continue
        pump(5.0, lambda: name in events)
        check(combo.getState().contains(pyatspi.STATE_FOCUSED), "%r has no focus" % name)
        check(name in events, "taking the focus, %r was announced as %r" % (name, events))
    pyatspi.Registry.deregisterEventListener(record, kind)


def main():
    window = find_window(APP, TITLE)
    if window is None:
        print("check_widgets: no active window %r of %r" % (TITLE, APP))
        return 1
    check_readouts(window)
    combos = check_selectors(window)
    close = push_button(window, "Close")
    if close is not None:
        if len(combos) == len(SELECTORS):
            check_focus(combos, close)
        press(close)
    return report("check_widgets")


if __name__ == "__main__":
    sys.exit(main())
