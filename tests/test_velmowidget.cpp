// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/velmowidget.h>

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fixtures.h"
#include "propertyspies.h"
#include "widgetbridge.h"

namespace {

using cltest::NotifySpies;
using cltest::ValueText;
using velmo::VelmoWidget;

QVariant Enum(VelmoWidget::FrameStyle v) {
    return QVariant::fromValue(v);
}
QVariant Enum(VelmoWidget::DisplayType v) {
    return QVariant::fromValue(v);
}
QVariant Enum(VelmoWidget::Alignment v) {
    return QVariant::fromValue(v);
}
QVariant Enum(VelmoWidget::ColorScheme v) {
    return QVariant::fromValue(v);
}

class VelmoWidgetTest : public ::testing::Test {
protected:
    // The readout's font, measured as the readout measures it.
    static int TextWidth(const VelmoWidget& w, const std::string& text) {
        velmo::TBitmap b;
        b.Canvas().SetFont(w.Component().Font());
        return b.Canvas().TextWidth(text);
    }
    static int CellHeight(const VelmoWidget& w) {
        velmo::TBitmap b;
        b.Canvas().SetFont(w.Component().Font());
        return b.Canvas().TextHeight("8");
    }
    static void Show(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }

    cltest::FixedSystemColors colors;
};

// Where a readout draws each of its colours, in logical pixels.
struct Spots {
    QPoint background, box, outline, innerEdge, outerEdge;
    QRect caption, value;
};

Spots SpotsOf(const VelmoWidget& w) {
    const velmo::TVelmo& v = w.Component();
    const int L = v.LeftSpace();
    const int W = v.LabelWidth();
    const int T = v.Height() - 6;
    return {{L - 2, 1},
            {L + 3, 2},
            {L, 2},
            {L + 1, 3},
            {L + W + 2, 3},
            QRect(0, 2, L - 7, T + 2),
            QRect(L + 3, 3, W - 4, T)};
}

// What a readout of fsLowered shows, against the roles of `palette` in its current group.
void ExpectDrawnIn(VelmoWidget& w, const QPalette& palette) {
    const QImage shot = w.grab().toImage();
    const Spots at = SpotsOf(w);
    auto pixel = [&](QPoint p) { return velmo::ToQColor(cltest::ImagePixel(shot, p.x(), p.y())); };
    auto role = [&](QPalette::ColorRole r) { return palette.color(r).rgb(); };
    EXPECT_EQ(pixel(at.background).rgb(), role(QPalette::Window));
    EXPECT_EQ(pixel(at.box).rgb(), role(QPalette::Base));
    EXPECT_EQ(pixel(at.outline).rgb(), role(QPalette::Dark));
    EXPECT_EQ(pixel(at.innerEdge).rgb(), role(QPalette::Shadow));
    EXPECT_EQ(pixel(at.outerEdge).rgb(), role(QPalette::Light));
    EXPECT_TRUE(cltest::TextInk(shot, at.caption, palette.color(QPalette::Window),
                                palette.color(QPalette::WindowText)));
    EXPECT_TRUE(cltest::TextInk(shot, at.value, palette.color(QPalette::Base),
                                palette.color(QPalette::Text)));
}

// The four colour properties and the palette roles they follow.
const struct {
    const char* property;
    QPalette::ColorRole role;
} kPaletteColors[] = {
    {"colorOutBakG", QPalette::Window},
    {"colorOutText", QPalette::WindowText},
    {"colorLabBakG", QPalette::Base},
    {"colorLabText", QPalette::Text},
};

// A readout in a window of its own, shown, without the fixed system colours:
// the palette is what these tests are about.
class VelmoWidgetPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        w = new VelmoWidget;
        layout->addWidget(w);
        window.resize(300, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { QApplication::setPalette(applicationPalette); }

    const QPalette applicationPalette = QApplication::palette();
    QWidget window;
    VelmoWidget* w = nullptr;
};

TEST_F(VelmoWidgetTest, PropertiesRoundTripWithTheReadoutsLimits) {
    // A new readout's box stands 7 pixels right of its caption "X:".
    const int captionRoom = TextWidth(VelmoWidget(), "X:") + 7;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* property;
        QVariant written;
        QVariant read;
    } rows[] = {
        {"value", 1555.25, 1555.25},
        {"value", nan, 0.0},
        {"precision", 16, 15},
        {"precision", 70000, 15},
        {"precision", -1, 2},
        {"precision", 0, 0},
        {"leftSpace", 60, 60},
        {"leftSpace", -5, captionRoom},  // ignored: the caption's room, as before
        {"leftSpace", 500, 160},         // limited to the width, 160 for a new widget
        {"labelWidth", -10, -10},
        {"labelWidth", 100000, 32767},
        {"leftText", QString(60, 'a'), QString(50, 'a')},
        {"leftText", QString(60, QChar(0xDC)), QString(50, QChar(0xDC))},
        {"rightText", "mV", "mV"},
        {"overflowIndicator", "#", "#"},
        {"displayType", Enum(VelmoWidget::dtHex), Enum(VelmoWidget::dtHex)},
        {"displayType", "dtExp", Enum(VelmoWidget::dtExp)},  // a key, as a .ui file holds it
        {"displayType", 6, Enum(VelmoWidget::dtFixP)},       // no name: ignored
        {"frameStyle", Enum(VelmoWidget::fsEngraved), Enum(VelmoWidget::fsEngraved)},
        {"frameStyle", 259, Enum(VelmoWidget::fsLowered)},  // not fsRaised in 8 bits
        {"alignment", Enum(VelmoWidget::taLeftJustify), Enum(VelmoWidget::taLeftJustify)},
        {"alignment", 3, Enum(VelmoWidget::taCenter)},
        {"colorScheme", Enum(VelmoWidget::csSytem), Enum(VelmoWidget::csSytem)},
        {"empty", true, true},
        {"colorLabBakG", QColor(1, 2, 3), QColor(1, 2, 3)},
        {"colorLabText", QColor(10, 20, 30, 40), QColor(10, 20, 30)},  // alpha has no meaning
        {"colorOutBakG", QColor(), QApplication::palette().color(QPalette::Window)},  // ignored
        {"colorOutText", QColor(Qt::red), QColor(Qt::red)},
        {"parentFont", false, false},
        {"showHint", true, true},
        {"parentShowHint", false, false},
        {"boxFollowsWidth", false, false},
        {"leftSpaceFollowsText", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " = " + ValueText(row.written));
        VelmoWidget w;
        cltest::ExpectReadsAs(w, row.property, row.written, row.read);
    }
}

TEST_F(VelmoWidgetTest, PropertiesAreTheReadoutsOwn) {
    VelmoWidget w;
    w.setProperty("precision", 16);
    w.setProperty("leftText", QString::fromUtf8("Spannung \u00DC:"));
    w.setProperty("frameStyle", Enum(VelmoWidget::fsRaised));
    w.setProperty("colorLabBakG", QColor(0x12, 0x34, 0x56));
    const velmo::TVelmo& v = w.Component();
    EXPECT_EQ(v.Precision(), 15);
    EXPECT_EQ(v.LeftText(), "Spannung \u00DC:");
    EXPECT_EQ(v.FrameStyle(), velmo::fsRaised);
    EXPECT_EQ(v.ColorLabBakG(), 0x00563412);

    // A system colour reads as what it shows and stays one while the same
    // colour is written back.
    w.Component().SetColorOutBakG(velmo::clBtnFace);
    const QColor face = w.colorOutBakG();
    EXPECT_EQ(velmo::FromQColor(face), velmo::ColorToRGB(velmo::clBtnFace));
    w.setColorOutBakG(face);
    EXPECT_EQ(v.ColorOutBakG(), velmo::clBtnFace);
}

TEST_F(VelmoWidgetTest, OneSignalForEachRealChangeAndNoneForAnUnchangedWrite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* property;
        QVariant changed;
        std::vector<std::string> signalled;  // the property's own signal and any others
        std::vector<QVariant> unchanged;     // writes after `changed` that change nothing
    } rows[] = {
        {"value", 12.5, {"value"}, {12.5, nan}},
        {"precision", 16, {"precision"}, {16, 15, -1}},
        // The box moves with the caption, and shrinks as it keeps to the width.
        {"leftText",
         QString(60, 'a'),
         {"labelWidth", "leftSpace", "leftText"},
         {QString(60, 'a'), QString(50, 'a')}},
        // While the box follows the width, what takes room beside it moves its edge.
        {"leftSpace", 60, {"labelWidth", "leftSpace", "leftSpaceFollowsText"}, {60, -1}},
        {"rightText", "mV", {"labelWidth", "rightText"}, {"mV"}},
        {"labelWidth", 50, {"boxFollowsWidth", "labelWidth"}, {50}},
        {"boxFollowsWidth", false, {"boxFollowsWidth"}, {false}},
        {"leftSpaceFollowsText", false, {"leftSpaceFollowsText"}, {false}},
        {"displayType", "dtHex", {"displayType"}, {Enum(VelmoWidget::dtHex), 6}},
        {"alignment", Enum(VelmoWidget::taRightJustify), {"alignment"}, {1, 3}},
        {"frameStyle", Enum(VelmoWidget::fsNone), {"frameStyle"}, {0, 259}},
        {"colorScheme", Enum(VelmoWidget::csBWG), {"colorScheme"}, {0}},
        {"empty", true, {"empty"}, {true}},
        {"overflowIndicator", "#", {"overflowIndicator"}, {"#"}},
        {"colorLabBakG", QColor(1, 2, 3), {"colorLabBakG"}, {QColor(1, 2, 3, 9), QColor()}},
        {"colorLabText", QColor(Qt::blue), {"colorLabText"}, {QColor(Qt::blue)}},
        {"colorOutBakG", QColor(Qt::white), {"colorOutBakG"}, {QColor(Qt::white)}},
        {"colorOutText", QColor(Qt::gray), {"colorOutText"}, {QColor(Qt::gray)}},
        {"parentFont", false, {"parentFont"}, {false}},
        // ShowHint set by hand no longer follows the parent.
        {"showHint", true, {"parentShowHint", "showHint"}, {true}},
        {"parentShowHint", false, {"parentShowHint"}, {false}},
    };
    VelmoWidget probe;
    cltest::ExpectARowForEachProperty(probe, rows);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.property);
        VelmoWidget w;
        cltest::ExpectSignals(w, row.property, row.changed, row.signalled, row.unchanged);
    }
}

TEST_F(VelmoWidgetTest, ChangesThroughTheComponentAreSignalledToo) {
    VelmoWidget w;
    NotifySpies spies(w);
    w.Component().SetValue(7.0);
    w.Component().SetPrecision(4);
    EXPECT_EQ(spies.Fired(), (std::vector<std::string>{"precision", "value"}));
    spies.Clear();

    velmo::TVelmo other(nullptr);
    other.SetVisible(false);  // paints nothing without a parent
    other.Assign(&w.Component());
    other.SetLeftText("U:");
    other.SetDisplayType(velmo::dtExp);
    w.Component().Assign(&other);
    // A caption of another width moves the box, which keeps to the width.
    const std::vector<std::string> moved =
        TextWidth(w, "U:") == TextWidth(w, "X:")
            ? std::vector<std::string>{"displayType", "leftText"}
            : std::vector<std::string>{"displayType", "labelWidth", "leftSpace", "leftText"};
    EXPECT_EQ(spies.Fired(), moved);
}

TEST_F(VelmoWidgetTest, ASlotThatWritesAgainHearsOnlyTheLatestValue) {
    // One paint brings a new value and a new caption; the slot for the value
    // writes another caption before the caption's own signal is due.
    VelmoWidget w;
    QObject::connect(&w, &VelmoWidget::valueChanged, [&] { w.setLeftText("B:"); });
    NotifySpies spies(w);
    velmo::TVelmo other(nullptr);
    other.SetVisible(false);
    other.Assign(&w.Component());
    other.SetValue(1.0);
    other.SetLeftText("A:");
    w.Component().Assign(&other);
    EXPECT_EQ(spies.Fired(), (std::vector<std::string>{"leftText", "value"}));
    EXPECT_EQ(w.leftText(), "B:");
}

TEST_F(VelmoWidgetTest, InALayoutTheBoxFollowsTheWidthAndTheHeightTheFont) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* w = new VelmoWidget;
    layout->addWidget(w);
    layout->addStretch();
    EXPECT_EQ(w->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(w->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    window.resize(400, 120);
    Show(window);

    // No unit: the box's frame ends at the widget's last column, in the
    // light colour of fsLowered.
    EXPECT_EQ(w->Component().Width(), w->width());
    EXPECT_EQ(w->height(), w->Component().Height());
    EXPECT_EQ(w->height(), CellHeight(*w) + 6);
    EXPECT_EQ(w->leftSpace() + w->labelWidth() + 3, w->width());
    QImage shot = w->grab().toImage();
    EXPECT_EQ(cltest::ImagePixel(shot, w->width() - 1, 2), velmo::clWhite);

    // A wider window widens the box by as much.
    const int before = w->labelWidth();
    window.resize(600, 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->labelWidth() - before, 200);

    // A unit: its text ends inside the widget, a few pixels from the edge.
    w->setRightText("mV");
    QCoreApplication::processEvents();
    const int unitRight = w->leftSpace() + w->labelWidth() + 9 + TextWidth(*w, "mV");
    EXPECT_LT(unitRight, w->width());
    EXPECT_GE(unitRight, w->width() - 8);

    // A larger font: a taller readout, and the layout gives it the room.
    QFont big = w->font();
    big.setPixelSize(30);
    w->setFont(big);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Component().Font().Height(), -30);
    EXPECT_EQ(w->sizeHint().height(), CellHeight(*w) + 6);
    EXPECT_EQ(w->height(), w->sizeHint().height());
    EXPECT_EQ(w->Component().Height(), w->height());
    EXPECT_LT(w->leftSpace() + w->labelWidth() + 9 + TextWidth(*w, "mV"), w->width());

    // The readout's own font, set through the component: its next paint
    // tells the layout.
    w->Component().Font().SetHeight(-12);
    EXPECT_FALSE(w->parentFont());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->height() == CellHeight(*w) + 6; })) << w->height();
    EXPECT_EQ(w->Component().Height(), w->height());
}

TEST_F(VelmoWidgetTest, WithoutALayoutTheWidgetIsAsHighAsItsReadoutAtEveryFontSize) {
    for (const char* family : {"DejaVu Sans", "Liberation Sans"}) {
        for (int size = 6; size <= 40; ++size) {
            SCOPED_TRACE(std::string(family) + ", " + std::to_string(size) + " px");
            VelmoWidget w;
            QFont font(family);
            font.setPixelSize(size);
            w.setFont(font);
            ASSERT_EQ(QFontInfo(font).family(), family);
            QImage picture(w.size(), QImage::Format_RGB32);
            w.render(&picture);
            const velmo::TVelmo& readout = w.Component();
            EXPECT_EQ(w.height(), readout.Height());
            EXPECT_EQ(w.sizeHint().height(), readout.Height());
            // The box frame's bottom row, the outer edge of fsLowered, in the
            // palette's Light.
            const int bottom = readout.Height() - 1;
            ASSERT_LT(bottom, picture.height());
            EXPECT_EQ(
                cltest::ImagePixel(picture, readout.LeftSpace() + readout.LabelWidth() / 2, bottom),
                velmo::FromQColor(w.palette().color(QPalette::Light)));
        }
    }
}

TEST_F(VelmoWidgetTest, AFixedBoxStaysAsWrittenWhileTheWidthChanges) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* w = new VelmoWidget;
    layout->addWidget(w);
    w->setLabelWidth(90);
    EXPECT_FALSE(w->boxFollowsWidth());
    window.resize(500, 100);
    Show(window);
    EXPECT_EQ(w->labelWidth(), 90);
    EXPECT_EQ(w->Component().Width(), w->width());
    EXPECT_EQ(w->sizeHint().width(), w->leftSpace() + 90 + 3);

    // A wider box than the window holds: the window learns of it.
    w->setLabelWidth(700);
    QCoreApplication::processEvents();
    EXPECT_GE(window.sizeHint().width(), w->leftSpace() + 700 + 3);

    // Following again fits the box at once.
    w->setBoxFollowsWidth(true);
    EXPECT_EQ(w->leftSpace() + w->labelWidth() + 3, w->width());
}

TEST_F(VelmoWidgetTest, LeftSpaceIsLimitedToTheWidthAtTheTime) {
    // As a .ui file sets them: geometry first, then the properties.
    VelmoWidget w;
    w.setGeometry(0, 0, 300, 20);
    w.setLeftSpace(250);
    EXPECT_EQ(w.leftSpace(), 250);
    w.setLeftSpace(400);
    EXPECT_EQ(w.leftSpace(), 300);
}

TEST_F(VelmoWidgetTest, ACaptionOfAnyLengthAndFontFitsAtTheDefaults) {
    const char* captions[] = {
        "X:", "Temp:", "Voltage:", "Spannung (\u00DC):", "Wind speed at 10 m:"};
    const struct {
        const char* name;
        std::function<void(QFont&)> set;
    } fonts[] = {
        {"the application's", [](QFont&) {}},
        {"18 pt", [](QFont& f) { f.setPointSize(18); }},
        {"30 px bold italic",
         [](QFont& f) {
             f.setPixelSize(30);
             f.setBold(true);
             f.setItalic(true);
         }},
        {"DejaVu Serif 13 px",
         [](QFont& f) {
             f.setFamily("DejaVu Serif");
             f.setPixelSize(13);
         }},
    };
    for (const auto& font : fonts) {
        for (const char* caption : captions) {
            SCOPED_TRACE(std::string(font.name) + ", " + caption);
            QWidget window;
            auto* layout = new QGridLayout(&window);
            auto* w = new VelmoWidget;
            QFont f = window.font();
            font.set(f);
            window.setFont(f);
            w->setLeftText(QString::fromUtf8(caption));
            w->setRightText("mV");
            layout->addWidget(new QLabel("Beside:"), 0, 0);
            layout->addWidget(w, 0, 1);
            Show(window);
            // At the least size the layout allows too.
            for (const QSize size : {window.size(), window.minimumSizeHint()}) {
                window.resize(size);
                QCoreApplication::processEvents();
                ASSERT_GE(w->width(), w->minimumSizeHint().width());
                const velmo::TVelmo& v = w->Component();
                const std::string text = v.LeftText();
                const int tw = TextWidth(*w, text);
                const int L = v.LeftSpace();
                const int W = v.LabelWidth();
                EXPECT_GE(L, tw + 7);

                // The caption as the readout's font draws it alone, and in the widget.
                velmo::TBitmap alone;
                alone.SetSize(tw + 40, v.Height());
                velmo::TCanvas& c = alone.Canvas();
                c.SetFont(v.Font());
                c.Brush().SetColor(v.ColorOutBakG());
                c.FillRect(velmo::Rect(0, 0, tw + 40, v.Height()));
                c.TextOut(20, 3, text);
                const auto reference = cltest::InkColumns(
                    alone.Image(), QRect(0, 0, tw + 40, v.Height()), v.ColorOutBakG());
                const QImage shot = w->grab().toImage();
                const auto drawn =
                    cltest::InkColumns(shot, QRect(0, 0, L - 7, w->height()), v.ColorOutBakG());
                EXPECT_GE(drawn.first, 0);
                EXPECT_EQ(drawn.first - (L - 7 - tw), reference.first - 20);
                EXPECT_EQ(drawn.second - (L - 7 - tw), reference.second - 20);

                // The box's four sides, its value whole, and the unit.
                EXPECT_LT(L + W + 2, w->width());
                EXPECT_EQ(v.Height(), w->height());
                EXPECT_EQ(v.AccessibleValue(), "0.00");
                EXPECT_LE(L + W + 9 + TextWidth(*w, "mV"), w->width());
            }
        }
    }
}

TEST_F(VelmoWidgetTest, TheValueIsWrittenWithTheSeparatorOfTheWidgetsLocale) {
    const QLocale programDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* w = new VelmoWidget;  // made under the new default
    layout->addWidget(w);
    w->setValue(1234.5);
    Show(window);
    EXPECT_EQ(w->Component().AccessibleValue(), "1234,50");
    // A TVelmo keeps the program's one separator, read at start.
    velmo::TVelmo plain(nullptr);
    plain.SetVisible(false);
    plain.SetValue(1234.5);
    EXPECT_EQ(plain.AccessibleValue(), "1234" + velmo::DecimalSeparator() + "50");
    QLocale::setDefault(programDefault);

    // setLocale on the widget or a parent: a LocaleChange, taken at once.
    const struct {
        const char* how;
        std::function<void()> set;
        std::string text;
    } rows[] = {
        {"the widget's locale", [&] { w->setLocale(QLocale(QLocale::English)); }, "1234.50"},
        {"the window's locale", [&] { window.setLocale(QLocale(QLocale::French)); }, "1234,50"},
        {"a separator of two bytes",
         [&] { w->setLocale(QLocale(QLocale::Arabic, QLocale::Egypt)); }, "1234\u066B50"},
        {"the C locale", [&] { w->setLocale(QLocale::c()); }, "1234.50"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        w->setLocale(QLocale());
        w->unsetLocale();
        row.set();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Component().AccessibleValue(), row.text);
        // What the box shows is that text: as wide as the text alone.
        const QImage shot = w->grab().toImage();
        const Spots at = SpotsOf(*w);
        const auto ink = cltest::InkColumns(shot, at.value, w->Component().ColorLabBakG());
        velmo::TBitmap alone;
        alone.SetSize(200, w->height());
        alone.Canvas().SetFont(w->Component().Font());
        alone.Canvas().Brush().SetColor(w->Component().ColorLabBakG());
        alone.Canvas().FillRect(velmo::Rect(0, 0, 200, w->height()));
        alone.Canvas().TextOut(10, 3, row.text);
        const auto reference = cltest::InkColumns(alone.Image(), QRect(0, 0, 200, w->height()),
                                                  w->Component().ColorLabBakG());
        EXPECT_EQ(ink.second - ink.first, reference.second - reference.first);
    }
}

TEST_F(VelmoWidgetTest, RightToLeftTheReadoutIsMirrored) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* ltr = new VelmoWidget;
    auto* rtl = new VelmoWidget;
    for (VelmoWidget* w : {ltr, rtl}) {
        w->setLeftText("Voltage:");
        w->setRightText("mV");
        layout->addWidget(w);
    }
    window.setLayoutDirection(Qt::RightToLeft);
    ltr->setLayoutDirection(Qt::LeftToRight);
    window.resize(320, 80);
    Show(window);
    ASSERT_EQ(ltr->width(), rtl->width());
    const int width = rtl->width();
    const int L = rtl->leftSpace();
    const int W = rtl->labelWidth();
    ASSERT_EQ(ltr->leftSpace(), L);
    const int mirroredL = width - L - W - 2;  // the box's left outline, right to left
    const int tw = TextWidth(*rtl, "0.00");
    const int tc = TextWidth(*rtl, "Voltage:");
    const int tu = TextWidth(*rtl, "mV");
    const velmo::TColor back = ltr->Component().ColorOutBakG();
    const velmo::TColor box = ltr->Component().ColorLabBakG();
    const int h = rtl->height();

    const struct {
        VelmoWidget::Alignment alignment;
        int dx;  // where the value starts in the box, left to right
    } rows[] = {
        {VelmoWidget::taLeftJustify, 4},
        {VelmoWidget::taRightJustify, W - 2 - tw},
        {VelmoWidget::taCenter, 2 + (W - tw) / 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.alignment);
        ltr->setAlignment(row.alignment);
        rtl->setAlignment(row.alignment);
        const QImage l = ltr->grab().toImage();
        const QImage r = rtl->grab().toImage();
        // The frame stands mirrored and keeps its light from the top left.
        for (int dx : {0, 1, W + 1, W + 2})
            for (int y : {1, 3, h - 2})
                EXPECT_EQ(cltest::ImagePixel(r, mirroredL + dx, y),
                          cltest::ImagePixel(l, L + dx, y))
                    << dx << ", " << y;
        // Each text where it stands mirrored, unmirrored itself: its ink lies
        // as far from where it starts.
        auto offset = [&](const QImage& image, int x, int w, velmo::TColor background) {
            return cltest::InkColumns(image, QRect(x, 2, w, h - 4), background).first - x;
        };
        const int valueLtr = L + row.dx;
        const int valueRtl = mirroredL + (W + 2 - row.dx - tw);
        EXPECT_EQ(offset(r, valueRtl, tw, box), offset(l, valueLtr, tw, box));
        EXPECT_EQ(offset(r, mirroredL + W + 9, tc, back), offset(l, L - 7 - tc, tc, back));
        EXPECT_EQ(offset(r, mirroredL - 7 - tu, tu, back), offset(l, L + W + 9, tu, back));
        // Nothing of the caption on the left, nothing of the unit on the right.
        EXPECT_EQ(cltest::InkColumns(r, QRect(0, 2, mirroredL - 7 - tu - 1, h - 4), back).first,
                  -1);
        EXPECT_EQ(cltest::InkColumns(r, QRect(mirroredL + W + 3, 2, 5, h - 4), back).first, -1);
    }
}

TEST_F(VelmoWidgetTest, AssistiveTechnologyHearsTheNamesGivenToTheWidget) {
    QWidget window;
    auto* layout = new QGridLayout(&window);
    auto* label = new QLabel("&Voltage:");
    auto* buddied = new VelmoWidget;
    label->setBuddy(buddied);
    buddied->setToolTip("Between the terminals");
    auto* named = new VelmoWidget;
    named->setAccessibleName("Supply voltage");
    named->setAccessibleDescription("Measured at the input");
    named->setToolTip("A tool tip says less");
    auto* plain = new VelmoWidget;
    for (VelmoWidget* w : {buddied, named, plain}) {
        w->setLeftText("U:");
        w->setRightText("V");
        w->setValue(230.5);
    }
    layout->addWidget(label, 0, 0);
    layout->addWidget(buddied, 0, 1);
    layout->addWidget(named, 1, 1);
    layout->addWidget(plain, 2, 1);
    Show(window);

    const struct {
        VelmoWidget* w;
        std::string name;
        std::string description;
    } rows[] = {
        {buddied, "Voltage:", "Between the terminals"},
        {named, "Supply voltage", "Measured at the input"},
        {plain, "U (V)", ""},  // the readout's own: caption and unit
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The readout, a static text below the widget.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row.w);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->childCount(), 1);
        QAccessibleInterface* readout = face->child(0);
        EXPECT_EQ(readout->role(), QAccessible::StaticText);
        EXPECT_EQ(readout->text(QAccessible::Name).toStdString(), row.name);
        EXPECT_EQ(readout->text(QAccessible::Description).toStdString(), row.description);
        EXPECT_EQ(readout->text(QAccessible::Value).toStdString(), "230.50");
    }
    bool labelled = false;
    QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(buddied)->child(0);
    for (const auto& [other, relation] : readout->relations(QAccessible::Label))
        labelled |= other->object() == label;
    EXPECT_TRUE(labelled);
}

// The widget is its readout's window: it paints the readout in its own
// paint, into Qt's picture of the window, with no widget and no picture of
// its own; each new value shows at the next paint.
TEST_F(VelmoWidgetTest, TheWidgetPaintsItsReadoutItselfWithoutAPictureOfItsOwn) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* w = new VelmoWidget;
    w->setLeftText("U:");
    w->setRightText("V");
    layout->addWidget(w);
    Show(window);
    EXPECT_TRUE(w->findChildren<QWidget*>().isEmpty());
    for (double value : {230.5, -1.25, 7.0}) {
        SCOPED_TRACE(value);
        w->setValue(value);
        QCoreApplication::processEvents();
        QPaintDevice* device = window.backingStore()->paintDevice();
        ASSERT_EQ(device->devType(), QInternal::Image);
        const QImage shown = cltest::DeviceCopy(
            static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32), w->geometry());
        EXPECT_TRUE(shown == w->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_TRUE(velmo::TWidgetBridge::SurfaceRect(*w->Component().Parent()).isEmpty());
}

TEST_F(VelmoWidgetPaletteTest, ColoursFollowThePaletteFromWhereverItComes) {
    ExpectDrawnIn(*w, w->palette());
    cltest::ForEachPaletteSource(
        window, *w, applicationPalette,
        [&](const QPalette& palette, const std::vector<std::string>& fired) {
            EXPECT_NE(palette.color(QPalette::Window), applicationPalette.color(QPalette::Window));
            for (const auto& c : kPaletteColors) {
                SCOPED_TRACE(c.property);
                EXPECT_EQ(w->property(c.property).value<QColor>().rgb(),
                          palette.color(c.role).rgb());
                EXPECT_EQ(std::count(fired.begin(), fired.end(), c.property), 1);
            }
            ExpectDrawnIn(*w, palette);
        });
}

TEST_F(VelmoWidgetPaletteTest, AWrittenColourStaysAsWrittenUntilReset) {
    const QColor window = w->colorOutBakG();
    w->setColorLabBakG(Qt::red);
    w->Component().SetColorOutText(velmo::clLime);  // a write all the same
    w->setColorOutBakG(window);                     // the colour it shows, now its own
    NotifySpies spies(*w);
    w->setPalette(cltest::DarkPalette());
    QCoreApplication::processEvents();
    const QPalette dark = w->palette();
    EXPECT_EQ(spies.Fired(), std::vector<std::string>{"colorLabText"});
    EXPECT_EQ(w->colorLabBakG(), QColor(Qt::red));
    EXPECT_EQ(w->colorOutText(), QColor(Qt::green));
    EXPECT_EQ(w->colorOutBakG(), window);
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(velmo::ToQColor(cltest::ImagePixel(shot, SpotsOf(*w).box.x(), 2)), QColor(Qt::red));

    // A reset follows the palette again, and says so; the Qt property's reset is the same.
    spies.Clear();
    w->resetColorLabBakG();
    const QMetaObject* meta = w->metaObject();
    for (const char* name : {"colorOutBakG", "colorOutText", "colorLabText"}) {
        const QMetaProperty p = meta->property(meta->indexOfProperty(name));
        ASSERT_TRUE(p.isResettable()) << name;
        p.reset(w);
    }
    EXPECT_EQ(spies.Fired(),
              (std::vector<std::string>{"colorLabBakG", "colorOutBakG", "colorOutText"}));
    for (const auto& c : kPaletteColors)
        EXPECT_EQ(w->property(c.property).value<QColor>().rgb(), dark.color(c.role).rgb())
            << c.property;
    ExpectDrawnIn(*w, dark);

    // The frame: gray, black and white as written, the palette's after the reset.
    w->setColorScheme(VelmoWidget::csBWG);
    const QImage fixed = w->grab().toImage();
    EXPECT_EQ(cltest::ImagePixel(fixed, SpotsOf(*w).outline.x(), 2), velmo::clGray);
    EXPECT_EQ(cltest::ImagePixel(fixed, SpotsOf(*w).innerEdge.x(), 3), velmo::clBlack);
    w->resetColorScheme();
    EXPECT_EQ(w->colorScheme(), VelmoWidget::csSytem);
    ExpectDrawnIn(*w, dark);
}

TEST_F(VelmoWidgetPaletteTest, ADisabledReadoutDrawsInTheDisabledGroup) {
    window.setPalette(cltest::DarkPalette());
    QCoreApplication::processEvents();
    NotifySpies spies(*w);
    const QColor enabledText = w->colorLabText();
    window.setEnabled(false);
    QCoreApplication::processEvents();
    QPalette disabled = w->palette();
    ASSERT_EQ(disabled.currentColorGroup(), QPalette::Disabled);
    ExpectDrawnIn(*w, disabled);
    // The properties keep the enabled look, and nothing is signalled.
    EXPECT_EQ(w->colorLabText(), enabledText);
    EXPECT_EQ(spies.Fired(), std::vector<std::string>{});

    // Written colours fade halfway to their backgrounds, a written frame with them.
    w->setColorLabBakG(QColor(0xFF, 0xFF, 0xFF));
    w->setColorLabText(QColor(0xFF, 0x00, 0x00));
    w->setColorOutText(QColor(0x00, 0x00, 0xFF));
    w->setColorScheme(VelmoWidget::csBWG);
    const QImage shot = w->grab().toImage();
    const Spots at = SpotsOf(*w);
    const QColor back = disabled.color(QPalette::Window);
    EXPECT_TRUE(cltest::TextInk(shot, at.value, Qt::white, QColor(0xFF, 0x7F, 0x7F)));
    EXPECT_TRUE(
        cltest::TextInk(shot, at.caption, back,
                        QColor(back.red() / 2, back.green() / 2, (back.blue() + 0xFF) / 2)));
    EXPECT_EQ(velmo::ToQColor(cltest::ImagePixel(shot, at.innerEdge.x(), at.innerEdge.y())),
              QColor(back.red() / 2, back.green() / 2, back.blue() / 2));

    // Enabled again: as written.
    window.setEnabled(true);
    QCoreApplication::processEvents();
    const QImage again = w->grab().toImage();
    EXPECT_TRUE(cltest::TextInk(again, at.value, Qt::white, Qt::red));
    EXPECT_EQ(cltest::ImagePixel(again, at.innerEdge.x(), at.innerEdge.y()), velmo::clBlack);
}

}  // namespace
