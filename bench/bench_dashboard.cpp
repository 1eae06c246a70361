// SPDX-License-Identifier: MIT
// Dashboards of N readouts that all change at every frame of a true 60 Hz
// schedule, in a real X window of an Xvfb that the program starts for
// itself, built in the five ways of bench/dashboards.h:
//   cpu      CPU seconds per second of the program and of the X server,
//            and per frame made, N = 16, 100, 400 and 1000; rounds
//            interleaved, the order turned by one each round; medians and
//            minima
//   memory   resident memory per readout: a program of N = 1000 less one
//            of N = 0, with the same window, each in a process of its own
//   latency  from a new value until the X server has the readout's new
//            picture, VelmoWidget and labels taking turns in one process
// Before and after the timed rounds each kind is checked: at sample
// readouts the X server's picture is that of a fresh paint with the value
// last set, and no readout is cut.
//
// Prints "name value" lines on stdout (scripts/bench.sh forms the ratios),
// a readable summary on stderr. --smoke runs everything very briefly.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "dashboards.h"
#include "xserver.h"

namespace {

using bench::Dashboard;
using bench::Grid;
using bench::Kind;

constexpr int kFullRows = 63;  // 16 x 63 readouts: room for N = 1000
constexpr int kLatencyCount = 100;
constexpr int kLatencyRows = 7;
const QSize kScreen(Grid::kColumns* Grid::kWidth, 1600);

struct Options {
    bool smoke = false;
    std::vector<int> sizes = {16, 100, 400, 1000};
    int rounds = 7;       // at N = 400
    int otherRounds = 3;  // at the other N
    double seconds = 5;   // timed in each round at N = 400
    double otherSeconds = 3;
    double warmup = 0.5;  // before each round, untimed
    int memoryRepeats = 3;
    int memoryCount = 1000;
    int latencySamples = 300;
    bool cpu = true, memory = true, latency = true;
    std::vector<Kind> kinds{bench::kKinds.begin(), bench::kKinds.end()};  // of the cpu figure
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Minimum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

void Wait(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(std::lround(seconds * 1000)), &loop,
                       &QEventLoop::quit);
    loop.exec();
}

// Every change made so far is painted and on the X server.
void Settle() {
    for (int k = 0; k < 3; ++k) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        bench::ServerSync();
    }
}

void Show(QWidget& window, QPoint at) {
    window.move(at);
    window.show();
    QElapsedTimer t;
    t.start();
    while ((window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) &&
           t.elapsed() < 5000)
        Wait(0.01);
    Settle();
}

struct Timed {
    double seconds = 0;
    double program = 0;  // CPU seconds
    double server = 0;
    long frames = 0;
    long late = 0;  // frames that came too late to be made
    double Program() const { return program / seconds; }
    double Server() const { return server / seconds; }
    double Total() const { return (program + server) / seconds; }
    double Fps() const { return static_cast<double>(frames) / seconds; }
    // CPU of program and X server per frame made: the same as Total() at 60
    // frames a second, and fair to a program that cannot keep up.
    double FrameMicros() const {
        return frames > 0 ? (program + server) * 1e6 / static_cast<double>(frames) : 0;
    }
};

// Frames at a true 60 Hz for `seconds`: at each deadline every readout gets
// its value of the next frame; a deadline passed by more than a frame is
// left out and counted late.
Timed RunFrames(Dashboard& d, long& frame, double seconds, pid_t server) {
    constexpr qint64 kPeriod = 1'000'000'000 / 60;
    const auto end = static_cast<qint64>(seconds * 1e9);
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QElapsedTimer clock;
    qint64 next = 0;
    Timed t;
    // Rounded up: a timer never fires early, so nothing waits busily.
    auto arm = [&] {
        const qint64 wait = next - clock.nsecsElapsed();
        timer.start(std::chrono::milliseconds(std::max<qint64>(0, (wait + 999'999) / 1'000'000)));
    };
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now >= end) {
            loop.quit();
            return;
        }
        if (now < next) {
            arm();
            return;
        }
        const qint64 missed = (now - next) / kPeriod;
        t.late += missed;
        next += (missed + 1) * kPeriod;
        ++frame;
        ++t.frames;
        for (int i = 0; i < d.Count(); ++i) d.Set(i, bench::ValueAt(frame, i));
        arm();
    });
    const double program = bench::OwnCpuSeconds();
    const double x = server > 0 ? bench::ProcessCpuSeconds(server) : 0;
    clock.start();
    timer.start(0);
    loop.exec();
    Settle();
    t.seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    t.program = bench::OwnCpuSeconds() - program;
    t.server = server > 0 ? bench::ProcessCpuSeconds(server) - x : 0;
    return t;
}

// At sample readouts: the X server shows what a fresh paint with the last
// value shows, and nothing is cut. Throws with what differs.
void Check(Dashboard& d, Kind kind, const char* when) {
    Settle();
    const int n = d.Count();
    if (n == 0) return;
    for (int i : {0, n / 3, n / 2, n - 1}) {
        const QString cut = d.Cut(i);
        const std::string what = std::string(bench::Name(kind)) + " " + when + ", readout " +
                                 std::to_string(i) + " of " + std::to_string(n) + ": ";
        if (!cut.isEmpty()) throw std::runtime_error(what + cut.toStdString());
        const QImage shown = bench::ServerImage(d.Window(), d.Layout().Readout(i));
        const QImage fresh = d.Fresh(i);
        if (shown != fresh) {
            const QString base =
                QStringLiteral("bench_dashboard-%1-%2").arg(bench::Name(kind)).arg(i);
            shown.save(base + QStringLiteral("-shown.png"));
            fresh.save(base + QStringLiteral("-fresh.png"));
            throw std::runtime_error(what + "the X server's picture is not a fresh paint's (" +
                                     base.toStdString() + "-*.png)");
        }
    }
}

void Print(const std::string& name, double value) {
    std::printf("dashboard/%s %.4g\n", name.c_str(), value);
}

void RunCpu(const Options& o, pid_t server) {
    const Grid grid = Grid::WithRows(kFullRows);
    for (int n : o.sizes) {
        const bool main = n == 400 || o.smoke;
        const int rounds = main ? o.rounds : o.otherRounds;
        const double seconds = main ? o.seconds : o.otherSeconds;
        std::vector<std::unique_ptr<Dashboard>> boards;
        for (Kind k : o.kinds) boards.push_back(bench::MakeDashboard(k, grid, n));
        std::vector<std::vector<Timed>> results(boards.size());
        std::vector<long> frames(boards.size(), 0);
        std::fprintf(stderr, "bench_dashboard: N = %d, %d rounds of %.1f s ...\n", n, rounds,
                     seconds);
        for (int r = 0; r < rounds; ++r) {
            for (std::size_t k = 0; k < boards.size(); ++k) {
                const std::size_t b = (static_cast<std::size_t>(r) + k) % boards.size();
                Dashboard& d = *boards[b];
                Show(d.Window(), QPoint(0, 0));
                RunFrames(d, frames[b], o.warmup, server);
                if (r == 0) Check(d, o.kinds[b], "before timing");
                results[b].push_back(RunFrames(d, frames[b], seconds, server));
                if (r == rounds - 1) Check(d, o.kinds[b], "after timing");
                d.Window().hide();
            }
        }
        for (std::size_t b = 0; b < boards.size(); ++b) {
            const std::string key = std::string(bench::Name(o.kinds[b])) + "/" + std::to_string(n);
            std::vector<double> program, x, total, fps, late, perFrame;
            for (const Timed& t : results[b]) {
                perFrame.push_back(t.FrameMicros());
                program.push_back(t.Program());
                x.push_back(t.Server());
                total.push_back(t.Total());
                fps.push_back(t.Fps());
                late.push_back(static_cast<double>(t.late));
            }
            Print("program/" + key, Median(program));
            Print("program_min/" + key, Minimum(program));
            Print("xserver/" + key, Median(x));
            Print("xserver_min/" + key, Minimum(x));
            Print("total/" + key, Median(total));
            Print("total_min/" + key, Minimum(total));
            Print("fps/" + key, Median(fps));
            Print("frame_us/" + key, Median(perFrame));
            Print("frame_us_min/" + key, Minimum(perFrame));
            Print("late/" + key, Median(late));
            std::fprintf(stderr,
                         "  %-7s N=%4d  program %.3f (min %.3f)  X server %.3f  total %.3f (min "
                         "%.3f) CPU-s/s  %.1f fps\n",
                         bench::Name(o.kinds[b]), n, Median(program), Minimum(program), Median(x),
                         Median(total), Minimum(total), Median(fps));
        }
        std::fflush(stdout);
    }
}

// The child's part of the memory figure: one dashboard, shown, a moment of
// frames, then its resident memory.
int MemoryChild(const QString& kind, int n) {
    for (Kind k : bench::kKinds) {
        if (kind != QLatin1String(bench::Name(k))) continue;
        auto d = bench::MakeDashboard(k, Grid::WithRows(kFullRows), n);
        Show(d->Window(), QPoint(0, 0));
        long frame = 0;
        RunFrames(*d, frame, 0.3, 0);
        std::printf("rss_kib %ld\n", bench::OwnRssKib());
        return 0;
    }
    return 2;
}

long ChildRss(Kind kind, int n) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--memory-child"), QLatin1String(bench::Name(kind)), QString::number(n)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        throw std::runtime_error(std::string("memory child for ") + bench::Name(kind) + " failed");
    long kib = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "rss_kib %ld", &kib) != 1)
        throw std::runtime_error("memory child printed no figure");
    return kib;
}

void RunMemory(const Options& o) {
    std::fprintf(stderr, "bench_dashboard: memory, N = 0 and %d, %d repeats ...\n", o.memoryCount,
                 o.memoryRepeats);
    std::vector<std::vector<double>> per(bench::kKinds.size());
    for (int r = 0; r < o.memoryRepeats; ++r)
        for (std::size_t k = 0; k < bench::kKinds.size(); ++k) {
            const std::size_t b = (static_cast<std::size_t>(r) + k) % bench::kKinds.size();
            const Kind kind = bench::kKinds[b];
            const long empty = ChildRss(kind, 0);
            const long full = ChildRss(kind, o.memoryCount);
            per[b].push_back(static_cast<double>(full - empty) / o.memoryCount);
        }
    for (std::size_t b = 0; b < per.size(); ++b) {
        Print(std::string("mem_kib/") + bench::Name(bench::kKinds[b]), Median(per[b]));
        std::fprintf(stderr, "  %-7s %.1f KiB per readout\n", bench::Name(bench::kKinds[b]),
                     Median(per[b]));
    }
    std::fflush(stdout);
}

// From a new value until the X server shows a changed picture of the readout.
double Latency(Dashboard& d, int i, double value) {
    const QRect box = d.Layout().Readout(i);
    const QImage before = bench::ServerImage(d.Window(), box);
    QElapsedTimer t;
    t.start();
    d.Set(i, value);
    do QCoreApplication::processEvents();
    while (bench::ServerImage(d.Window(), box) == before && t.elapsed() < 2000);
    return static_cast<double>(t.nsecsElapsed()) / 1000.0;
}

void RunLatency(const Options& o) {
    std::fprintf(stderr, "bench_dashboard: latency, %d samples each ...\n", o.latencySamples);
    const Grid grid = Grid::WithRows(kLatencyRows);
    const Kind kinds[] = {Kind::Widget, Kind::Labels};
    std::unique_ptr<Dashboard> boards[2];
    for (int b = 0; b < 2; ++b) {
        boards[b] = bench::MakeDashboard(kinds[b], grid, kLatencyCount);
        Show(boards[b]->Window(), QPoint(0, b * (grid.Window().height() + 8)));
    }
    std::vector<double> us[2];
    for (int s = 0; s < o.latencySamples; ++s) {
        for (int k = 0; k < 2; ++k) {
            const int b = (s + k) % 2;
            const int i = (s * 37) % kLatencyCount;
            us[b].push_back(Latency(*boards[b], i, bench::ValueAt(1 + s, i)));
            Wait(0.002);
        }
    }
    for (int b = 0; b < 2; ++b) {
        Check(*boards[b], kinds[b], "after the latency samples");
        Print(std::string("latency_p50_us/") + bench::Name(kinds[b]), Median(us[b]));
        Print(std::string("latency_p90_us/") + bench::Name(kinds[b]), Percentile(us[b], 0.9));
        std::fprintf(stderr, "  %-7s latency median %.0f us, 90th percentile %.0f us\n",
                     bench::Name(kinds[b]), Median(us[b]), Percentile(us[b], 0.9));
    }
    std::fflush(stdout);
}

std::vector<int> Sizes(const char* list) {
    std::vector<int> sizes;
    for (const char* p = list; *p != '\0';) {
        char* end = nullptr;
        sizes.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p != '\0') break;
    }
    return sizes;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_dashboard [--smoke] [--sizes 16,100,400,1000] [--rounds R]\n"
                 "                       [--seconds S] [--only cpu|memory|latency]\n"
                 "                       [--kinds lcd,labels,hand,widget,host]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Every kind writes its decimal point as the C locale does.
    setenv("LC_ALL", "C", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (argc == 4 && std::strcmp(argv[1], "--memory-child") == 0) {
        QApplication app(argc, argv);
        QLocale::setDefault(QLocale::c());
        return MemoryChild(QString::fromLatin1(argv[2]), std::atoi(argv[3]));
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--smoke") {
            o.smoke = true;
            o.sizes = {16};
            o.rounds = 1;
            o.seconds = 0.2;
            o.warmup = 0.1;
            o.memoryRepeats = 1;
            o.memoryCount = 16;
            o.latencySamples = 5;
        } else if (a == "--sizes" && more) {
            o.sizes = Sizes(argv[++i]);
        } else if (a == "--rounds" && more) {
            o.rounds = o.otherRounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--seconds" && more) {
            o.seconds = o.otherSeconds = std::max(0.1, std::atof(argv[++i]));
        } else if (a == "--kinds" && more) {
            o.kinds.clear();
            for (Kind k : bench::kKinds)
                if (std::strstr(argv[i + 1], bench::Name(k)) != nullptr) o.kinds.push_back(k);
            ++i;
        } else if (a == "--only" && more) {
            const std::string what = argv[++i];
            o.cpu = what == "cpu";
            o.memory = what == "memory";
            o.latency = what == "latency";
        } else {
            return Usage();
        }
    }
    try {
        bench::XServer server(kScreen);
        QApplication app(argc, argv);
        QLocale::setDefault(QLocale::c());
        if (o.cpu) RunCpu(o, server.Pid());
        if (o.latency) RunLatency(o);
        if (o.memory) RunMemory(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_dashboard: %s\n", e.what());
        return 1;
    }
    return 0;
}
