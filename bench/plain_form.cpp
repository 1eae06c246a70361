// SPDX-License-Identifier: MIT
// A peer of the start-up figure: the demo form's 39 controls straight from Qt
// widgets (bench/plain_form.h), shown; prints the wall clock when its first
// frame is on the screen, as velmo-demo --first-frame does.
//   plain_form --first-frame

#include "plain_form.h"

#include <QApplication>

#include "first_frame.h"

namespace {

constexpr int kTimeoutMs = 5000;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!velmo::FirstFrameAsked(argc, argv, "plain_form")) return 2;
    plain::Form form;
    form.Dialog().show();
    return velmo::PrintFirstFrame(form.Dialog(), "plain_form", kTimeoutMs);
}
