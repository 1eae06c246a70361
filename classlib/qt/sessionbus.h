// SPDX-License-Identifier: MIT
#pragma once

// The desktop session bus, connected ahead of need.

#include <thread>

namespace velmo {

// With no session bus to find, libdbus forks to start one. The sanitizer
// runtimes' allocators here take no lock across fork(): a child forked while
// another thread allocates can hang before it runs the new program. Sanitized
// builds leave the connection to Qt, on the main thread.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSessionBusAhead = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
inline constexpr bool kSessionBusAhead = false;
#else
inline constexpr bool kSessionBusAhead = true;
#endif
#else
inline constexpr bool kSessionBusAhead = true;
#endif

// Connects the process to the desktop's session bus on a thread of its own.
// Qt's accessibility bridge connects to that bus on the first change of a
// control and waits on the main thread until it is connected, which with no
// bus to find means trying to start one; made ahead, the connection is ready
// by then and the main thread goes on building the window meanwhile.
// Does nothing without a QGuiApplication, on platforms whose accessibility
// does not go over that bus, or when kSessionBusAhead is false.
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
