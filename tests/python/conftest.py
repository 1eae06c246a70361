# SPDX-License-Identifier: MIT
"""What the Python tests share: one QApplication (offscreen unless told
otherwise), the source tree, and the C++ helpers that CTest names in the
environment (see tests/CMakeLists.txt)."""

import enum
import os
import pathlib
import subprocess

import pytest
from PyQt6.QtCore import QMetaMethod

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt6.QtGui import QColor, QImage  # noqa: E402
from PyQt6.QtTest import QTest  # noqa: E402
from PyQt6.QtWidgets import QApplication  # noqa: E402

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session", autouse=True)
def app():
    return QApplication.instance() or QApplication([])


def helper(variable):
    """The C++ helper executable that CTest names in `variable`."""
    path = os.environ.get(variable)
    if not path:
        pytest.fail(f"{variable} is not set: run the tests through CTest")
    return path


def shown(widget):
    """Shows `widget` as a window and waits until it is on the screen."""
    widget.show()
    assert QTest.qWaitForWindowExposed(widget)
    QApplication.processEvents()
    return widget


def picture(widget):
    return widget.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)


def cpp_picture(tmp_path, *args):
    """What the C++ helper renders for `args`, and the size hint it reports."""
    out = tmp_path / "cpp.png"
    result = subprocess.run([helper("VELMO_TEST_RENDER"), str(out), *map(str, args)],
                            check=True, capture_output=True, text=True)
    image = QImage(str(out))
    assert not image.isNull(), result.stderr
    hint = tuple(int(n) for n in result.stdout.split())
    return image.convertToFormat(QImage.Format.Format_ARGB32), hint


def differing_pixels(a, b):
    """How many pixels of two pictures of one size differ."""
    assert (a.width(), a.height()) == (b.width(), b.height())
    return sum(a.pixel(x, y) != b.pixel(x, y) for y in range(a.height()) for x in range(a.width()))


def accessors(widget, name):
    """The Qt accessors of property `name`: its getter and its setter."""
    getter = "isEmpty" if name == "empty" else name
    return getattr(widget, getter), getattr(widget, "set" + name[0].upper() + name[1:])


def assert_round_trip(make, name, written, read):
    """Property `name` written as `written` reads back as `read`, through its
    Qt accessors and through the property system, each on a new widget of
    `make`; returns the widget written through the property system."""
    by_accessor = make()
    get, set_ = accessors(by_accessor, name)
    set_(written)
    assert get() == read
    assert by_accessor.property(name) == read

    by_name = make()
    assert by_name.setProperty(name, written)
    assert by_name.property(name) == read
    return by_name


def setting(name, value):
    """A property's value as the C++ helper takes it: name=text."""
    if isinstance(value, QColor):
        value = value.name()
    elif isinstance(value, bool):
        value = "true" if value else "false"
    elif isinstance(value, enum.Enum):
        value = value.name
    return f"{name}={value!r}" if isinstance(value, float) else f"{name}={value}"


def recorded_signals(widget):
    """A list that gets (signal name, arguments) for every signal that the
    widget's own class declares, as it is emitted."""
    calls = []
    meta = widget.metaObject()
    for i in range(meta.methodOffset(), meta.methodCount()):
        method = meta.method(i)
        if method.methodType() == QMetaMethod.MethodType.Signal:
            name = bytes(method.name()).decode()
            getattr(widget, name).connect(lambda *args, name=name: calls.append((name, list(args))))
    return calls
