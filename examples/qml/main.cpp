// SPDX-License-Identifier: MIT
// Shows panel.qml, which imports the QML module Velmo from Qt's import path
// (QML_IMPORT_PATH, or where the package installed it). With --screenshot
// FILE it writes a picture of the window once it is on the screen and ends.
// The module's plugin holds the components; the program links only the
// class layer, for what must happen before Qt starts.

#include <velmo/forms.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <cstdio>

int main(int argc, char** argv) {
    // Qt 6.4 crashes on a Wayland compositor without a seat unless told what
    // input method to take; this asks the compositor.
    velmo::PrepareQtPlatform(argc, argv);
    QGuiApplication app(argc, argv);
    QString screenshot;
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--screenshot")) {
        screenshot = args[2];
    } else if (args.size() != 1) {
        std::fprintf(stderr, "usage: velmo-qml-panel [--screenshot FILE.png]\n");
        return 2;
    }

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/panel.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (window == nullptr) return 1;
    if (screenshot.isEmpty()) return app.exec();

    // The first frame shows everything at its place.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&] {
            QTimer::singleShot(0, &app, [&] {
                const bool saved = window->grabWindow().save(screenshot, "PNG");
                if (!saved)
                    std::fprintf(stderr, "velmo-qml-panel: cannot write %s\n",
                                 qPrintable(screenshot));
                app.exit(saved ? 0 : 1);
            });
        },
        Qt::SingleShotConnection);
    return app.exec();
}
