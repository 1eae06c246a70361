// SPDX-License-Identifier: MIT
// A peer of the start-up figure: the demo form's 39 controls straight from Qt
// widgets (bench/plain_form.h), shown; prints the wall clock when its first
// frame is on the screen, as velmo-demo --first-frame does.
//   plain_form --first-frame

#include "plain_form.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "first_frame.h"

namespace {

constexpr int kTimeoutMs = 5000;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 || std::strcmp(argv[1], "--first-frame") != 0) {
        std::fprintf(stderr, "usage: plain_form --first-frame\n");
        return 2;
    }
    plain::Form form;
    form.Dialog().show();
    const long long at = velmo::WaitForFirstFrame(form.Dialog(), kTimeoutMs);
    if (at < 0) {
        std::fprintf(stderr, "plain_form: the window did not paint\n");
        return 1;
    }
    std::printf("first_frame_ns %lld\n", at);
    return 0;
}
