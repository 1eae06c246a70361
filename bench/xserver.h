// SPDX-License-Identifier: MIT
#pragma once

// The X server a benchmark runs against: an Xvfb of its own, what it spends
// of the CPU, and what it shows of a window.

#include <sys/types.h>

#include <QImage>
#include <QRect>
#include <QSize>
#include <string>

class QWidget;

namespace bench {

// An Xvfb started for this process, without a window manager; it ends with
// the object (and with the process, should that die first).
class XServer {
public:
    // A screen of `size` at 24 bits; DISPLAY names it for this process and
    // the programs it starts. Throws std::runtime_error when it cannot start.
    explicit XServer(QSize size);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    pid_t Pid() const { return pid_; }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// CPU seconds that process `pid` has used so far, all its threads.
double ProcessCpuSeconds(pid_t pid);
// CPU seconds of this process, all its threads.
double OwnCpuSeconds();
// Resident memory of this process in KiB.
long OwnRssKib();

// What the X server shows of `area` (the window's coordinates) of the shown
// top-level `window`, once it has handled every request the application
// sent before: a GetImage round trip on the application's own connection.
QImage ServerImage(QWidget& window, const QRect& area);
// A round trip to the X server: every request sent before is handled.
void ServerSync();

}  // namespace bench
