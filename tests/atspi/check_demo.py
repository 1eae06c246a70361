# SPDX-License-Identifier: MIT
"""The running demo program as a screen reader sees it over AT-SPI.

Run by check_demo.sh with Debian's python3 (the one with pyatspi), inside the
session that script sets up. Prints every finding that is not as it should be
and exits 1 when there is one; ends the demo through its Exit button.
"""

import os
import sys

import pyatspi
from gi.repository import GLib

from atspi_common import all_text, check, find_window, labelled_by, of_role, press, pump
from atspi_common import push_button, report

APP = "velmo-demo"
TITLE = "Velmo Demo Program"

READOUTS = [
    ("Voltage (mV)", "1555.2500"),
    ("Precision", "4"),
    ("Width", "265"),
    ("Left Space", "100"),
    ("Label Width", "100"),
]
SELECTORS = [
    ("Value text colour", "Blue"),
    ("Value box colour", "Silver"),
    ("Caption and unit colour", "Yellow"),
    ("Background colour", "Black"),
]
# Each named by the readout that shows what it sets.
SCROLL_BARS = ["Voltage (mV)", "Label Width", "Left Space", "Width", "Precision"]
RADIO_GROUPS = {
    "Frame Style": ["Raised", "Lowered", "Embossed", "Engraved", "Simple", "None"],
    "Display Type": ["Fixed point", "Float", "Integer", "Integer/zeroes", "Exponential", "Hex"],
    "Alignment": ["Center", "Left", "Right"],
}
CHECKED = {"Embossed", "Fixed point", "Center"}
# ScrollBar1 one step right of 750 sets Velmo1 to 251 x 6.221.
STEPPED_POSITION = 751
STEPPED_TEXT = "1561.4710"

# On the headless Wayland compositor there is no seat: no window is ever
# active or focused there, and no key can be sent. The form runs its
# activation as it is shown, and the step goes through the Value interface.
SEATLESS = os.environ.get("VELMO_ATSPI_PLATFORM") == "wayland"


def selector_texts(window):
    return [all_text(combo) for combo in of_role(window, pyatspi.ROLE_COMBO_BOX)]


def find_demo_window(timeout=20):
    window = find_window(APP, TITLE, timeout,
                         pyatspi.STATE_SHOWING if SEATLESS else pyatspi.STATE_ACTIVE)
    if window is not None and SEATLESS:
        # The selectors show the readout's colours once the form is active.
        expected = [colour for _, colour in SELECTORS]
        pump(timeout, lambda: selector_texts(window) == expected)
    return window


def check_readouts(window):
    labels = of_role(window, pyatspi.ROLE_LABEL)
    seen = [(label.name, all_text(label)) for label in labels]
    check(seen == READOUTS, "readouts (name, text): %r, expected %r" % (seen, READOUTS))


def check_selectors(window):
    combos = of_role(window, pyatspi.ROLE_COMBO_BOX)
    seen = [(combo.name, all_text(combo)) for combo in combos]
    check(seen == SELECTORS, "selectors (name, colour): %r, expected %r" % (seen, SELECTORS))


def check_radio_buttons(window):
    check(not of_role(window, pyatspi.ROLE_CHECK_BOX), "there are check boxes")
    groups = {}
    for button in of_role(window, pyatspi.ROLE_RADIO_BUTTON):
        group = button.parent
        check(group.getRole() == pyatspi.ROLE_PANEL,
              "radio button %r lies in a %s" % (button.name, group.getRoleName()))
        check(labelled_by(button) == [group.name],
              "radio button %r is labelled by %r, not its group %r"
              % (button.name, labelled_by(button), group.name))
        checked = button.getState().contains(pyatspi.STATE_CHECKED)
        check(checked == (button.name in CHECKED),
              "radio button %r is %s" % (button.name, "checked" if checked else "unchecked"))
        groups.setdefault(group.name, []).append(button.name)
    check(groups == RADIO_GROUPS, "radio buttons by group: %r, expected %r" % (groups, RADIO_GROUPS))


def check_scroll_bars(window):
    bars = of_role(window, pyatspi.ROLE_SCROLL_BAR)
    names = [bar.name for bar in bars]
    check(names == SCROLL_BARS, "scroll bars: %r, expected %r" % (names, SCROLL_BARS))
    for bar in bars:
        check(labelled_by(bar) == [bar.name],
              "scroll bar %r is labelled by %r" % (bar.name, labelled_by(bar)))
    return bars


def check_scroll_step(window, bar):
    """A step of ScrollBar1 by the Right key (without a seat: by its Value
    interface): the bar's value changes, and the readout it drives tells of
    its new text once."""
    readout = of_role(window, pyatspi.ROLE_LABEL)[0]
    events = []

    def record(event):
        events.append((event.type, event.source.name, event.source.getRole(), event.any_data))

    kinds = ["object:property-change:accessible-value", "object:text-changed:insert"]
    pyatspi.Registry.registerEventListener(record, *kinds)
    # The program learns of the new listener through the registry.
    pump(1.0)

    if not check(bar.queryComponent().grabFocus(), "ScrollBar1 does not take the focus"):
        return
    if SEATLESS:
        # The window cannot hold the focus, but its control may ask for it.
        bar.queryValue().currentValue = STEPPED_POSITION
    else:
        pump(5.0, lambda: bar.getState().contains(pyatspi.STATE_FOCUSED))
        check(bar.getState().contains(pyatspi.STATE_FOCUSED), "ScrollBar1 has no focus")
        pyatspi.Registry.generateKeyboardEvent(0xFF53, None, pyatspi.KEY_SYM)  # XK_Right

    def inserted():
        return [e for e in events if e[0].startswith("object:text-changed:insert")
                and e[2] == pyatspi.ROLE_LABEL and e[1] == readout.name]

    pump(10.0, lambda: inserted())
    # Whatever else the step sends arrives meanwhile.
    pump(0.5)
    pyatspi.Registry.deregisterEventListener(record, *kinds)

    check(bar.queryValue().currentValue == STEPPED_POSITION,
          "ScrollBar1 stands at %r after a step" % bar.queryValue().currentValue)
    check(any(e[0] == kinds[0] and e[2] == pyatspi.ROLE_SCROLL_BAR and e[1] == bar.name
              for e in events), "ScrollBar1 sent no value change: %r" % events)
    check([e[3] for e in inserted()] == [STEPPED_TEXT],
          "the readout announced %r, expected one insertion of %r"
          % ([e[3] for e in inserted()], STEPPED_TEXT))
    check(all_text(readout) == STEPPED_TEXT,
          "the readout reads %r after the step" % all_text(readout))


def open_selector_list(window):
    """Opens the first selector's list as a screen reader's user would. Qt
    asks its input method to reset as the list opens; on a compositor without
    a seat that must not bring the program down."""
    combo = of_role(window, pyatspi.ROLE_COMBO_BOX)[0]
    action = combo.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if check("Press" in names, "the selector has no Press action: %r" % names):
        try:
            action.doAction(names.index("Press"))
        except GLib.Error as error:
            check(False, "the program did not answer as the list opened: %s" % error.message)
        pump(0.5)


def main():
    window = find_demo_window()
    if window is None:
        print("check_demo: no %s window %r of %r"
              % ("shown" if SEATLESS else "active", TITLE, APP))
        return 1
    check_readouts(window)
    check_selectors(window)
    check_radio_buttons(window)
    bars = check_scroll_bars(window)
    if bars:
        check_scroll_step(window, bars[0])
    if SEATLESS:
        open_selector_list(window)
    exit_button = push_button(window, "Exit")
    if exit_button is not None:
        press(exit_button)
    return report("check_demo")


if __name__ == "__main__":
    sys.exit(main())
