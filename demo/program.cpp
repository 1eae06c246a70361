// SPDX-License-Identifier: MIT
#include "program.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <string>

#include "first_frame.h"
#include "frmvelmo.h"

namespace velmo {

namespace {

constexpr const char* kProgram = "velmo-demo";
constexpr int kActivationTimeoutMs = 5000;

void Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    std::fflush(stderr);
}

struct Options {
    std::optional<std::string> screenshot;
    bool firstFrame = false;
};

// Nothing, --screenshot FILE or --first-frame; anything else is a usage error.
std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        // The options exclude each other and themselves: "--screenshot a.png --first-frame" gives
        // the usage error, as does a last "--screenshot" with no file after it.
        if (std::string(argv[i]) == "--screenshot" && i + 1 < argc && !options.screenshot &&
            !options.firstFrame) {
            options.screenshot = argv[++i];
            continue;
        }
        if (std::string(argv[i]) == "--first-frame" && !options.screenshot && !options.firstFrame) {
            options.firstFrame = true;
            continue;
        }
        return std::nullopt;
    }
    return options;
}

// Qt reports a screen of no usable size for a scale factor such as 0 or NaN,
// and cannot draw windows on it.
bool ScreenUsable() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || UsableScreenArea(screen->geometry())) return true;
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%g", screen->devicePixelRatio());
    Fail(std::string("the screen has no usable size at a device pixel ratio of ") + ratio +
         "; check QT_SCALE_FACTOR");
    return false;
}

// For the start-up benchmark: the wall clock when the first frame is on the screen.
int ReportFirstFrame(TForm& form) {
    form.Show();
    return PrintFirstFrame(*form.Widget(), kProgram, kActivationTimeoutMs);
}

int WriteScreenshot(TForm& form, const std::string& file) {
    form.Show();
    // OnActivate belongs to the start-up picture; wait for the window system.
    QDeadlineTimer deadline(kActivationTimeoutMs);
    while (!form.Active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    // A compositor may refuse a new window the focus; the picture then shows
    // what a person sees before clicking it.
    if (!form.Active())
        Fail("the window system did not activate the window within " +
             std::to_string(kActivationTimeoutMs / 1000) +
             " s; the picture shows the form before its activation (the colour selectors unset)");
    QPixmap picture = form.Widget()->grab();
    if (!picture.save(QString::fromStdString(file), "PNG")) {
        Fail("cannot write " + file);
        return 1;
    }
    return 0;
}

}  // namespace

int RunVelmoDemo(int& argc, char** argv) {
    TApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    app.SetIcon(":/icons/velmo.xpm");

    // Qt has taken its own options (-platform, ...) out of argv by now.
    std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--screenshot FILE.png]\n", kProgram);
        return 2;
    }
    if (!ScreenUsable()) return 1;

    try {
        app.CreateForm(FrmVelmo);
    } catch (const std::exception& e) {
        Fail(e.what());
        return 1;
    }
    if (options->screenshot) return WriteScreenshot(*FrmVelmo, *options->screenshot);
    if (options->firstFrame) return ReportFirstFrame(*FrmVelmo);
    app.Run();
    return 0;
}

}  // namespace velmo
