# SPDX-License-Identifier: MIT
"""The Qt widgets' window (widgets.cpp) as a screen reader meets it over AT-SPI.

Run by check_demo.sh with Debian's python3, inside the session that script
sets up. Prints every finding that is not as it should be and exits 1 when
there is one; ends the program through its Close button.
"""

import sys
import time

import pyatspi
from gi.repository import GLib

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

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def all_text(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def of_role(root, role):
    return pyatspi.findAllDescendants(root, lambda n: n is not None and n.getRole() == role)


def labelled_by(node):
    return [
        rel.getTarget(i).name
        for rel in node.getRelationSet()
        if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY
        for i in range(rel.getNTargets())
    ]


def find_window(timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != APP:
                continue
            for window in app:
                if (window is not None and window.name == TITLE
                        and window.getState().contains(pyatspi.STATE_ACTIVE)):
                    return window
        time.sleep(0.2)
    return None


def pump(seconds, done=lambda: False):
    """Lets events arrive for `seconds`, or until done() holds."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline and not done():
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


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


def close_button(window):
    buttons = [b for b in of_role(window, pyatspi.ROLE_PUSH_BUTTON) if b.name == "Close"]
    return buttons[0] if check(len(buttons) == 1, "no single Close button") else None


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if check("Press" in names, "the Close button has no Press action: %r" % names):
        action.doAction(names.index("Press"))


def main():
    window = find_window()
    if window is None:
        print("check_widgets: no active window %r of %r" % (TITLE, APP))
        return 1
    check_readouts(window)
    combos = check_selectors(window)
    close = close_button(window)
    if close is None:
        print("check_widgets: no Close button to end the program with")
        return 1
    if len(combos) == len(SELECTORS):
        check_focus(combos, close)
    press(close)
    for message in failures:
        print("check_widgets:", message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
