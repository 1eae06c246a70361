// One complete paint of a numeric label set up like the demo's main label,
// against a QLCDNumber of the same size showing the same digits, rendered
// into an image of that size. Both draw offscreen, nothing is shown.
//
// Names: "paint/velmo" and "paint/qlcdnumber"; scripts/bench.sh forms the ratio.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLCDNumber>
#include <memory>

#include <velmo/controls.h>
#include <velmo/velmo.h>
#include "widgetbridge.h"

namespace {

// The demo's main label, on a host window of the demo form's size.
struct DemoLabel {
    velmo::THostControl host{nullptr};
    velmo::TVelmo* velmo = new velmo::TVelmo(nullptr);

    DemoLabel() {
        host.SetBounds(0, 0, 447, 384);
        velmo->SetBounds(24, 16, 265, 26);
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
    }
};

// Made in main, after the application object, and gone before it.
std::unique_ptr<DemoLabel> gLabel;

DemoLabel& Label() {
    return *gLabel;
}

void PaintVelmo(benchmark::State& state) {
    velmo::TVelmo& velmo = *Label().velmo;
    for (auto _ : state) velmo.Paint();
    benchmark::DoNotOptimize(velmo::TWidgetBridge::Surface(Label().host).constBits());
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
