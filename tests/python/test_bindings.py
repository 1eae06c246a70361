# SPDX-License-Identifier: MIT
"""The .sip files mirror the widgets' headers: every Qt property, signal and
slot of the C++ classes is reachable from Python, and every handler a
widget overrides is declared, so that SIP calls the widget's own and not
QWidget's."""

import re

import pytest
from PyQt6.QtCore import QMetaMethod, pyqtSignal

from velmo import ColSelWidget, VelmoWidget
from conftest import SOURCE_DIR, accessors

WIDGETS = [(VelmoWidget, "velmowidget"), (ColSelWidget, "colselwidget")]


@pytest.mark.parametrize("widget, unit", WIDGETS)
def test_every_property_signal_and_slot_is_wrapped(widget, unit):
    meta = widget.staticMetaObject
    assert meta.className() == "velmo::" + widget.__name__
    instance = widget()
    for i in range(meta.propertyOffset(), meta.propertyCount()):
        name = meta.property(i).name()
        assert all(callable(a) for a in accessors(instance, name)), name
    for i in range(meta.methodOffset(), meta.methodCount()):
        method = meta.method(i)
        name = bytes(method.name()).decode()
        if method.methodType() == QMetaMethod.MethodType.Signal:
            assert isinstance(getattr(widget, name, None), pyqtSignal), name
        elif method.methodType() == QMetaMethod.MethodType.Slot:
            assert callable(getattr(widget, name, None)), name


@pytest.mark.parametrize("widget, unit", WIDGETS)
def test_every_override_is_declared(widget, unit):
    header = (SOURCE_DIR / "include" / "velmo" / f"{unit}.h").read_text()
    sip = (SOURCE_DIR / "python" / "sip" / f"{unit}.sip").read_text()
    overrides = set(re.findall(r"(\w+)\([^;{]*\)[^;{]*\boverride\b", header)) - {widget.__name__}  # the destructor
    assert overrides, "the header declares no override"
    declared = set(re.findall(r"virtual\s+[\w:<>*& ]+?\b(\w+)\(", sip))
    assert overrides <= declared, f"not declared in {unit}.sip: {sorted(overrides - declared)}"
