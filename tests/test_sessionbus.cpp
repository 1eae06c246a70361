// SPDX-License-Identifier: MIT
// The desktop session bus, connected ahead of need: on a thread of its own
// where accessibility goes over the bus, and not at all elsewhere.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstring>
#include <string>

#include "sessionbus.h"

namespace velmo {
namespace {

bool OnDesktopPlatform() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

TEST(SessionBusWarmUp, StartsNothingWhereAccessibilityNeedsNoBus) {
    if (OnDesktopPlatform()) GTEST_SKIP() << "for the offscreen platform";
    SessionBusWarmUp warmUp;
    EXPECT_FALSE(warmUp.Started());
}

// A session bus that takes the connection and never answers: whoever
// connects waits until the bus goes away.
class SilentBus {
public:
    SilentBus() {
        path_ = dir_.filePath(QStringLiteral("bus")).toStdString();
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
        ok_ = listener_ >= 0 &&
              bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
              listen(listener_, 1) == 0;
    }
    ~SilentBus() { GoAway(); }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    bool Listening() const { return ok_; }
    std::string Address() const { return "unix:path=" + path_; }
    // Blocks until someone connects.
    bool Accept() {
        client_ = accept(listener_, nullptr, nullptr);
        return client_ >= 0;
    }
    // Whoever is connected or waiting to be sees the connection end.
    void GoAway() {
        if (client_ >= 0) close(client_);
        if (listener_ >= 0) close(listener_);
        client_ = listener_ = -1;
    }

private:
    QTemporaryDir dir_;
    std::string path_;
    int listener_ = -1;
    int client_ = -1;
    bool ok_ = false;
};

TEST(SessionBusWarmUp, ConnectsWhileTheMainThreadGoesOnAndIsWaitedForAtTheEnd) {
    if (!OnDesktopPlatform()) GTEST_SKIP() << "for the xcb platform, under Xvfb";
    if (!kSessionBusAhead) GTEST_SKIP() << "a sanitized build leaves the connection to Qt";
    SilentBus bus;
    ASSERT_TRUE(bus.Listening());
    ASSERT_TRUE(qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.Address())));
    {
        SessionBusWarmUp warmUp;  // a connection made here would never return
        ASSERT_TRUE(warmUp.Started());
        EXPECT_TRUE(bus.Accept());
        bus.GoAway();
    }  // the attempt has failed and its thread has ended
}

}  // namespace
}  // namespace velmo
