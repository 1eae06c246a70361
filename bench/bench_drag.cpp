// The drag sweep on the loaded demo form, offscreen: ScrollBar1's thumb moves
// from 0 to 1000 one position at a time, the way a drag moves it (the
// slider position with tracking on), so that each step runs the scroll bar's
// change path, ScrollBar1Change and the synchronous repaint of Velmo1. After
// each step one bare Velmo1.Paint() is timed as its peer. Both are thread CPU
// times, so that other work on a shared machine does not count.
//
// Name: "drag/sweep", with the counters step_median_us, step_p99_us,
// paint_median_us, median_ratio, p99_ratio (both against the median bare
// paint) and paint_p99_ratio; scripts/bench.sh reads them.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "frmvelmo.h"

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

void DragSweep(benchmark::State& state) {
    velmo::TFrmVelmo& form = *velmo::FrmVelmo;
    auto* bar = static_cast<QScrollBar*>(form.ScrollBar1->Widget());
    std::vector<std::int64_t> steps;
    std::vector<std::int64_t> paints;
    for (auto _ : state) {
        bar->setSliderPosition(kFirstPosition);
        QCoreApplication::processEvents();
        // Steps and bare paints alternate, so that each finds the caches as
        // the other left them; the window system's redraws wait for the end.
        for (int pos = kFirstPosition + 1; pos <= kLastPosition; ++pos) {
            const std::int64_t t0 = ThreadNanoseconds();
            bar->setSliderPosition(pos);
            const std::int64_t t1 = ThreadNanoseconds();
            form.Velmo1->Paint();
            const std::int64_t t2 = ThreadNanoseconds();
            steps.push_back(t1 - t0);
            paints.push_back(t2 - t1);
        }
        QCoreApplication::processEvents();
    }
    if (form.ScrollBar1->Position() != kLastPosition) {
        state.SkipWithError("ScrollBar1 did not follow the thumb");
        return;
    }
    const double paint = Percentile(paints, 0.5);
    const double median = Percentile(steps, 0.5);
    const double p99 = Percentile(steps, 0.99);
    state.counters["step_median_us"] = median / 1000.0;
    state.counters["step_p99_us"] = p99 / 1000.0;
    state.counters["paint_median_us"] = paint / 1000.0;
    // The spread of the bare paint itself: how much noise the machine adds.
    state.counters["paint_p99_ratio"] = Percentile(paints, 0.99) / paint;
    state.counters["median_ratio"] = median / paint;
    state.counters["p99_ratio"] = p99 / paint;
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
    // As at start-up: shown, activated, painted once.
    velmo::FrmVelmo->Show();
    QDeadlineTimer deadline(kActivationTimeoutMs);
    while (!velmo::FrmVelmo->Active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
