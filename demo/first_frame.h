// SPDX-License-Identifier: MIT
#pragma once

// The moment a shown window's first frame is on the screen, for the start-up
// benchmark: the demo program and its peers (bench/) count it the same way.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace velmo {

namespace detail {

// Notes the first paint of a widget.
class PaintSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen = true;
        return QObject::eventFilter(object, event);
    }
};

}  // namespace detail

// Waits until `window`, shown already, is exposed and painted and the window
// system has carried the drawing out (on X a one-pixel read from it returns
// only after all earlier requests; a Wayland compositor gives no picture back,
// and a round trip to it returns once it has taken the committed buffer);
// then the wall clock in nanoseconds since the epoch, or -1 when that does
// not happen within `timeoutMs`.
inline long long WaitForFirstFrame(QWidget& window, int timeoutMs) {
    detail::PaintSeen paint;
    window.installEventFilter(&paint);
    QDeadlineTimer deadline(timeoutMs);
    // The paint that saw the event has also flushed the window's picture:
    // both happen in one call of the repaint manager.
    while (!paint.seen && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    window.removeEventFilter(&paint);
    if (!paint.seen) return -1;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        QGuiApplication::sync();
    } else {
        QWindow* handle = window.windowHandle();
        QScreen* screen = handle != nullptr ? handle->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) screen->grabWindow(window.winId(), 0, 0, 1, 1);
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Waits for the first frame of `window`, shown already, and prints the line
// the benchmark reads, "first_frame_ns N"; returns 0, or 1 after saying on
// standard error that the window did not paint.
inline int PrintFirstFrame(QWidget& window, const char* program, int timeoutMs) {
    const long long at = WaitForFirstFrame(window, timeoutMs);
    if (at < 0) {
        std::fprintf(stderr, "%s: the window did not paint\n", program);
        return 1;
    }
    std::printf("first_frame_ns %lld\n", at);
    return 0;
}

// Whether the command line is `program --first-frame`, the one use of the
// benchmark's peers; says how to call it when not.
inline bool FirstFrameAsked(int argc, char** argv, const char* program) {
    if (argc == 2 && std::strcmp(argv[1], "--first-frame") == 0) return true;
    std::fprintf(stderr, "usage: %s --first-frame\n", program);
    return false;
}

}  // namespace velmo
