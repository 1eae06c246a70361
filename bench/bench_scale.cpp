// SPDX-License-Identifier: MIT
// Reading, writing and destroying a form of N sibling controls (bevels on a
// host window, each with its name and bounds), for N = 100, 1000 and 10000:
// the cost per control should not grow with N.
//
// Names: "scale/<read|write|destroy>/<N>", the time of one whole form;
// scripts/bench.sh divides it by N and forms the ratio of N = 10000 to
// N = 100. The set-up checks that the form read is the form written.

#include <benchmark/benchmark.h>
#include <velmo/controls.h>
#include <velmo/extctrls.h>
#include <velmo/layout.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kColumns = 100;

std::string FormText(int count) {
    std::string text =
        "object Form: THostControl\n  Left = 0\n  Top = 0\n  Width = 800\n  Height = 600\n";
    for (int i = 0; i < count; ++i) {
        const int x = (i % kColumns) * 8;
        const int y = (i / kColumns) * 6;
        text += "  object Bevel" + std::to_string(i) + ": TBevel\n";
        text += "    Left = " + std::to_string(x) + "\n    Top = " + std::to_string(y) + "\n";
        text += "    Width = 8\n    Height = 6\n  end\n";
    }
    text += "end\n";
    return text;
}

std::unique_ptr<velmo::TComponent> Read(const std::string& text) {
    return std::unique_ptr<velmo::TComponent>(velmo::ReadComponent(text, nullptr));
}

// The form read from the text has every control and writes back as it was read.
bool RoundTrips(const std::string& text, int count) {
    auto form = Read(text);
    if (form->ComponentCount() != count) return false;
    if (count > 0 && form->FindComponent("Bevel" + std::to_string(count - 1)) == nullptr)
        return false;
    const std::string written = velmo::WriteLayout(*form);
    return velmo::WriteLayout(*Read(written)) == written &&
           Read(written)->ComponentCount() == count;
}

void ReadForm(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = FormText(count);
    if (!RoundTrips(text, count)) {
        state.SkipWithError("the form read is not the form written");
        return;
    }
    for (auto _ : state) {
        auto form = Read(text);
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

void WriteForm(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto form = Read(FormText(count));
    for (auto _ : state) {
        std::string text = velmo::WriteLayout(*form);
        benchmark::DoNotOptimize(text.data());
    }
}

void DestroyForm(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = FormText(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto form = Read(text);
        state.ResumeTiming();
        form.reset();
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(ReadForm)->Name("scale/read")->Apply(Sizes);
BENCHMARK(WriteForm)->Name("scale/write")->Apply(Sizes);
BENCHMARK(DestroyForm)->Name("scale/destroy")->Apply(Sizes);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmo::RegisterClass(velmo::TBevel::StaticClass());  // kept by the linker
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
