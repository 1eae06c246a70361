#pragma once

// The desktop session bus, connected ahead of need.

#include <thread>

namespace velmo {

// Connects the process to the desktop's session bus on a thread of its own.
// Qt's accessibility bridge connects to that bus on the first change of a
// control and waits on the main thread until it is connected, which with no
// bus to find means trying to start one; made ahead, the connection is ready
// by then and the main thread goes on building the window meanwhile.
// Does nothing without a QGuiApplication or on platforms whose accessibility
// does not go over that bus.
class SessionBusWarmUp {
public:
    SessionBusWarmUp();
    // Waits for the attempt to end: Qt's bus connections must not outlive it.
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

    // Whether a connection attempt was started.
    bool Started() const { return thread_.joinable(); }

private:
    std::thread thread_;
};

}  // namespace velmo
