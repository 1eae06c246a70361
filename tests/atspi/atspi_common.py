# SPDX-License-Identifier: MIT
"""What the AT-SPI checks share: findings, the tree's nodes and their texts,
the program's window, and letting events arrive."""

import time

import pyatspi
from gi.repository import GLib

failures = []


def report(who):
    """Prints every finding under `who`; the exit code: 1 when there is one."""
    for message in failures:
        print("%s: %s" % (who, message))
    return 1 if failures else 0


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


def find_window(app_name, title, timeout=20, ready=pyatspi.STATE_ACTIVE):
    """The program's window once it is in state `ready`: active, it has the
    keyboard."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != app_name:
                continue
            for window in app:
                if (window is not None and window.name == title
                        and window.getState().contains(ready)):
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


def push_button(window, name):
    """The one push button called `name`, or None (a finding)."""
    buttons = [b for b in of_role(window, pyatspi.ROLE_PUSH_BUTTON) if b.name == name]
    return buttons[0] if check(len(buttons) == 1, "no single %s button" % name) else None


def press(button):
    """Presses `button`, as a person would."""
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if check("Press" in names, "the %s button has no Press action: %r" % (button.name, names)):
        action.doAction(names.index("Press"))
