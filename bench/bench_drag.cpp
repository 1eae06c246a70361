// SPDX-License-Identifier: MIT
// The drag sweep, offscreen: the value scroll bar's thumb moves from 0 to
// 1000 one position at a time, the way a drag moves it (the slider position
// with tracking on), on the loaded demo form and on the plain Qt form
// (bench/plain_form.h), whose scroll bar drives a plain painted readout.
// A step is timed from the position change until every redraw it caused is
// on the window's surface: for the demo ScrollBar1Change, the synchronous
// repaint of Velmo1 and the window system's redraw that it asks for; for the
// peer the readout's update and its paint event; for both the scroll bar's
// own redraw. Steps of the two forms alternate, so that each finds the
// machine as the other does. Thread CPU time, so that other work on a
// shared machine does not count.
//
// Name: "drag/sweep", with the counters step_median_us, step_p99_us,
// plain_median_us, plain_p99_us, median_ratio and p99_ratio (each form's
// figure over the peer's); scripts/bench.sh reads them.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "frmvelmo.h"
#include "plain_form.h"

namespace {

constexpr int kFirstPosition = 0;
constexpr int kLastPosition = 1000;
constexpr int kActivationTimeoutMs = 5000;

std::int64_t ThreadNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// The value at the given fraction of sorted samples (nearest rank).
double Percentile(std::vector<std::int64_t> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    auto rank = static_cast<std::size_t>(fraction * double(samples.size()));
    rank = std::min(rank, samples.size() - 1);
    return double(samples[rank]);
}

// Made in main, after the application object, and gone before it.
std::unique_ptr<plain::Form> gPlain;

// One step: the new position and everything it makes the window system do.
std::int64_t Step(QScrollBar* bar, int position) {
    const std::int64_t t0 = ThreadNanoseconds();
    bar->setSliderPosition(position);
    QCoreApplication::processEvents();
    return ThreadNanoseconds() - t0;
}

void DragSweep(benchmark::State& state) {
    velmo::TFrmVelmo& form = *velmo::FrmVelmo;
    auto* bar = static_cast<QScrollBar*>(form.ScrollBar1->Widget());
    QScrollBar* plainBar = gPlain->ValueBar();
    std::vector<std::int64_t> steps;
    std::vector<std::int64_t> plainSteps;
    for (auto _ : state) {
        bar->setSliderPosition(kFirstPosition);
        plainBar->setSliderPosition(kFirstPosition);
        QCoreApplication::processEvents();
        for (int pos = kFirstPosition + 1; pos <= kLastPosition; ++pos) {
            steps.push_back(Step(bar, pos));
            plainSteps.push_back(Step(plainBar, pos));
        }
    }
    if (form.ScrollBar1->Position() != kLastPosition || plainBar->value() != kLastPosition) {
        state.SkipWithError("a scroll bar did not follow the thumb");
        return;
    }
    const double median = Percentile(steps, 0.5);
    const double p99 = Percentile(steps, 0.99);
    const double plainMedian = Percentile(plainSteps, 0.5);
    const double plainP99 = Percentile(plainSteps, 0.99);
    state.counters["step_median_us"] = median / 1000.0;
    state.counters["step_p99_us"] = p99 / 1000.0;
    state.counters["plain_median_us"] = plainMedian / 1000.0;
    state.counters["plain_p99_us"] = plainP99 / 1000.0;
    state.counters["median_ratio"] = median / plainMedian;
    state.counters["p99_ratio"] = p99 / plainP99;
}

// Shows a window and waits until the window system has activated it.
template <class Active>
void ShowAndWait(Active active) {
    QDeadlineTimer deadline(kActivationTimeoutMs);
    while (!active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

}  // namespace

BENCHMARK(DragSweep)->Name("drag/sweep")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    velmo::TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        app.CreateForm(velmo::FrmVelmo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_drag: %s\n", e.what());
        return 1;
    }
    // Both as at start-up: shown, activated, painted once.
    gPlain = std::make_unique<plain::Form>();
    gPlain->Dialog().show();
    ShowAndWait([] { return gPlain->Dialog().isActiveWindow(); });
    velmo::FrmVelmo->Show();
    ShowAndWait([] { return velmo::FrmVelmo->Active(); });
    benchmark::RunSpecifiedBenchmarks();
    gPlain.reset();
    benchmark::Shutdown();
    return 0;
}
