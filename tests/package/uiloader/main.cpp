// SPDX-License-Identifier: MIT
// Loads the form FILE.ui through QUiLoader and the installed Designer plugin
// and checks that its widgets are this program's classes: found by type,
// with the form's values. Prints what is wrong and ends with 1 otherwise.
//   velmo-uiloader FILE.ui
#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QUiLoader>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmo-uiloader FILE.ui\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "velmo-uiloader: cannot read %s\n", argv[1]);
        return 1;
    }
    QUiLoader loader;
    const std::unique_ptr<QWidget> form(loader.load(&file));
    if (!form) {
        std::fprintf(stderr, "velmo-uiloader: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    auto* readout = form->findChild<velmo::VelmoWidget*>(QStringLiteral("readout"));
    auto* selector = form->findChild<velmo::ColSelWidget*>(QStringLiteral("selector"));
    if (!readout || !selector) {
        std::fprintf(stderr, "velmo-uiloader: findChild by type finds %s readout and %s selector\n",
                     readout ? "the" : "no", selector ? "the" : "no");
        return 1;
    }
    if (readout->value() != 230.5 || selector->selColor() != QColor(255, 255, 0)) {
        std::fprintf(stderr, "velmo-uiloader: the widgets do not hold the form's values\n");
        return 1;
    }
    return 0;
}
