// SPDX-License-Identifier: MIT
// A 60 Hz dashboard in a real window: 400 Readouts of the QML module, or as
// its peer 400 rows of three Qt Quick Text items showing the same caption,
// value text and unit. Every frame gives every readout a new value. Prints
// "cpu_us_per_frame N frames M": the process's CPU time (all threads, the
// render thread included) per frame over the measured frames.
//   bench_qml_dashboard readouts|texts [SECONDS]

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kCount = 400;

// The scene: a grid of kCount cells, each showing "Value" readout i.
const char* const kScene = R"(
import QtQuick
import QtQuick.Window
import Velmo

Window {
    id: window
    width: 1200
    height: 1000
    visible: true
    property real t: 0
    Grid {
        columns: 8
        Repeater {
            model: %1
            delegate: %2
        }
    }
}
)";

const char* const kReadout = R"(Readout {
                required property int index
                width: 150
                leftText: "U" + index
                rightText: "mV"
                leftSpace: 40
                precision: 2
                value: Math.sin(window.t + index) * 1000
            })";

const char* const kTexts = R"(Row {
                required property int index
                width: 150
                spacing: 4
                Text { width: 36; text: "U" + index }
                Text { width: 80; text: (Math.sin(window.t + index) * 1000).toFixed(2) }
                Text { text: "mV" }
            })";

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || (args[1] != "readouts" && args[1] != "texts")) {
        std::fprintf(stderr, "usage: bench_qml_dashboard readouts|texts [SECONDS]\n");
        return 2;
    }
    const double seconds = args.size() > 2 ? args[2].toDouble() : 3.0;
    const QString scene = QString::fromUtf8(kScene).arg(kCount).arg(
        QString::fromUtf8(args[1] == "readouts" ? kReadout : kTexts));

    QQmlApplicationEngine engine;
    engine.loadData(scene.toUtf8());
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (window == nullptr) return 1;

    // A second of warming up (glyph caches, first textures), then the measure.
    std::atomic<int> frames = 0;  // counted on the render thread
    double start = 0;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app, [&] { ++frames; }, Qt::DirectConnection);
    QTimer::singleShot(1000, &app, [&] {
        frames = 0;
        start = CpuSeconds();
    });
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(16);
    QObject::connect(&tick, &QTimer::timeout, window, [window] {
        window->setProperty("t", window->property("t").toDouble() + 0.1);
    });
    tick.start();
    QTimer::singleShot(int((1.0 + seconds) * 1000), &app, [&] {
        const int measured = frames.load();
        if (measured <= 0) {
            std::fprintf(stderr, "bench_qml_dashboard: no frames\n");
            app.exit(1);
            return;
        }
        std::printf("cpu_us_per_frame %.1f frames %d\n", (CpuSeconds() - start) * 1e6 / measured,
                    measured);
        app.exit(0);
    });
    return app.exec();
}
