# SPDX-License-Identifier: MIT
"""velmo.VelmoWidget from Python: properties, signals, ownership, and the
same pixels as the C++ widget."""

import enum
import math

import pytest
from PyQt6 import sip
from PyQt6.QtCore import QSize
from PyQt6.QtGui import QColor, QPalette
from PyQt6.QtWidgets import QVBoxLayout, QWidget

import velmo
from velmo import VelmoWidget
from conftest import (accessors, assert_round_trip, cpp_picture, differing_pixels, picture, setting,
                      shown)

DisplayType = VelmoWidget.DisplayType
FrameStyle = VelmoWidget.FrameStyle
Alignment = VelmoWidget.Alignment
ColorScheme = VelmoWidget.ColorScheme
Role = QPalette.ColorRole

# property, written, read back (the readout's own limits apply; a palette
# role: that colour of the widget's palette)
PROPERTIES = [
    ("value", 1555.25, 1555.25),
    ("value", math.nan, 0.0),
    ("leftText", "Spannung \u00dc:", "Spannung \u00dc:"),
    ("leftText", "a" * 60, "a" * 50),
    ("rightText", "mV", "mV"),
    ("leftSpace", 60, 60),
    ("leftSpaceFollowsText", False, False),
    ("labelWidth", 100000, 32767),
    ("boxFollowsWidth", False, False),
    ("precision", 16, 15),
    ("displayType", DisplayType.dtHex, DisplayType.dtHex),
    ("alignment", Alignment.taLeftJustify, Alignment.taLeftJustify),
    ("frameStyle", FrameStyle.fsEngraved, FrameStyle.fsEngraved),
    ("colorScheme", ColorScheme.csSytem, ColorScheme.csSytem),
    ("empty", True, True),
    ("overflowIndicator", "#", "#"),
    ("colorLabBakG", QColor(1, 2, 3), QColor(1, 2, 3)),
    ("colorLabText", QColor(10, 20, 30, 40), QColor(10, 20, 30)),
    ("colorOutBakG", QColor(), Role.Window),  # invalid: ignored, the palette's still
    ("colorOutText", QColor(255, 0, 0), QColor(255, 0, 0)),
    ("parentFont", False, False),
    ("showHint", True, True),
    ("parentShowHint", False, False),
]


@pytest.mark.parametrize("name, written, read", PROPERTIES)
def test_properties_round_trip_through_accessors_and_the_property_system(name, written, read):
    if isinstance(read, Role):
        read = VelmoWidget().palette().color(read)
    by_name = assert_round_trip(VelmoWidget, name, written, read)
    assert accessors(by_name, name)[0]() == read


def test_enumerations_are_python_enums_with_the_cpp_values():
    assert [m.name for m in DisplayType] == ["dtFloat", "dtFixP", "dtExp", "dtHex", "dtZeroInt", "dtInt"]
    assert [int(m) for m in FrameStyle] == list(range(6))
    readout = VelmoWidget()
    assert type(readout.displayType()) is DisplayType
    assert type(readout.property("frameStyle")) is FrameStyle
    # An int without a name is ignored, as in C++; the accessor takes members only.
    assert readout.setProperty("displayType", 6) and readout.displayType() == DisplayType.dtFixP
    assert readout.setProperty("displayType", 2) and readout.displayType() == DisplayType.dtExp
    with pytest.raises(TypeError):
        readout.setDisplayType(2)
    # Forms name a value by the class alone (VelmoWidget::dtExp).
    assert VelmoWidget.dtExp is DisplayType.dtExp
    assert velmo.VelmoWidget is velmo.velmo.VelmoWidget


def test_constructor_keywords_set_properties_and_connect_signals():
    values = []
    parent = QWidget()
    readout = VelmoWidget(parent=parent, leftText="U:", precision=3, valueChanged=values.append)
    assert readout.parent() is parent
    assert (readout.leftText(), readout.precision()) == ("U:", 3)
    readout.setValue(2.5)
    assert values == [2.5]


@pytest.mark.parametrize("name, written, arguments", [
    ("value", 12.5, [12.5]),
    ("leftText", "a" * 60, ["a" * 50]),
    ("precision", 16, [15]),
    ("displayType", DisplayType.dtExp, [DisplayType.dtExp]),
    ("frameStyle", FrameStyle.fsNone, [FrameStyle.fsNone]),
    ("colorLabText", QColor(1, 2, 3), [QColor(1, 2, 3)]),
    ("empty", True, [True]),
    ("leftSpaceFollowsText", False, [False]),
])
def test_each_real_change_signals_its_new_value_once(name, written, arguments):
    readout = VelmoWidget()
    calls = []
    getattr(readout, name + "Changed").connect(lambda *args: calls.append(list(args)))
    set_ = accessors(readout, name)[1]
    set_(written)
    set_(written)  # changes nothing
    assert calls == [arguments]
    if isinstance(written, enum.Enum):
        assert type(calls[0][0]) is type(written)


@pytest.mark.parametrize("name, role", [
    ("colorOutBakG", Role.Window),
    ("colorOutText", Role.WindowText),
    ("colorLabBakG", Role.Base),
    ("colorLabText", Role.Text),
])
def test_a_colour_follows_the_palette_again_after_its_reset(name, role):
    readout = VelmoWidget()
    get, set_ = accessors(readout, name)
    palette = readout.palette()
    palette.setColor(role, QColor(9, 8, 7))
    readout.setPalette(palette)
    assert get() == QColor(9, 8, 7)
    changes = []
    getattr(readout, name + "Changed").connect(changes.append)
    # The slot, and the Qt property's reset (Designer's reset arrow).
    for reset in (getattr(readout, "reset" + name[0].upper() + name[1:]),
                  lambda: readout.metaObject().property(
                      readout.metaObject().indexOfProperty(name)).reset(readout)):
        set_(QColor(1, 2, 3))
        palette.setColor(role, QColor(4, 5, 6))
        readout.setPalette(palette)
        assert get() == QColor(1, 2, 3)  # a written colour stays
        reset()
        assert get() == QColor(4, 5, 6)
        palette.setColor(role, QColor(9, 8, 7))
        readout.setPalette(palette)
        assert get() == QColor(9, 8, 7)
    assert changes == [QColor(1, 2, 3), QColor(4, 5, 6), QColor(9, 8, 7)] * 2


def test_a_widget_given_a_parent_belongs_to_it():
    parent = QWidget()
    layout = QVBoxLayout(parent)
    layout.addWidget(VelmoWidget())  # no Python reference kept
    VelmoWidget(parent)
    found = parent.findChildren(VelmoWidget)
    assert len(found) == 2 and all(type(w) is VelmoWidget for w in found)

    readout = found[0]
    del parent, layout, found
    assert sip.isdeleted(readout)
    with pytest.raises(RuntimeError, match="has been deleted"):
        readout.setValue(1.0)


def test_widths_reach_the_widgets_own_handlers():
    # labelWidth follows the width, also under a Python subclass that
    # handles resizeEvent too.
    class Logged(VelmoWidget):
        def __init__(self):
            super().__init__()
            self.widths = []

        def resizeEvent(self, event):
            self.widths.append(event.size().width())
            super().resizeEvent(event)

    readout = shown(Logged())
    readout.resize(300, readout.height())
    narrow = readout.labelWidth()
    readout.resize(400, readout.height())
    assert readout.widths[-1] == 400
    assert readout.labelWidth() == narrow + 100


@pytest.mark.parametrize("settings", [
    {},
    {"value": -1234.5678, "precision": 3, "displayType": DisplayType.dtExp, "rightText": "mV"},
    {"value": 255.0, "displayType": DisplayType.dtHex, "frameStyle": FrameStyle.fsRaised,
     "alignment": Alignment.taLeftJustify, "leftText": "\u00dcber:", "leftSpace": 50},
    {"value": 1e30, "labelWidth": 40, "colorLabBakG": QColor(0, 0, 128),
     "colorLabText": QColor(255, 255, 0), "colorOutBakG": QColor(255, 255, 255)},
    {"empty": True, "frameStyle": FrameStyle.fsEngraved, "colorScheme": ColorScheme.csSytem},
])
def test_pixels_and_size_hint_are_the_cpp_widgets(tmp_path, settings):
    readout = VelmoWidget()
    args = []
    for name, value in settings.items():
        accessors(readout, name)[1](value)
        args.append(setting(name, value))
    readout.resize(260, readout.sizeHint().height())
    shown(readout)
    expected, hint = cpp_picture(tmp_path, "VelmoWidget", 260, *args)
    assert readout.sizeHint() == QSize(*hint)
    assert differing_pixels(picture(readout), expected) == 0

