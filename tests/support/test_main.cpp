// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <velmo/register.h>

#include <QApplication>
#include <QDir>

// Every test executable gets a real QApplication (offscreen in CI), so that
// widgets, fonts and palettes behave as in the program.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("XDG_RUNTIME_DIR").isEmpty()) {
        // Qt wants a private runtime directory; give it one instead of a warning per test.
        QByteArray dir =
            QDir::tempPath().toUtf8() + "/velmo-runtime-" + QByteArray::number(getuid());
        mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    QApplication app(argc, argv);
    velmo::RegisterComponents();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
