// SPDX-License-Identifier: MIT
// Creates both widgets by class name through QUiLoader, which finds them in
// the Designer plugins of Qt's own plugin folder, and checks that they are
// the classes of the libraries this program links: one set per process.
#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

#include <QApplication>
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QUiLoader loader;
    const bool readout = Loads<velmo::VelmoWidget>(loader, "velmo::VelmoWidget");
    const bool selector = Loads<velmo::ColSelWidget>(loader, "velmo::ColSelWidget");
    if (!readout || !selector) return 1;
    std::puts("both widgets from the Designer plugin, as the program's own classes");
    return 0;
}
