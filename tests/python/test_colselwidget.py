# SPDX-License-Identifier: MIT
"""velmo.ColSelWidget from Python: properties, signals, a choice made with
the keyboard, and the same pixels as the C++ widget."""

import pytest
from PyQt6.QtCore import QSize, Qt
from PyQt6.QtGui import QColor, QPalette
from PyQt6.QtTest import QTest
from PyQt6.QtWidgets import QApplication, QComboBox, QWidget

from velmo import ColSelWidget
from conftest import (accessors, assert_round_trip, cpp_picture, differing_pixels, picture,
                      recorded_signals, setting, shown)

BUTTON_FACE = object()  # stands for the palette's button colour in a table

# property, written, read back (the selector's own limits apply)
PROPERTIES = [
    ("selColor", QColor(255, 0, 0), QColor(255, 0, 0)),
    ("selColor", QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)),  # user defined
    ("selColor", QColor(), QColor(0, 0, 0)),  # invalid: ignored
    ("colorBarWidth", 12, 12),
    ("colorBarWidth", 0, 30),
    ("dropDownCount", 70000, 32767),
    ("backgroundColor", QColor(1, 2, 3), QColor(1, 2, 3)),
    ("parentColor", True, True),
    ("parentFont", False, False),
    ("showHint", True, True),
    ("parentShowHint", False, False),
    ("tabStop", False, False),
]


@pytest.mark.parametrize("name, written, read", PROPERTIES)
def test_properties_round_trip_through_accessors_and_the_property_system(name, written, read):
    assert_round_trip(ColSelWidget, name, written, read)


@pytest.mark.parametrize("name, written, signalled", [
    ("selColor", QColor(0, 0, 255), [("colorChanged", [QColor(0, 0, 255)])]),
    ("colorBarWidth", 20, [("colorBarWidthChanged", [20])]),
    ("dropDownCount", 3, [("dropDownCountChanged", [3])]),
    # The host's colour is the button face, the palette's.
    ("parentColor", True, [("backgroundColorChanged", [BUTTON_FACE]), ("parentColorChanged", [True])]),
    ("tabStop", False, [("tabStopChanged", [False])]),
])
def test_each_real_change_signals_its_new_value_once(name, written, signalled):
    selector = ColSelWidget()
    calls = recorded_signals(selector)
    set_ = accessors(selector, name)[1]
    set_(written)
    set_(written)  # changes nothing
    button_face = QApplication.palette().color(QPalette.ColorRole.Button)
    assert calls == [(signal, [button_face if a is BUTTON_FACE else a for a in args])
                     for signal, args in signalled]


def test_a_colour_chosen_with_the_keyboard_is_changed_and_activated():
    window = QWidget()
    selector = ColSelWidget(window)
    window.resize(200, 40)
    shown(window)
    window.activateWindow()
    assert QTest.qWaitForWindowActive(window)
    calls = []
    selector.colorChanged.connect(lambda color: calls.append(("colorChanged", color.name())))
    selector.activated.connect(lambda color: calls.append(("activated", color.name())))

    selector.setSelColor(QColor(255, 0, 0))
    selector.setFocus()
    focus = QApplication.focusWidget()
    assert focus is not None and selector.isAncestorOf(focus)
    QTest.keyClick(focus, Qt.Key.Key_Down)  # from red to the next standard colour, lime
    assert calls == [("colorChanged", "#ff0000"), ("colorChanged", "#00ff00"), ("activated", "#00ff00")]
    assert selector.selColor() == QColor(0, 255, 0)


def test_moving_through_the_open_list_is_highlighted():
    window = QWidget()
    selector = ColSelWidget(window)
    window.resize(200, 40)
    shown(window)
    selector.setSelColor(QColor(255, 0, 0))
    calls = recorded_signals(selector)
    combo = selector.findChild(QComboBox)
    combo.showPopup()
    assert combo.view().isVisible()
    calls.clear()  # what opening the list highlights
    QTest.keyClick(combo.view(), Qt.Key.Key_Down)  # from red to lime and yellow
    QTest.keyClick(combo.view(), Qt.Key.Key_Down)
    combo.hidePopup()
    assert calls == [("highlighted", [QColor(0, 255, 0)]), ("highlighted", [QColor(255, 255, 0)])]
    assert selector.selColor() == QColor(255, 0, 0)  # nothing chosen


@pytest.mark.parametrize("settings", [
    {},
    {"selColor": QColor(255, 255, 0), "colorBarWidth": 50},
    {"selColor": QColor(0x12, 0x34, 0x56), "backgroundColor": QColor(255, 255, 255)},
])
def test_pixels_and_size_hint_are_the_cpp_widgets(tmp_path, settings):
    selector = ColSelWidget()
    for name, value in settings.items():
        accessors(selector, name)[1](value)
    selector.resize(220, selector.sizeHint().height())
    shown(selector)
    expected, hint = cpp_picture(tmp_path, "ColSelWidget", 220,
                                 *(setting(n, v) for n, v in settings.items()))
    assert selector.sizeHint() == QSize(*hint)
    assert differing_pixels(picture(selector), expected) == 0
