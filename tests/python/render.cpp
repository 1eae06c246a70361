// SPDX-License-Identifier: MIT
// The C++ side of the Python tests' pixel checks: makes a widget as a test
// makes it in Python, shows it, and writes what grab() gives.
//   velmo_test_render OUT.png VelmoWidget|ColSelWidget WIDTH [property=value ...]
//   velmo_test_render OUT.png form
// The first form sets each property from its text, which Qt's property
// system converts (numbers, true/false, enumeration keys, #rrggbb), in the
// order given, and prints the widget's size hint as "width height". The
// second builds tests/data/form.ui as uic compiles it.

#include <velmo.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdio>
#include <memory>

#include "ui_form.h"

namespace {

int Fail(const char* message) {
    std::fprintf(stderr, "velmo_test_render: %s\n", message);
    return 2;
}

bool Show(QWidget& widget) {
    widget.show();
    const bool exposed = QTest::qWaitForWindowExposed(&widget);
    QApplication::processEvents();
    return exposed;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3)
        return Fail(
            "usage: OUT.png VelmoWidget|ColSelWidget WIDTH [property=value ...] | OUT.png form");
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QByteArray kind = argv[2];

    if (kind == "form") {
        QWidget form;
        Ui::Form ui;
        ui.setupUi(&form);
        if (!Show(form)) return Fail("the form is not shown");
        return form.grab().toImage().save(out) ? 0 : Fail("cannot write the picture");
    }

    std::unique_ptr<QWidget> widget;
    if (kind == "VelmoWidget")
        widget = std::make_unique<VelmoWidget>();
    else if (kind == "ColSelWidget")
        widget = std::make_unique<ColSelWidget>();
    else
        return Fail("unknown widget class");
    if (argc < 4) return Fail("no width given");
    for (int i = 4; i < argc; ++i) {
        const QString setting = QString::fromUtf8(argv[i]);
        const qsizetype equals = setting.indexOf(u'=');
        if (equals < 1 ||
            !widget->setProperty(setting.left(equals).toUtf8(), setting.mid(equals + 1)))
            return Fail("a setting is not property=value of a property of the widget");
    }
    widget->resize(QString::fromLocal8Bit(argv[3]).toInt(), widget->sizeHint().height());
    if (!Show(*widget)) return Fail("the widget is not shown");
    const QSize hint = widget->sizeHint();
    std::printf("%d %d\n", hint.width(), hint.height());
    return widget->grab().toImage().save(out) ? 0 : Fail("cannot write the picture");
}
