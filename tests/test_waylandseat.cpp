// SPDX-License-Identifier: MIT
// The Wayland compositor's seat, asked before Qt starts, and what the
// application's preparation does with the answer. The test runs offscreen,
// and again inside weston without a seat (VELMO_TEST_COMPOSITOR=seatless) and
// with one (=seat), which tests/CMakeLists.txt starts for it.

#include <gtest/gtest.h>
#include <velmo/forms.h>

#include <QByteArray>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "waylandseat.h"

namespace velmo {
namespace {

// Sets (or with nullopt unsets) one variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string Compositor() {
    return qEnvironmentVariable("VELMO_TEST_COMPOSITOR").toStdString();
}

struct PlatformCase {
    std::vector<std::string> args;
    std::optional<std::string> qpaPlatform;
    std::optional<std::string> sessionType;
    bool wayland;
};

TEST(WaylandSeat, PlatformIsJudgedAsQtJudgesIt) {
    const std::vector<PlatformCase> cases = {
        {{}, std::nullopt, std::nullopt, false},
        {{}, "wayland", std::nullopt, true},
        {{}, "wayland-egl", std::nullopt, true},
        {{}, "wayland;xcb", std::nullopt, true},
        {{}, "xcb;wayland", std::nullopt, false},
        {{}, "xcb", "wayland", false},
        {{}, std::nullopt, "wayland", true},
        {{}, std::nullopt, "x11", false},
        {{"-platform", "wayland"}, "xcb", std::nullopt, true},
        {{"--platform", "offscreen"}, "wayland", "wayland", false},
        {{"-platform"}, "wayland", std::nullopt, true},  // no name after it: Qt ignores it
    };
    for (const PlatformCase& c : cases) {
        ScopedEnv qpa("QT_QPA_PLATFORM", c.qpaPlatform);
        ScopedEnv session("XDG_SESSION_TYPE", c.sessionType);
        std::vector<char*> argv{const_cast<char*>("program")};
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        EXPECT_EQ(WaylandPlatformRequested(static_cast<int>(argv.size()), argv.data()), c.wayland)
            << "QT_QPA_PLATFORM " << c.qpaPlatform.value_or("unset") << ", XDG_SESSION_TYPE "
            << c.sessionType.value_or("unset") << ", " << c.args.size() << " arguments";
    }
}

TEST(WaylandSeat, NothingToAskGivesNoAnswer) {
    {
        ScopedEnv display("WAYLAND_DISPLAY", "velmo-no-such-compositor");
        EXPECT_EQ(ProbeCompositorSeat(), std::nullopt);
    }
    // Qt's connection alone may take a socket handed over.
    ScopedEnv socket("WAYLAND_SOCKET", "1000");
    EXPECT_EQ(ProbeCompositorSeat(), std::nullopt);
}

TEST(WaylandSeat, CompositorTellsOfItsSeat) {
    if (Compositor().empty()) GTEST_SKIP() << "for a run inside weston";
    EXPECT_EQ(ProbeCompositorSeat(), std::optional<bool>(Compositor() == "seat"));
    // The test program's own application runs on the compositor too.
    EXPECT_EQ(CompositorIsSeatless(), Compositor() == "seatless");
}

TEST(WaylandSeat, OffscreenIsNeverSeatless) {
    if (!Compositor().empty()) GTEST_SKIP() << "for the offscreen run";
    EXPECT_FALSE(CompositorIsSeatless());
}

// What PrepareQtPlatform leaves in QT_IM_MODULE: only a seatless Wayland
// compositor, and no module chosen already, make it "compose".
TEST(WaylandSeat, InputModuleIsChosenOnlyWithoutSeat) {
    struct Case {
        const char* platform;
        std::optional<std::string> before;
        std::optional<std::string> after;
    };
    const bool seatless = Compositor() == "seatless";
    // Offscreen, no compositor of the desktop the tests run on may answer.
    std::optional<std::string> compositor = "velmo-no-such-compositor";
    if (!Compositor().empty()) compositor = qEnvironmentVariable("WAYLAND_DISPLAY").toStdString();
    ScopedEnv display("WAYLAND_DISPLAY", compositor);
    const std::vector<Case> cases = {
        {"wayland", std::nullopt, seatless ? std::optional<std::string>("compose") : std::nullopt},
        {"wayland", "ibus", "ibus"},
        {"wayland", "", ""},
        {"xcb", std::nullopt, std::nullopt},
        {"offscreen", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        ScopedEnv module("QT_IM_MODULE", c.before);
        std::string platform = c.platform;
        std::vector<char*> argv{const_cast<char*>("program"), const_cast<char*>("-platform"),
                                platform.data()};
        PrepareQtPlatform(static_cast<int>(argv.size()), argv.data());
        const char* now = std::getenv("QT_IM_MODULE");
        EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.after)
            << c.platform << ", before: " << c.before.value_or("unset");
    }
}

}  // namespace
}  // namespace velmo
