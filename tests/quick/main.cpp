// SPDX-License-Identifier: MIT
// The QML module's Qt Quick tests (tst_*.qml beside this file), run with the
// module from the build's import path.

#include <QtQuickTest>

QUICK_TEST_MAIN(velmo)
