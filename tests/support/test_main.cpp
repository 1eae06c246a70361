#include <gtest/gtest.h>

#include <QApplication>

#include "register.h"

// Every test executable gets a real QApplication (offscreen in CI), so that
// widgets, fonts and palettes behave as in the program.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    cl::RegisterComponents();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
