# SPDX-License-Identifier: MIT
"""Designer forms with both widgets: loaded with PyQt6.uic.loadUi and built
from pyuic6's code, as C++ builds them from uic's, and as Designer writes
them with the plugin."""

import os
import subprocess
import sys

import pytest
from PyQt6 import uic
from PyQt6.QtGui import QColor
from PyQt6.QtWidgets import QWidget

from velmo import ColSelWidget, VelmoWidget
from conftest import SOURCE_DIR, cpp_picture, differing_pixels, helper, picture, shown

FORM = SOURCE_DIR / "tests" / "data" / "form.ui"


def load_ui(path, tmp_path):
    form = QWidget()
    uic.loadUi(str(path), form)
    return form


def pyuic6(path, tmp_path):
    """The form built by the code that pyuic6 writes for it."""
    code = tmp_path / "ui_form.py"
    subprocess.run([sys.executable, "-m", "PyQt6.uic.pyuic", str(path), "-o", str(code)], check=True)
    text = code.read_text()
    assert "from velmo import ColSelWidget, VelmoWidget" in text
    names = {}
    exec(compile(text, str(code), "exec"), names)
    form = QWidget()
    form.ui = names["Ui_Form"]()
    form.ui.setupUi(form)
    return form


@pytest.mark.parametrize("build", [load_ui, pyuic6])
def test_the_form_is_built_as_cpp_builds_it(tmp_path, build):
    form = build(FORM, tmp_path)
    readout = form.findChild(VelmoWidget, "readout")
    selector = form.findChild(ColSelWidget, "selector")
    assert type(readout) is VelmoWidget and type(selector) is ColSelWidget
    assert (readout.value(), readout.leftText(), readout.precision()) == (230.5, "U:", 3)
    assert readout.displayType() == VelmoWidget.DisplayType.dtExp
    assert readout.frameStyle() == VelmoWidget.FrameStyle.fsRaised
    assert readout.colorLabText() == QColor(255, 0, 0)
    assert (selector.selColor(), selector.colorBarWidth()) == (QColor(255, 255, 0), 20)

    shown(form)
    expected, _ = cpp_picture(tmp_path, "form")
    assert differing_pixels(picture(form), expected) == 0


@pytest.mark.parametrize("build", [load_ui, pyuic6])
def test_a_form_made_in_designer_with_the_plugin_loads(tmp_path, build):
    if "VELMO_TEST_DESIGNER_FORM" not in os.environ:
        pytest.skip("this build has no Designer plugin")
    path = tmp_path / "designer.ui"
    env = dict(os.environ, QT_PLUGIN_PATH=os.environ["VELMO_TEST_DESIGNER_PLUGINS"])
    subprocess.run([helper("VELMO_TEST_DESIGNER_FORM"), str(path),
                    "readout.value=-1.5", "readout.displayType=dtHex", "readout.alignment=taLeftJustify",
                    "readout.frameStyle=fsNone", "readout.colorScheme=csSytem",
                    "selector.selColor=#008080"], check=True, env=env)
    text = path.read_text()
    # What PyQt6's uic maps to `from velmo import VelmoWidget`, and C++ finds through <velmo.h>.
    assert '<widget class="VelmoWidget" name="readout">' in text
    assert '<header location="global">velmo.h</header>' in text
    assert "<enum>VelmoWidget::dtHex</enum>" in text
    assert "velmo::" not in text

    form = build(path, tmp_path)
    readout = form.findChild(VelmoWidget, "readout")
    assert readout.value() == -1.5
    assert readout.displayType() == VelmoWidget.DisplayType.dtHex
    assert readout.alignment() == VelmoWidget.Alignment.taLeftJustify
    assert readout.frameStyle() == VelmoWidget.FrameStyle.fsNone
    assert readout.colorScheme() == VelmoWidget.ColorScheme.csSytem
    assert form.findChild(ColSelWidget, "selector").selColor() == QColor(0, 0x80, 0x80)
