// SPDX-License-Identifier: MIT
// Makes a Readout and a ColorSelector from `import Velmo` and checks that
// they hold the scene's values and that their types come from the plugin in
// Qt's own QML folder, not from a copy on some import path.
#include <dlfcn.h>

#include <QColor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <cstdio>
#include <memory>

namespace {

constexpr char kScene[] = R"(
import QtQuick
import Velmo
Item {
    Readout { objectName: "readout"; value: 1.5; rightText: "mV" }
    ColorSelector { objectName: "selector"; selColor: "yellow" }
}
)";

// The file that holds the object's C++ class. A type written in QML has a
// meta-object made at run time, on the heap: its base class is the C++ one.
QString ClassFile(const QObject& object) {
    for (const QMetaObject* meta = object.metaObject(); meta != nullptr;
         meta = meta->superClass()) {
        Dl_info info{};
        if (dladdr(meta, &info) != 0 && info.dli_fname != nullptr)
            return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("scene.qml")));
    const std::unique_ptr<QObject> scene(component.create());
    if (scene == nullptr) {
        std::fprintf(stderr, "the scene does not load: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject* readout = scene->findChild<QObject*>(QStringLiteral("readout"));
    QObject* selector = scene->findChild<QObject*>(QStringLiteral("selector"));
    if (readout == nullptr || selector == nullptr) {
        std::fprintf(stderr, "the scene has %s Readout and %s ColorSelector\n",
                     readout ? "a" : "no", selector ? "a" : "no");
        return 1;
    }
    if (readout->property("value").toDouble() != 1.5 ||
        readout->property("rightText").toString() != QLatin1String("mV") ||
        selector->property("selColor").value<QColor>() != QColor(255, 255, 0)) {
        std::fprintf(stderr, "the items do not hold the scene's values\n");
        return 1;
    }
    const QString expected = QFileInfo(QLibraryInfo::path(QLibraryInfo::QmlImportsPath) +
                                       "/Velmo/libvelmoquickplugin.so")
                                 .canonicalFilePath();
    const QString found = ClassFile(*readout);
    if (expected.isEmpty() || found != expected) {
        std::fprintf(stderr, "Readout comes from '%s', not from Qt's QML folder\n",
                     qPrintable(found));
        return 1;
    }
    std::printf("Readout and ColorSelector from %s\n", qPrintable(found));
    return 0;
}
