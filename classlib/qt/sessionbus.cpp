// SPDX-License-Identifier: MIT
#include "sessionbus.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QString>

namespace velmo {

namespace {

// The platforms whose accessibility bridge talks over the session bus.
bool PlatformUsesSessionBus() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

}  // namespace

SessionBusWarmUp::SessionBusWarmUp() {
    if (!kSessionBusAhead || QGuiApplication::instance() == nullptr || !PlatformUsesSessionBus())
        return;
    // Qt keeps the connection, or the failure to make one, for the process.
    thread_ = std::thread([] { QDBusConnection::sessionBus(); });
}

SessionBusWarmUp::~SessionBusWarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace velmo
