// SPDX-License-Identifier: MIT
// One complete paint of a numeric label set up like the demo's main label,
// each with a new value as a drag gives it, against two peers:
//   paint/plain       the same picture drawn with QPainter straight into the
//                     same surface at the same place (bench/plain_readout.h),
//                     as a plain Qt widget would draw it; its pixels are
//                     checked against the label's in the set-up;
//   paint/qlcdnumber  a QLCDNumber of the label's size showing the digits,
//                     rendered into an image of that size.
// Nothing is shown. scripts/bench.sh forms the ratios.

#include <benchmark/benchmark.h>
#include <velmo/controls.h>
#include <velmo/hostcontrol.h>
#include <velmo/velmo.h>

#include <QApplication>
#include <QImage>
#include <QLCDNumber>
#include <cstdio>
#include <memory>
#include <vector>

#include "plain_readout.h"
#include "widgetbridge.h"

namespace {

constexpr int kLeft = 24;
constexpr int kTop = 16;

// The value a drag sweep of the demo's scroll bar writes at each position.
double DragValue(int position) {
    return static_cast<double>((position - 500) * 6221) / 1000.0;
}

// The demo's main label, on a host window of the demo form's size.
struct DemoLabel {
    velmo::THostControl host{nullptr};
    velmo::TVelmo* velmo = new velmo::TVelmo(nullptr);

    DemoLabel() {
        host.SetBounds(0, 0, 447, 384);
        velmo->SetBounds(kLeft, kTop, 265, 26);
        velmo->SetParent(&host);
        velmo::TFont font;
        font.SetName("System");
        font.SetHeight(-17);
        font.SetStyle(velmo::StyleBit(velmo::fsBold));
        font.SetColor(velmo::clBlack);
        velmo->SetFont(font);
        velmo->SetLeftSpace(100);
        velmo->SetFrameStyle(velmo::fsEmbossed);
        velmo->SetLabelWidth(120);
        velmo->SetPrecision(4);
        velmo->SetLeftText("Voltage");
        velmo->SetRightText("mV");
        velmo->SetValue(1555.25);
        velmo->SetAlignment(velmo::taCenter);
        velmo->SetDisplayType(velmo::dtFixP);
        velmo->SetColorLabBakG(velmo::clSilver);
        velmo->SetColorLabText(velmo::clBlue);
        velmo->SetColorOutBakG(velmo::clBlack);
        velmo->SetColorOutText(velmo::clYellow);
        velmo->Paint();  // settles the height
        // Shown, as a label is when it paints; the window system's redraws
        // are never let run, so that only the paint is timed.
        host.Widget()->show();
    }
};

// Made in main, after the application object, and gone before it.
std::unique_ptr<DemoLabel> gLabel;

DemoLabel& Label() {
    return *gLabel;
}

// The peer's paint: a painter on the surface, placed and clipped to the
// label's bounds as a child widget's painter is.
void PaintPlain(QImage& surface, const plain::Readout& readout, double value) {
    QPainter p(&surface);
    p.translate(kLeft, kTop);
    p.setClipRect(QRect(0, 0, readout.width, readout.Height()));
    readout.Draw(p, value);
}

QImage LabelArea(QImage& surface) {
    const double ratio = surface.devicePixelRatio();
    const velmo::TVelmo& v = *Label().velmo;
    return surface.copy(
        QRectF(v.Left() * ratio, v.Top() * ratio, v.Width() * ratio, v.Height() * ratio).toRect());
}

// Whether the peer draws the label's picture, pixel for pixel, at a few values.
bool PlainMatchesLabel() {
    QImage& surface = velmo::TWidgetBridge::Surface(Label().host);
    const plain::Readout readout = plain::Readout::Demo();
    if (readout.Height() != Label().velmo->Height()) return false;
    for (int position : {0, 250, 500, 751, 1000}) {
        Label().velmo->SetValue(DragValue(position));
        const QImage label = LabelArea(surface);
        surface.fill(Qt::red);
        PaintPlain(surface, readout, DragValue(position));
        if (LabelArea(surface) != label) return false;
    }
    return true;
}

void PaintVelmo(benchmark::State& state) {
    velmo::TVelmo& velmo = *Label().velmo;
    int position = 0;
    for (auto _ : state) {
        velmo.SetValue(DragValue(position));  // repaints at once
        position = position == 1000 ? 0 : position + 1;
    }
    benchmark::DoNotOptimize(velmo::TWidgetBridge::Surface(Label().host).constBits());
}

void PaintPlainReadout(benchmark::State& state) {
    if (!PlainMatchesLabel()) {
        state.SkipWithError("the plain drawing differs from the label's pixels");
        return;
    }
    QImage& surface = velmo::TWidgetBridge::Surface(Label().host);
    const plain::Readout readout = plain::Readout::Demo();
    int position = 0;
    for (auto _ : state) {
        PaintPlain(surface, readout, DragValue(position));
        position = position == 1000 ? 0 : position + 1;
    }
    benchmark::DoNotOptimize(surface.constBits());
}

void PaintLcdNumber(benchmark::State& state) {
    const velmo::TVelmo& velmo = *Label().velmo;
    const QString digits = QStringLiteral("1555.2500");
    QLCDNumber lcd(int(digits.size()));
    lcd.setFixedSize(velmo.Width(), velmo.Height());
    lcd.display(digits);
    QImage image(lcd.size(), QImage::Format_RGB32);
    lcd.render(&image);  // polishes the widget outside the timed loop
    for (auto _ : state) lcd.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

}  // namespace

BENCHMARK(PaintVelmo)->Name("paint/velmo")->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintPlainReadout)->Name("paint/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintLcdNumber)->Name("paint/qlcdnumber")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    gLabel = std::make_unique<DemoLabel>();
    benchmark::RunSpecifiedBenchmarks();
    gLabel.reset();
    benchmark::Shutdown();
    return 0;
}
