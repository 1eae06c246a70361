// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/colselwidget.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "fixtures.h"
#include "propertyspies.h"

namespace {

using cltest::NotifySpies;
using cltest::SameValue;
using cltest::ValueText;
using velmo::ColSelWidget;

// Entries of the list; button face is silver and window text black in the
// fixed system colours, so that a new selector shows black as WindowText
// (the last entry that matches).
constexpr int kNewEntry = 25;
constexpr int kRed = 10;
constexpr int kSilver = 9;
constexpr int kBtnFace = 32;
constexpr int kBtnShadow = 33;
const QColor kSilverRgb(0xC0, 0xC0, 0xC0);

class ColSelWidgetTest : public ::testing::Test {
protected:
    static QComboBox& Combo(ColSelWidget& w) {
        return *qobject_cast<QComboBox*>(w.Component().Widget());
    }

    cltest::FixedSystemColors colors;
};

TEST_F(ColSelWidgetTest, PropertiesRoundTripWithTheSelectorsLimits) {
    const struct {
        const char* property;
        QVariant written;
        QVariant read;
        int itemIndex;  // the entry selected afterwards
    } rows[] = {
        {"selColor", QColor(Qt::red), QColor(Qt::red), kRed},
        {"selColor", QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56), 0},  // user defined
        {"selColor", QColor(192, 192, 192, 3), kSilverRgb,
         kSilver},  // the first entry that shows it
        {"selColor", QColor(), QColor(Qt::black), kNewEntry},
        {"colorBarWidth", 12, 12, kNewEntry},
        {"colorBarWidth", 0, 30, kNewEntry},
        {"colorBarWidth", -4, 30, kNewEntry},
        {"dropDownCount", 5, 5, kNewEntry},
        {"dropDownCount", 70000, 32767, kNewEntry},
        {"backgroundColor", QColor(1, 2, 3), QColor(1, 2, 3), kNewEntry},
        {"parentColor", true, true, kNewEntry},
        {"parentFont", false, false, kNewEntry},
        {"showHint", true, true, kNewEntry},
        {"parentShowHint", false, false, kNewEntry},
        {"tabStop", false, false, kNewEntry},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " = " + ValueText(row.written));
        ColSelWidget w;
        EXPECT_TRUE(w.setProperty(row.property, row.written));
        EXPECT_TRUE(SameValue(w.property(row.property), row.read))
            << "reads " << ValueText(w.property(row.property));
        EXPECT_EQ(w.Component().ItemIndex(), row.itemIndex);
    }
}

TEST_F(ColSelWidgetTest, PropertiesAreTheSelectorsOwn) {
    ColSelWidget w;
    w.setSelColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(w.Component().SelColor(), 0x00563412);
    EXPECT_EQ(w.Component().UserColor(), 0x00563412);
    w.setParentColor(true);
    EXPECT_EQ(w.Component().Color(), velmo::clBtnFace);  // the host's
    EXPECT_EQ(w.backgroundColor(), kSilverRgb);
    w.setTabStop(false);
    EXPECT_EQ(Combo(w).focusPolicy(), Qt::ClickFocus);
}

TEST_F(ColSelWidgetTest, OneSignalForEachRealChangeAndNoneForAnUnchangedWrite) {
    const struct {
        const char* property;
        QVariant changed;
        std::vector<std::string> signalled;
        std::vector<QVariant> unchanged;
    } rows[] = {
        {"selColor",
         QColor(Qt::red),
         {"selColor"},
         {QColor(Qt::red), QColor(255, 0, 0, 7), QColor()}},
        {"colorBarWidth", 12, {"colorBarWidth"}, {12, 0, -3}},
        {"dropDownCount", 5, {"dropDownCount"}, {5}},
        {"backgroundColor", QColor(Qt::blue), {"backgroundColor"}, {QColor(Qt::blue)}},
        {"parentColor", true, {"backgroundColor", "parentColor"}, {true}},
        {"parentFont", false, {"parentFont"}, {false}},
        {"showHint", true, {"parentShowHint", "showHint"}, {true}},
        {"parentShowHint", false, {"parentShowHint"}, {false}},
        {"tabStop", false, {"tabStop"}, {false}},
    };
    ColSelWidget probe;
    std::vector<std::string> covered;
    for (const auto& row : rows) covered.push_back(row.property);
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(covered, NotifySpies(probe).Names()) << "every property has its row";

    for (const auto& row : rows) {
        SCOPED_TRACE(row.property);
        ColSelWidget w;
        NotifySpies spies(w);
        QSignalSpy activated(&w, &ColSelWidget::activated);
        w.setProperty(row.property, row.changed);
        EXPECT_EQ(spies.Fired(), row.signalled);
        spies.Clear();
        for (const QVariant& again : row.unchanged) {
            SCOPED_TRACE(ValueText(again));
            w.setProperty(row.property, again);
            EXPECT_EQ(spies.Fired(), std::vector<std::string>{});
        }
        EXPECT_EQ(activated.count(), 0);
    }
}

class ColSelWidgetPickTest : public ColSelWidgetTest {
protected:
    void SetUp() override {
        layout = new QHBoxLayout(&window);
        w = new ColSelWidget;
        layout->addWidget(w);
        window.resize(300, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        w->Component().OnChange = [this](velmo::TObject*) { ++changes; };
    }

    // Opens the list with a click and clicks the entry, as a hand does.
    void Pick(int index) {
        QComboBox& q = Combo(*w);
        QTest::mouseClick(&q, Qt::LeftButton);
        ASSERT_TRUE(q.view()->isVisible());
        q.view()->scrollTo(q.model()->index(index, 0));
        QWidget* viewport = q.view()->viewport();
        const QPoint item = q.view()->visualRect(q.model()->index(index, 0)).center();
        // Into the list, onto the item: a pointer that does not move sends
        // no move, and the list takes no release before one.
        QTest::mouseMove(viewport, QPoint(1, 1));
        QTest::mouseMove(viewport, item);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, item);
        ASSERT_FALSE(q.view()->isVisible());
    }

    static std::vector<QColor> Colors(const QSignalSpy& spy) {
        std::vector<QColor> out;
        for (const auto& args : spy) out.push_back(args.at(0).value<QColor>());
        return out;
    }

    QWidget window;
    QHBoxLayout* layout = nullptr;
    ColSelWidget* w = nullptr;
    int changes = 0;  // the selector's own OnChange, still the program's
};

TEST_F(ColSelWidgetPickTest, APersonsPickIsActivatedOnce) {
    QSignalSpy colors(w, &ColSelWidget::colorChanged);
    QSignalSpy picks(w, &ColSelWidget::activated);
    Pick(kBtnFace);
    EXPECT_EQ(w->Component().ItemIndex(), kBtnFace);
    EXPECT_EQ(w->Component().SelColor(), velmo::clBtnFace);
    EXPECT_EQ(Colors(picks), std::vector<QColor>{kSilverRgb});
    EXPECT_EQ(Colors(colors), std::vector<QColor>{kSilverRgb});
    EXPECT_EQ(changes, 1);

    // Writing the colour it shows keeps BtnFace, where SetSelColor would take Silver.
    w->setSelColor(kSilverRgb);
    EXPECT_EQ(w->Component().ItemIndex(), kBtnFace);

    // The entry already selected: no change, no report.
    Pick(kBtnFace);
    EXPECT_EQ(picks.count(), 1);
    EXPECT_EQ(colors.count(), 1);

    // Silver shows the same colour: a pick, but no new colour.
    Pick(kSilver);
    EXPECT_EQ(Colors(picks), (std::vector<QColor>{kSilverRgb, kSilverRgb}));
    EXPECT_EQ(colors.count(), 1);

    // By keyboard, one entry down from BtnFace.
    w->Component().SetItemIndex(kBtnFace);
    w->setFocus();
    ASSERT_TRUE(Combo(*w).hasFocus());
    QTest::keyClick(&Combo(*w), Qt::Key_Down);
    const QColor shadow(0x70, 0x70, 0x70);
    EXPECT_EQ(w->Component().ItemIndex(), kBtnShadow);
    EXPECT_EQ(Colors(picks), (std::vector<QColor>{kSilverRgb, kSilverRgb, shadow}));
    EXPECT_EQ(Colors(colors), (std::vector<QColor>{kSilverRgb, shadow}));
    EXPECT_EQ(changes, 3);
}

TEST_F(ColSelWidgetPickTest, StretchesAcrossTheLayoutAtItsOwnHeight) {
    EXPECT_EQ(w->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(w->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(w->width(), layout->contentsRect().width());
    EXPECT_EQ(w->height(), w->sizeHint().height());
    EXPECT_EQ(Combo(*w).geometry(), QRect(0, 0, w->width(), w->height()));
    EXPECT_EQ(w->Component().Width(), w->width());

    // The bar comes on top of what the names need.
    const int narrow = w->sizeHint().width();
    w->setColorBarWidth(50);
    EXPECT_EQ(w->sizeHint().width(), narrow + 20);
    EXPECT_GE(narrow, Combo(*w).sizeHint().width() + 30);

    // The widget's font is the selector's and sets the height.
    QFont big = w->font();
    big.setPixelSize(30);
    w->setFont(big);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Component().Font().Height(), -30);
    EXPECT_EQ(QFontInfo(Combo(*w).font()).pixelSize(), 30);
    EXPECT_EQ(w->height(), w->sizeHint().height());
    EXPECT_EQ(Combo(*w).height(), w->height());
}

}  // namespace
