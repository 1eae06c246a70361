// SPDX-License-Identifier: MIT
// Reading, writing and destroying a form of N sibling controls on a host
// window, each with its name and bounds, for N = 100, 1000 and 10000: the
// cost per control should not grow with N. Two kinds: graphic controls
// (bevels, drawn on the host's window) and windowed ones (scroll bars, each
// a widget of its own with its place in the tab order). The peer is a plain
// Qt widget tree of the same scroll bars, built and destroyed.
//
// Qt posts every new widget a polish request, and a widget deleted with
// one still queued searches the thread's whole queue for it: without an
// event loop even the plain tree costs more per widget the more there are.
// A form is closed after the program's loop has run, so the set-up
// delivers what is queued before a form or tree is destroyed.
//
// Names: "scale/<graphic|windowed>/<read|write|destroy>/<N>" and
// "scale/qt/<build|destroy>/<N>", the time of one whole form;
// scripts/bench.sh divides it by N and forms the ratio of N = 10000 to
// N = 100. The set-up checks that the form read is the form written.

#include <benchmark/benchmark.h>
#include <velmo/controls.h>
#include <velmo/extctrls.h>
#include <velmo/fonts.h>
#include <velmo/layout.h>
#include <velmo/stdctrls.h>

#include <QApplication>
#include <QScrollBar>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kColumns = 100;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 6;

struct Kind {
    const char* className;  // of each control
    bool windowed;          // a windowed control also stores its TabOrder
};
constexpr Kind kGraphic{"TBevel", false};
constexpr Kind kWindowed{"TScrollBar", true};

std::string ControlName(const Kind& kind, int i) {
    return std::string(kind.windowed ? "ScrollBar" : "Bevel") + std::to_string(i);
}

std::string FormText(const Kind& kind, int count) {
    std::string text =
        "object Form: THostControl\n  Left = 0\n  Top = 0\n  Width = 800\n  Height = 600\n";
    for (int i = 0; i < count; ++i) {
        const int x = (i % kColumns) * kCellWidth;
        const int y = (i / kColumns) * kCellHeight;
        text += "  object " + ControlName(kind, i) + ": " + kind.className + "\n";
        text += "    Left = " + std::to_string(x) + "\n    Top = " + std::to_string(y) + "\n";
        text += "    Width = " + std::to_string(kCellWidth) +
                "\n    Height = " + std::to_string(kCellHeight) + "\n";
        if (kind.windowed) text += "    TabOrder = " + std::to_string(i) + "\n";
        text += "  end\n";
    }
    text += "end\n";
    return text;
}

std::unique_ptr<velmo::TComponent> Read(const std::string& text) {
    return std::unique_ptr<velmo::TComponent>(velmo::ReadComponent(text, nullptr));
}

// glibc keeps small freed blocks apart until an allocation of 1 KiB or more
// needs the room, or a freed area grows past 64 KiB, and merges them then:
// within the destroy of a large form, after a small one in the next build.
// Done at the end of every destroy, each pays for its own blocks, whatever
// N is, and for none of the build's.
void MergeFreedBlocks() {
    void* block = std::malloc(4096);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// What the event loop would have delivered by the time a form is closed.
void Settle() {
    QCoreApplication::sendPostedEvents();
    MergeFreedBlocks();
}

// The form read from the text has every control, the last one last in tab
// order, and writes back as it was read.
bool RoundTrips(const Kind& kind, const std::string& text, int count) {
    auto form = Read(text);
    if (form->ComponentCount() != count) return false;
    if (count > 0) {
        auto* last =
            dynamic_cast<velmo::TControl*>(form->FindComponent(ControlName(kind, count - 1)));
        if (last == nullptr) return false;
        if (kind.windowed && static_cast<velmo::TWinControl*>(last)->TabOrder() != count - 1)
            return false;
    }
    const std::string written = velmo::WriteLayout(*form);
    auto again = Read(written);
    const bool same = velmo::WriteLayout(*again) == written && again->ComponentCount() == count;
    Settle();
    return same;
}

void ReadForm(benchmark::State& state, const Kind& kind) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = FormText(kind, count);
    if (!RoundTrips(kind, text, count)) {
        state.SkipWithError("the form read is not the form written");
        return;
    }
    for (auto _ : state) {
        auto form = Read(text);
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        Settle();
        form.reset();
        state.ResumeTiming();
    }
}

void WriteForm(benchmark::State& state, const Kind& kind) {
    const int count = static_cast<int>(state.range(0));
    auto form = Read(FormText(kind, count));
    for (auto _ : state) {
        std::string text = velmo::WriteLayout(*form);
        benchmark::DoNotOptimize(text.data());
    }
    Settle();
}

void DestroyForm(benchmark::State& state, const Kind& kind) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = FormText(kind, count);
    for (auto _ : state) {
        state.PauseTiming();
        auto form = Read(text);
        Settle();
        state.ResumeTiming();
        form.reset();
        MergeFreedBlocks();
    }
}

// The peer: a widget with the same scroll bars as the form's, at the same
// places, chained in the same tab order, with the same font (the host's,
// which the bars show by inheritance) and the same names for assistive
// technology (Qt makes each named widget its accessible interface at once).
std::unique_ptr<QWidget> PlainTree(int count) {
    auto host = std::make_unique<QWidget>();
    host->setGeometry(0, 0, 800, 600);
    host->setFont(velmo::TFont().Handle());
    QWidget* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* bar = new QScrollBar(Qt::Horizontal, host.get());
        bar->setGeometry((i % kColumns) * kCellWidth, (i / kColumns) * kCellHeight, kCellWidth,
                         kCellHeight);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setAccessibleName(QStringLiteral("Scroll Bar %1").arg(i));
        if (previous != nullptr) QWidget::setTabOrder(previous, bar);
        previous = bar;
    }
    return host;
}

// The plain tree's scroll bars are the form's, as Qt sees them.
bool SameChildren() {
    constexpr int kCount = 3;
    auto form = Read(FormText(kWindowed, kCount));
    auto plain = PlainTree(kCount);
    const QObjectList& bars = plain->children();
    bool same = bars.size() == kCount;
    for (int i = 0; same && i < kCount; ++i) {
        auto* control =
            static_cast<velmo::TWinControl*>(form->FindComponent(ControlName(kWindowed, i)));
        const QWidget* mine = control->Widget();
        const auto* peer = static_cast<const QWidget*>(bars[i]);
        same = mine->accessibleName() == peer->accessibleName() && mine->font() == peer->font() &&
               mine->testAttribute(Qt::WA_SetFont) == peer->testAttribute(Qt::WA_SetFont) &&
               mine->geometry() == peer->geometry() && mine->focusPolicy() == peer->focusPolicy();
    }
    Settle();
    return same;
}

void BuildPlainTree(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    if (!SameChildren()) {
        state.SkipWithError("the plain tree's scroll bars are not the form's");
        return;
    }
    for (auto _ : state) {
        auto host = PlainTree(count);
        benchmark::DoNotOptimize(host.get());
        state.PauseTiming();
        Settle();
        host.reset();
        state.ResumeTiming();
    }
}

void DestroyPlainTree(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    if (!SameChildren()) {
        state.SkipWithError("the plain tree's scroll bars are not the form's");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto host = PlainTree(count);
        Settle();
        state.ResumeTiming();
        host.reset();
        MergeFreedBlocks();
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK_CAPTURE(ReadForm, graphic, kGraphic)->Name("scale/graphic/read")->Apply(Sizes);
BENCHMARK_CAPTURE(WriteForm, graphic, kGraphic)->Name("scale/graphic/write")->Apply(Sizes);
BENCHMARK_CAPTURE(DestroyForm, graphic, kGraphic)->Name("scale/graphic/destroy")->Apply(Sizes);
BENCHMARK_CAPTURE(ReadForm, windowed, kWindowed)->Name("scale/windowed/read")->Apply(Sizes);
BENCHMARK_CAPTURE(WriteForm, windowed, kWindowed)->Name("scale/windowed/write")->Apply(Sizes);
BENCHMARK_CAPTURE(DestroyForm, windowed, kWindowed)->Name("scale/windowed/destroy")->Apply(Sizes);
BENCHMARK(BuildPlainTree)->Name("scale/qt/build")->Apply(Sizes);
BENCHMARK(DestroyPlainTree)->Name("scale/qt/destroy")->Apply(Sizes);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Kept by the linker.
    velmo::RegisterClass(velmo::TBevel::StaticClass());
    velmo::RegisterClass(velmo::TScrollBar::StaticClass());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
