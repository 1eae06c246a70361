// SPDX-License-Identifier: MIT
// A peer of the start-up figure: a bare Qt Widgets program with one empty
// fixed-size dialog of the demo form's size, shown; prints the wall clock
// when its first frame is on the screen, as velmo-demo --first-frame does.
//   bare_dialog --first-frame

#include <QApplication>
#include <QDialog>

#include "first_frame.h"

namespace {

constexpr int kWidth = 447;
constexpr int kHeight = 384;
constexpr int kTimeoutMs = 5000;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!velmo::FirstFrameAsked(argc, argv, "bare_dialog")) return 2;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare Dialog"));
    dialog.setFixedSize(kWidth, kHeight);
    dialog.show();
    return velmo::PrintFirstFrame(dialog, "bare_dialog", kTimeoutMs);
}
