// SPDX-License-Identifier: MIT
// Creates both widgets by class name through QUiLoader, which finds them in
// the Designer plugins on its plugin path (Qt's own folder, QT_PLUGIN_PATH),
// and checks that they are the classes of the libraries this program links:
// one set per process, also when the program holds a static copy. Given
// forms, it loads them too and finds their widgets by type, with their values.
//   velmo-uiloader [tests/data/widgets.ui tests/data/form.ui]
#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QUiLoader>
#include <cstdio>
#include <memory>

namespace {

template <class Widget>
bool Loads(QUiLoader& loader, const char* name) {
    const std::unique_ptr<QWidget> widget(loader.createWidget(QString::fromLatin1(name)));
    if (widget == nullptr) {
        std::fprintf(stderr, "QUiLoader knows no %s\n", name);
        return false;
    }
    if (qobject_cast<Widget*>(widget.get()) == nullptr) {
        std::fprintf(stderr, "%s from the plugin is another class than the program's\n", name);
        return false;
    }
    return true;
}

// The form's readout and selector, found by type, with the form's values.
bool LoadsForm(QUiLoader& loader, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    const std::unique_ptr<QWidget> form(loader.load(&file));
    if (form == nullptr) {
        std::fprintf(stderr, "%s: %s\n", path, qPrintable(loader.errorString()));
        return false;
    }
    auto* readout = form->findChild<velmo::VelmoWidget*>(QStringLiteral("readout"));
    auto* selector = form->findChild<velmo::ColSelWidget*>(QStringLiteral("selector"));
    if (readout == nullptr || selector == nullptr) {
        std::fprintf(stderr, "%s: findChild by type finds %s readout and %s selector\n", path,
                     readout ? "the" : "no", selector ? "the" : "no");
        return false;
    }
    if (readout->value() != 230.5 || readout->displayType() != velmo::VelmoWidget::dtExp ||
        selector->selColor() != QColor(255, 255, 0)) {
        std::fprintf(stderr, "%s: the widgets do not hold the form's values\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QUiLoader loader;
    // Under the names forms give them, and the names of older forms.
    bool loads = true;
    for (const char* prefix : {"", "velmo::"}) {
        const QByteArray readout = QByteArray(prefix) + "VelmoWidget";
        const QByteArray selector = QByteArray(prefix) + "ColSelWidget";
        loads = Loads<velmo::VelmoWidget>(loader, readout.constData()) && loads;
        loads = Loads<velmo::ColSelWidget>(loader, selector.constData()) && loads;
    }
    if (!loads) return 1;
    for (int i = 1; i < argc; ++i) {
        if (!LoadsForm(loader, argv[i])) return 1;
    }
    std::puts("both widgets from the Designer plugin, as the program's own classes");
    return 0;
}
