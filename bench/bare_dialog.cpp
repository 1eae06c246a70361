// SPDX-License-Identifier: MIT
// A peer of the start-up figure: a bare Qt Widgets program with one empty
// fixed-size dialog of the demo form's size, shown; prints the wall clock
// when its first frame is on the screen, as velmo-demo --first-frame does.
//   bare_dialog --first-frame

#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <cstring>

#include "first_frame.h"

namespace {

constexpr int kWidth = 447;
constexpr int kHeight = 384;
constexpr int kTimeoutMs = 5000;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 || std::strcmp(argv[1], "--first-frame") != 0) {
        std::fprintf(stderr, "usage: bare_dialog --first-frame\n");
        return 2;
    }
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare Dialog"));
    dialog.setFixedSize(kWidth, kHeight);
    dialog.show();
    const long long at = velmo::WaitForFirstFrame(dialog, kTimeoutMs);
    if (at < 0) {
        std::fprintf(stderr, "bare_dialog: the window did not paint\n");
        return 1;
    }
    std::printf("first_frame_ns %lld\n", at);
    return 0;
}
