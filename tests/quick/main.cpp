// SPDX-License-Identifier: MIT
// The QML module's Qt Quick tests (tst_*.qml beside this file), run with the
// module from the build's import path.

#include <QGuiApplication>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// What the tests do to the application, which QML cannot: `testSupport`.
class Setup : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void setLayoutDirection(int direction) {
        QGuiApplication::setLayoutDirection(Qt::LayoutDirection(direction));
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty("testSupport", this);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(velmo, Setup)

#include "main.moc"
