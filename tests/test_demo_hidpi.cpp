// SPDX-License-Identifier: MIT
// The built demo program's --screenshot on a screen of twice the density:
// the picture has twice the pixels, frame lines are sharp 2 x 2 blocks of
// their colours and text is drawn at the finer resolution.

#include <gtest/gtest.h>
#include <velmo/graphics.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kRatio = 2;

// Velmo1 on the form and its box as the stored layout fixes them.
constexpr int kLabelLeft = 24;
constexpr int kLabelTop = 16;
constexpr int kBoxLeft = kLabelLeft + 100;  // LeftSpace
constexpr int kBoxRight = kBoxLeft + 121;   // LabelWidth + 1: the right outline
constexpr int kBoxBottom = kLabelTop + 24;  // cell height 20 + 4: the bottom outline
constexpr QRgb kWhite = 0xFFFFFF, kGray = 0x808080;
// Bevel1, raised, around it.
constexpr int kBevelLeft = 16, kBevelTop = 8, kBevelRight = 16 + 280, kBevelBottom = 8 + 40;

class DemoAtRatio2 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir dir;
        const QString file = dir.filePath("shot.png");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_SCALE_FACTOR", QString::number(kRatio));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(VELMO_DEMO_BINARY), {"--screenshot", file});
        if (!p.waitForFinished(30000)) p.kill();
        output_ = QString::fromLocal8Bit(p.readAll()).toStdString();
        code_ = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        shot_ = QImage(file);
    }

    // The device pixel colour.
    static QRgb At(int x, int y) { return shot_.pixel(x, y) & 0xFFFFFF; }

    // Checks that logical pixels from..to (inclusive, one row or one column)
    // are each a whole block of `color`, and that the device pixels just
    // beside the line on both sides are not: the line is exactly two device
    // pixels thick.
    static void ExpectSharpLine(const char* name, QPoint from, QPoint to, QRgb color) {
        SCOPED_TRACE(name);
        const bool row = from.y() == to.y();
        int misses = 0;
        for (QPoint p = from;; p += row ? QPoint(1, 0) : QPoint(0, 1)) {
            const int dx = p.x() * kRatio, dy = p.y() * kRatio;
            for (int y = dy; y < dy + kRatio; ++y)
                for (int x = dx; x < dx + kRatio; ++x) misses += At(x, y) != color;
            if (row) {
                misses += At(dx, dy - 1) == color;
                misses += At(dx, dy + kRatio) == color;
            } else {
                misses += At(dx - 1, dy) == color;
                misses += At(dx + kRatio, dy) == color;
            }
            if (p == to) break;
        }
        EXPECT_EQ(misses, 0) << "device pixels off the line's blocks";
    }

    static inline QImage shot_;
    static inline int code_ = -1;
    static inline std::string output_;
};

TEST_F(DemoAtRatio2, PictureHasTwiceThePixelsOfTheWindow) {
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(output_, "");
    ASSERT_FALSE(shot_.isNull());
    EXPECT_EQ(shot_.size(), QSize(894, 768));
}

TEST_F(DemoAtRatio2, FrameLinesAreSharpBlocksOfTheirLogicalColours) {
    ASSERT_EQ(shot_.size(), QSize(894, 768));
    // Velmo1's embossed frame: white outline, gray inner edge.
    ExpectSharpLine("box top outline", {kBoxLeft + 2, kLabelTop}, {kBoxRight - 2, kLabelTop},
                    kWhite);
    ExpectSharpLine("box left outline", {kBoxLeft, kLabelTop + 4}, {kBoxLeft, kBoxBottom - 4},
                    kWhite);
    ExpectSharpLine("box bottom outline", {kBoxLeft + 2, kBoxBottom}, {kBoxRight - 2, kBoxBottom},
                    kWhite);
    ExpectSharpLine("inner top edge", {kBoxLeft + 2, kLabelTop + 1}, {kBoxRight - 2, kLabelTop + 1},
                    kGray);
    ExpectSharpLine("inner left edge", {kBoxLeft + 1, kLabelTop + 4},
                    {kBoxLeft + 1, kBoxBottom - 4}, kGray);
    ExpectSharpLine("outer right edge", {kBoxRight + 1, kLabelTop + 4},
                    {kBoxRight + 1, kBoxBottom - 4}, kGray);

    // Bevel1's lines in the system colours, the same here as in the program.
    const auto rgb = [](velmo::TColor c) { return velmo::ToQColor(c).rgb() & 0xFFFFFF; };
    const QRgb light = rgb(velmo::clBtnHighlight), shadow = rgb(velmo::clBtnShadow);
    ExpectSharpLine("bevel top", {kBevelLeft + 1, kBevelTop}, {kBevelRight - 1, kBevelTop}, light);
    ExpectSharpLine("bevel left", {kBevelLeft, kBevelTop + 1}, {kBevelLeft, kBevelBottom - 1},
                    light);
    ExpectSharpLine("bevel right", {kBevelRight, kBevelTop + 1}, {kBevelRight, kBevelBottom - 1},
                    shadow);
    ExpectSharpLine("bevel bottom", {kBevelLeft + 1, kBevelBottom}, {kBevelRight - 1, kBevelBottom},
                    shadow);
}

TEST_F(DemoAtRatio2, LabelTextIsDrawnAtDeviceResolution) {
    ASSERT_EQ(shot_.size(), QSize(894, 768));
    // A picture scaled up from logical pixels has only uniform blocks; glyph
    // edges drawn at device resolution split some of them.
    int split = 0;
    for (int y = kLabelTop + 3; y < kBoxBottom - 1; ++y) {
        for (int x = kLabelLeft; x < kBoxLeft - 4; ++x) {
            const QRgb c = At(x * kRatio, y * kRatio);
            split += At(x * kRatio + 1, y * kRatio) != c || At(x * kRatio, y * kRatio + 1) != c ||
                     At(x * kRatio + 1, y * kRatio + 1) != c;
        }
    }
    EXPECT_GT(split, 0) << "the caption looks scaled up";
}

}  // namespace
