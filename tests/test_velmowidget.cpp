// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/velmowidget.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "fixtures.h"
#include "propertyspies.h"

namespace {

using cltest::NotifySpies;
using cltest::SameValue;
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

TEST_F(VelmoWidgetTest, PropertiesRoundTripWithTheReadoutsLimits) {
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
        {"leftSpace", -5, 35},
        {"leftSpace", 500, 160},  // limited to the width, 160 for a new widget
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
        {"colorOutBakG", QColor(), QColor(0xC0, 0xC0, 0xC0)},          // invalid: ignored
        {"colorOutText", QColor(Qt::red), QColor(Qt::red)},
        {"parentFont", false, false},
        {"showHint", true, true},
        {"parentShowHint", false, false},
        {"boxFollowsWidth", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " = " + ValueText(row.written));
        VelmoWidget w;
        EXPECT_TRUE(w.setProperty(row.property, row.written));
        EXPECT_TRUE(SameValue(w.property(row.property), row.read))
            << "reads " << ValueText(w.property(row.property));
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
        {"leftText", QString(60, 'a'), {"leftText"}, {QString(60, 'a'), QString(50, 'a')}},
        // While the box follows the width, what takes room beside it moves its edge.
        {"leftSpace", 60, {"labelWidth", "leftSpace"}, {60, -1}},
        {"rightText", "mV", {"labelWidth", "rightText"}, {"mV"}},
        {"labelWidth", 50, {"boxFollowsWidth", "labelWidth"}, {50}},
        {"boxFollowsWidth", false, {"boxFollowsWidth"}, {false}},
        {"displayType", "dtHex", {"displayType"}, {Enum(VelmoWidget::dtHex), 6}},
        {"alignment", Enum(VelmoWidget::taRightJustify), {"alignment"}, {1, 3}},
        {"frameStyle", Enum(VelmoWidget::fsNone), {"frameStyle"}, {0, 259}},
        {"colorScheme", Enum(VelmoWidget::csSytem), {"colorScheme"}, {1}},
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
    std::vector<std::string> covered;
    for (const auto& row : rows) covered.push_back(row.property);
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(covered, NotifySpies(probe).Names()) << "every property has its row";

    for (const auto& row : rows) {
        SCOPED_TRACE(row.property);
        VelmoWidget w;
        NotifySpies spies(w);
        w.setProperty(row.property, row.changed);
        EXPECT_EQ(spies.Fired(), row.signalled);
        spies.Clear();
        for (const QVariant& again : row.unchanged) {
            SCOPED_TRACE(ValueText(again));
            w.setProperty(row.property, again);
            EXPECT_EQ(spies.Fired(), std::vector<std::string>{});
        }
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
    EXPECT_EQ(spies.Fired(), (std::vector<std::string>{"displayType", "leftText"}));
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
            // The box frame's bottom row, the outer edge of fsLowered.
            const int bottom = readout.Height() - 1;
            ASSERT_LT(bottom, picture.height());
            EXPECT_EQ(
                cltest::ImagePixel(picture, readout.LeftSpace() + readout.LabelWidth() / 2, bottom),
                readout.FrameColorLight());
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

}  // namespace
