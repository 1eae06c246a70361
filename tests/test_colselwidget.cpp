// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/colselwidget.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "propertyspies.h"

namespace {

using cltest::NotifySpies;
using cltest::ValueText;
using velmo::ColSelWidget;

// Entries of the list; button face is silver and window text black in the
// fixed system colours, so that a new selector shows black as WindowText
// (the last entry that matches).
constexpr int kNewEntry = 25;
// The entry numbers here are positions in the selector's list, compared with ItemIndex(), not
// colour values. If entries in that list are inserted or moved, these must be renumbered with it.
constexpr int kRed = 10;
// Silver stands above BtnFace and both show C0C0C0 here. That lets the tests tell a search by
// colour, which ends at 9, from a person's pick of entry 32.
constexpr int kSilver = 9;
constexpr int kBtnFace = 32;
// Directly after kBtnFace, so that one Key_Down from 32 must land on 33.
constexpr int kBtnShadow = 33;
const QColor kSilverRgb(0xC0, 0xC0, 0xC0);

// GoogleTest builds a new fixture object for each test, so the colours below are in place before a
// test body creates its first widget. The expected C0C0C0 for BtnFace and black for a new selector
// depend on them.
class ColSelWidgetTest : public ::testing::Test {
protected:
    // Relies on the component's Widget() being a QComboBox: qobject_cast gives null for another
    // class, and the result is dereferenced at once.
    static QComboBox& Combo(ColSelWidget& w) {
        return *qobject_cast<QComboBox*>(w.Component().Widget());
    }

    cltest::FixedSystemColors colors;
};

TEST_F(ColSelWidgetTest, PropertiesRoundTripWithTheSelectorsLimits) {
    // The written and read values differ where the selector has limits. An alpha of 3 is dropped,
    // an invalid QColor leaves the black of a new selector, bar widths of 0 and -4 leave the
    // initial 30, and 70000 becomes 32767 instead of wrapping round to 4464. A colour that no
    // entry shows selects entry 0.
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
    // A new widget for each row, so that rows which do not touch the colour can expect kNewEntry
    // and no row inherits the values of the one before.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " = " + ValueText(row.written));
        ColSelWidget w;
        cltest::ExpectReadsAs(w, row.property, row.written, row.read);
        EXPECT_EQ(w.Component().ItemIndex(), row.itemIndex);
    }
}

TEST_F(ColSelWidgetTest, PropertiesAreTheSelectorsOwn) {
    ColSelWidget w;
    w.setSelColor(QColor(0x12, 0x34, 0x56));
    // The component keeps red in the lowest byte and blue in the third, the reverse of QColor's
    // order of arguments: 0x12, 0x34, 0x56 becomes 0x00563412.
    EXPECT_EQ(w.Component().SelColor(), 0x00563412);
    EXPECT_EQ(w.Component().UserColor(), 0x00563412);
    w.setParentColor(true);
    EXPECT_EQ(w.Component().Color(), velmo::clBtnFace);  // the host's
    // Color() returns the symbolic clBtnFace, while the Qt property gives the colour it stands for
    // in the fixed system colours, C0C0C0.
    EXPECT_EQ(w.backgroundColor(), kSilverRgb);
    w.setTabStop(false);
    // Giving up the tab stop takes away the Tab key alone. The combo box can still be focused with
    // a click.
    EXPECT_EQ(Combo(w).focusPolicy(), Qt::ClickFocus);
}

TEST_F(ColSelWidgetTest, OneSignalForEachRealChangeAndNoneForAnUnchangedWrite) {
    // The values under "unchanged" count as such after "changed" has been written: colorBarWidth 0
    // and -3 must leave the 12 in place, not go back to 30. Two rows signal a second property,
    // because parentColor brings in the host's background and writing showHint ends
    // parentShowHint.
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
    cltest::ExpectARowForEachProperty(probe, rows);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.property);
        ColSelWidget w;
        // activated is kept for a person's pick, so no property write in the table may raise it,
        // not even the one to selColor.
        QSignalSpy activated(&w, &ColSelWidget::activated);
        cltest::ExpectSignals(w, row.property, row.changed, row.signalled, row.unchanged);
        EXPECT_EQ(activated.count(), 0);
    }
}

TEST_F(ColSelWidgetTest, ItemsFieldAndSizeFollowTheFontSetAtRunTime) {
    const struct {
        const char* name;
        std::function<void(QFont&)> set;
    } fonts[] = {
        {"7 pt", [](QFont& f) { f.setPointSize(7); }},
        {"the application's", [](QFont&) {}},
        {"18 pt", [](QFont& f) { f.setPointSize(18); }},
        {"30 px bold",
         [](QFont& f) {
             f.setPixelSize(30);
             f.setBold(true);
         }},
        {"DejaVu Serif 13 px",
         [](QFont& f) {
             f.setFamily("DejaVu Serif");
             f.setPixelSize(13);
         }},
    };
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* w = new ColSelWidget;
    // A plain QComboBox in the same window and font gives the height that the selector must at
    // least reach.
    auto* beside = new QComboBox;
    beside->addItem("InactiveCaptionText");
    layout->addWidget(w);
    layout->addWidget(beside);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    beside->setFocus();  // the field without the focus rectangle
    // The field has to show "Red", since the ink measured below is compared with that same word
    // drawn on its own.
    w->setSelColor(Qt::red);
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.name);
        // Starts from the application's font in each round; otherwise the bold face and pixel size
        // of one row would leak into the next.
        QFont f = QApplication::font();
        font.set(f);
        // The font is set on the window, so it reaches the selector by inheritance, as it would in
        // a program. The events must then run before measuring, because the layout gives the new
        // heights in answer to a posted request.
        window.setFont(f);
        QCoreApplication::processEvents();
        velmo::TColSel& c = w->Component();
        velmo::TBitmap alone;
        alone.Canvas().SetFont(c.Font());
        const int cell = alone.Canvas().TextHeight("Red");
        // Two pixels more than the text cell leave room for a free row above and below the name.
        EXPECT_GE(c.ItemHeight(), cell + 2);
        // The field holds one item whole, and the widget is as high as a QComboBox.
        EXPECT_EQ(c.FieldRect().Height(), c.ItemHeight());
        EXPECT_EQ(w->height(), w->sizeHint().height());
        EXPECT_GE(w->height(), beside->sizeHint().height());
        EXPECT_EQ(w->minimumSizeHint(), w->sizeHint());
        // The 6 is three pixels before the bar and three between bar and name. With the initial
        // bar of 30 the widget must ask for at least 36 more than the inner combo box does.
        EXPECT_GE(w->sizeHint().width(), Combo(*w).sizeHint().width() + 6 + w->colorBarWidth());

        // The name's rows, in the field and in a list item, as the font draws it alone.
        const velmo::TRect field = c.FieldRect();
        // One pixel into the name, past the bar and its gaps: with a bar of 30 this is field.Left
        // + 37. Starting further left could count the bar's rows as ink of the text.
        const int text = field.Left + 6 + w->colorBarWidth() + 1;
        const QImage shot = w->grab().toImage();
        // Taken near the right end of the field, which the short name does not reach, so this is
        // the plain background that the ink is told apart from.
        const velmo::TColor background = cltest::ImagePixel(shot, field.Right - 2, field.Top);
        // The reference has the item's height, font and background, so that smoothing blends the
        // letters with the same colour and the row counts can be compared.
        alone.SetSize(100, c.ItemHeight());
        alone.Canvas().Brush().SetColor(background);
        alone.Canvas().FillRect(velmo::Rect(0, 0, 100, c.ItemHeight()));
        alone.Canvas().TextOut(10, 0, "Red");
        const auto reference =
            cltest::InkRows(alone.Image(), QRect(0, 0, 100, c.ItemHeight()), background);
        // Whole: inside the item, clear of its edges, as tall as alone (give
        // or take the row that smoothing puts at another height).
        const int height = reference.second - reference.first;
        const auto inField =
            cltest::InkRows(shot, QRect(text, field.Top, 30, field.Height()), background);
        EXPECT_GT(inField.first, field.Top);
        EXPECT_LT(inField.second, field.Bottom - 1);
        EXPECT_GE(inField.second - inField.first, height - 1);
        // Paints a list item into an image without opening the list. The item starts at column 0
        // and not at field.Left, which is why the text column is shifted back by that amount
        // below.
        const QImage item = c.PaintItem(kRed, velmo::Rect(0, 0, 150, c.ItemHeight()), 0);
        const auto inList =
            cltest::InkRows(item, QRect(text - field.Left, 0, 30, c.ItemHeight()), background);
        EXPECT_GT(inList.first, 0);
        EXPECT_LT(inList.second, c.ItemHeight() - 1);
        EXPECT_GE(inList.second - inList.first, height - 1);
    }
}

TEST_F(ColSelWidgetTest, TheFocusPolicySaysWhatTheWidgetTakes) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* w = new ColSelWidget;
    layout->addWidget(before);
    layout->addWidget(w);
    // A further stop after the selector, so that Tab has somewhere else to go when the selector
    // does not accept it.
    layout->addWidget(new QLineEdit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // hasFocus() is true only for a widget in the active window, so the window has to be active
    // before focus is checked.
    QApplication::setActiveWindow(&window);
    // The rows run in order on one widget and build on each other. The last one needs the
    // ClickFocus left by setTabStop(false), or turning TabStop on again would change nothing.
    const struct {
        const char* how;
        std::function<void()> set;
        Qt::FocusPolicy policy;
        bool byTab;
        bool byClick;
    } rows[] = {
        {"as made", [] {}, Qt::StrongFocus, true, true},
        {"setFocusPolicy(NoFocus)", [&] { w->setFocusPolicy(Qt::NoFocus); }, Qt::NoFocus, false,
         false},
        {"setFocusPolicy(ClickFocus)", [&] { w->setFocusPolicy(Qt::ClickFocus); }, Qt::ClickFocus,
         false, true},
        {"setFocusPolicy(WheelFocus)", [&] { w->setFocusPolicy(Qt::WheelFocus); }, Qt::WheelFocus,
         true, true},
        {"setTabStop(false)", [&] { w->setTabStop(false); }, Qt::ClickFocus, false, true},
        // Through the component: the widget hears of it when it next reports.
        {"TabStop through the component",
         [&] {
             w->Component().SetTabStop(true);
             // The width is still the initial 30 at this point, so 31 is a real change and makes
             // the component report, which is when the widget picks up the new TabStop.
             w->setColorBarWidth(31);
         },
         Qt::StrongFocus, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        row.set();
        EXPECT_EQ(w->focusPolicy(), row.policy);
        EXPECT_EQ(Combo(*w).focusPolicy(), row.policy);
        EXPECT_EQ(w->tabStop(), row.byTab);
        // Adding one makes this a change in each round. The report that follows must not put an
        // older TabStop back over the policy just set.
        w->setDropDownCount(w->dropDownCount() + 1);  // a report
        EXPECT_EQ(w->Component().TabStop(), row.byTab);

        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        // QWidget::hasFocus() follows the focus proxy, so this is true when the inner combo box
        // has the focus.
        EXPECT_EQ(w->hasFocus(), row.byTab);
        before->setFocus();
        QTest::mouseClick(&Combo(*w), Qt::LeftButton);  // opens the list, which takes the keys
        Combo(*w).hidePopup();
        EXPECT_EQ(w->hasFocus(), row.byClick);
    }
}

TEST_F(ColSelWidgetTest, RightToLeftBarAndNameAreDrawnFromTheRight) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* ltr = new ColSelWidget;
    auto* rtl = new ColSelWidget;
    auto* focus = new QLineEdit;  // keeps the focus, so that the fields show plain items
    layout->addWidget(ltr);
    layout->addWidget(rtl);
    layout->addWidget(focus);
    rtl->setLayoutDirection(Qt::RightToLeft);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    focus->setFocus();
    const int bar = ltr->colorBarWidth();
    // Measured in the selector's own font, because the right-to-left name is placed by its end and
    // its start has to be worked out from the width.
    const int nameWidth = [&] {
        velmo::TBitmap b;
        b.Canvas().SetFont(ltr->Component().Font());
        return b.Canvas().TextWidth("Red");
    }();

    // An item of the list, and the closed field, whose arrow the style puts on the left.
    const int h = ltr->Component().ItemHeight();
    const velmo::TRect item = velmo::Rect(0, 0, 150, h);
    const QImage l = ltr->Component().PaintItem(kRed, item, 0);
    const QImage r = rtl->Component().PaintItem(kRed, item, 0);
    const velmo::TRect lf = ltr->Component().FieldRect();
    const velmo::TRect rf = rtl->Component().FieldRect();
    // The mirrored edges below are computed from one width, so the two widgets must be equally
    // wide. In a width of 200, a field from 2 to 180 would mirror to one from 20 to 198.
    ASSERT_EQ(ltr->width(), rtl->width());
    EXPECT_EQ(rf.Left, rtl->width() - lf.Right);
    EXPECT_EQ(rf.Right, rtl->width() - lf.Left);
    ltr->setSelColor(Qt::red);
    rtl->setSelColor(Qt::red);
    const QImage ls = ltr->grab().toImage();
    const QImage rs = rtl->grab().toImage();
    // The pixel at 1, 1 lies before the bar, which starts at column 3. It serves for the closed
    // fields too, since they show plain items while the line edit has the focus.
    const velmo::TColor background = cltest::ImagePixel(l, 1, 1);
    // One drawing to compare: the image, the item's rectangle in it, and the row at which the item
    // starts. The image is held by reference, so it must be a named one that outlives the loop, as
    // l, r, ls and rs do.
    struct Drawn {
        const QImage& image;
        velmo::TRect rect;
        int dy;
    };
    for (const auto& [left, right] : {std::pair<Drawn, Drawn>{{l, item, 0}, {r, item, 0}},
                                      {{ls, lf, lf.Top}, {rs, rf, rf.Top}}}) {
        // The bar three pixels from the right end, its outline and colour as on the left.
        for (int dx : {0, 1, bar - 1}) {
            EXPECT_EQ(
                cltest::ImagePixel(right.image, right.rect.Right - 3 - bar + dx, right.dy + 5),
                cltest::ImagePixel(left.image, left.rect.Left + 3 + dx, left.dy + 5))
                << dx;
        }
        // Column 3 from the left is where the bar begins in the other direction. Here it must be
        // empty, so that a bar drawn at both ends is noticed.
        EXPECT_EQ(cltest::ImagePixel(right.image, right.rect.Left + 3, right.dy + 5), background);
        // The name ends three pixels before the bar, its ink as far from its start.
        const QRect area(0, right.dy, right.image.width(), h);
        // With the 150 wide item and a bar of 30, the left name starts at 36 and the right one at
        // 114 less its width.
        const int leftStart = left.rect.Left + 6 + bar;
        const int rightStart = right.rect.Right - 6 - bar - nameWidth;
        // Looks from two columns before the name's start, to catch ink that overhangs it, and
        // leaves out the first and last rows. Subtracting the start from the result makes the two
        // directions comparable.
        auto ink = [&](const QImage& image, int x) {
            return cltest::InkColumns(image, QRect(x - 2, area.top() + 1, nameWidth + 2, h - 2),
                                      background);
        };
        EXPECT_EQ(ink(right.image, rightStart).first - rightStart,
                  ink(left.image, leftStart).first - leftStart);
        EXPECT_EQ(ink(right.image, rightStart).second - rightStart,
                  ink(left.image, leftStart).second - leftStart);
    }
}

TEST_F(ColSelWidgetTest, AssistiveTechnologyHearsTheNamesGivenToTheWidget) {
    QWidget window;
    auto* layout = new QGridLayout(&window);
    auto* named = new ColSelWidget;
    named->setAccessibleName("Value text colour");
    // Without an accessible description the tool tip is expected in its place; the next selector
    // has both, and there the description must win.
    named->setToolTip("The colour of the digits");
    auto* described = new ColSelWidget;
    described->setAccessibleName("Background colour");
    described->setAccessibleDescription("Fills the readout");
    described->setToolTip("A tool tip says less");
    auto* buddied = new ColSelWidget;
    // The ampersand marks the shortcut key and must not be part of the name that is read out.
    auto* label = new QLabel("&Frame colour:");
    label->setBuddy(buddied);
    auto* plain = new ColSelWidget;
    plain->setSelColor(Qt::red);
    layout->addWidget(named, 0, 1);
    layout->addWidget(described, 1, 1);
    layout->addWidget(label, 2, 0);
    layout->addWidget(buddied, 2, 1);
    layout->addWidget(plain, 3, 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const struct {
        ColSelWidget* w;
        std::string name;
        std::string description;
    } rows[] = {
        {named, "Value text colour", "The colour of the digits"},
        {described, "Background colour", "Fills the readout"},
        {buddied, "Frame colour:", ""},
        // Without any: what it is and the colour it shows.
        {plain, "Colour selector, Red", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The object that takes the focus is the one assistive technology meets.
        QWidget* focused = row.w->Component().Widget();
        ASSERT_EQ(row.w->focusProxy(), focused);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(focused);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::ComboBox);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), row.name);
        EXPECT_EQ(iface->text(QAccessible::Description).toStdString(), row.description);
    }
    // The buddy labels the combo box.
    QAccessibleInterface* combo =
        QAccessible::queryAccessibleInterface(buddied->Component().Widget());
    bool labelled = false;
    // The buddy was set on the outer widget, yet the relation is looked for on the inner combo
    // box, since that is the object with the focus.
    for (const auto& [other, relation] : combo->relations(QAccessible::Label))
        labelled |= other->object() == label;
    EXPECT_TRUE(labelled);
    // The default name follows the colour.
    plain->setSelColor(Qt::blue);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(plain->Component().Widget())
                  ->text(QAccessible::Name)
                  .toStdString(),
              "Colour selector, Blue");
}

// Adds a shown, active window with one selector, which simulated clicks and keys need, and counts
// the component's OnChange beside the widget's signals.
class ColSelWidgetPickTest : public ColSelWidgetTest {
protected:
    void SetUp() override {
        layout = new QHBoxLayout(&window);
        w = new ColSelWidget;
        layout->addWidget(w);
        // Higher than the selector needs, so that a widget which stretched vertically would show
        // it in the height checks.
        window.resize(300, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        w->Component().OnChange = [this](velmo::TObject*) { ++changes; };
    }

    // Opens the list with a click and clicks the entry, as a hand does.
    void Pick(int index) {
        // A failed ASSERT in here ends Pick alone; the calling test goes on and its own checks
        // then fail as well.
        QComboBox& q = Combo(*w);
        QTest::mouseClick(&q, Qt::LeftButton);
        ASSERT_TRUE(q.view()->isVisible());
        // Scrolling has to come before visualRect(): an entry far down, such as 32, may lie
        // outside the visible part, and a click at its position would miss the viewport.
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

    // Turns the recorded signals into their first arguments, so that one comparison checks the
    // number, order and colours of the reports.
    static std::vector<QColor> Colors(const QSignalSpy& spy) {
        std::vector<QColor> out;
        for (const auto& args : spy) out.push_back(args.at(0).value<QColor>());
        return out;
    }

    // Owns the layout and, through it, the selector. The two pointers below just refer to them and
    // must not be deleted.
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
    // BtnFace, Silver and BtnShadow make three. Picking BtnFace again and SetItemIndex() added
    // nothing, while Silver counts although its colour is the same.
    EXPECT_EQ(changes, 3);
}

TEST_F(ColSelWidgetPickTest, MovingThroughTheOpenListIsHighlighted) {
    QSignalSpy highlighted(w, &ColSelWidget::highlighted);
    QSignalSpy colors(w, &ColSelWidget::colorChanged);
    w->setSelColor(Qt::red);
    EXPECT_EQ(highlighted.count(), 0);

    QComboBox& q = Combo(*w);
    QTest::mouseClick(&q, Qt::LeftButton);
    ASSERT_TRUE(q.view()->isVisible());
    // Starts the count after the list is open, so that a highlight sent on opening does not mix
    // with those of the keys.
    highlighted.clear();
    // By keyboard, from Red down to Lime and Yellow.
    QTest::keyClick(q.view(), Qt::Key_Down);
    QTest::keyClick(q.view(), Qt::Key_Down);
    // Qt::green is the pure 0, 255, 0 that the list calls Lime.
    EXPECT_EQ(Colors(highlighted), (std::vector<QColor>{Qt::green, Qt::yellow}));
    // By mouse, onto BtnFace.
    highlighted.clear();
    q.view()->scrollTo(q.model()->index(kBtnFace, 0));
    const QPoint item = q.view()->visualRect(q.model()->index(kBtnFace, 0)).center();
    QTest::mouseMove(q.view()->viewport(), QPoint(1, 1));
    QTest::mouseMove(q.view()->viewport(), item);
    ASSERT_FALSE(highlighted.isEmpty());
    // Only the last report counts, because the pointer's way in over 1, 1 may highlight another
    // entry first.
    EXPECT_EQ(highlighted.last().at(0).value<QColor>(), kSilverRgb);
    // Nothing chosen: the colour is as it was.
    q.hidePopup();
    EXPECT_EQ(w->selColor(), QColor(Qt::red));
    // The one change is the write of red at the start; moving through the list added none.
    EXPECT_EQ(colors.count(), 1);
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
    // From 30 to 50 the bar grows by 20, and the size hint must grow by just that.
    EXPECT_EQ(w->sizeHint().width(), narrow + 20);
    EXPECT_GE(narrow, Combo(*w).sizeHint().width() + 30);

    // The widget's font is the selector's and sets the height.
    QFont big = w->font();
    big.setPixelSize(30);
    w->setFont(big);
    QCoreApplication::processEvents();
    // A font size in pixels appears in the component as a negative height, so 30 pixels read as
    // -30.
    EXPECT_EQ(w->Component().Font().Height(), -30);
    EXPECT_EQ(QFontInfo(Combo(*w).font()).pixelSize(), 30);
    EXPECT_EQ(w->height(), w->sizeHint().height());
    EXPECT_EQ(Combo(*w).height(), w->height());
}

// A selector in a window of its own, shown, without the fixed system
// colours: the palette is what these tests are about.
class ColSelWidgetPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QHBoxLayout(&window);
        w = new ColSelWidget;
        layout->addWidget(w);
        // The focus elsewhere, so that the field shows its item unselected.
        auto* other = new QLineEdit;
        layout->addWidget(other);
        window.resize(400, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        other->setFocus();
    }
    // The application's palette is shared by the whole process, so it is put back here, even after
    // a failed test, to keep later tests from starting with a changed one.
    void TearDown() override { QApplication::setPalette(applicationPalette); }

    // The closed field, and an item of the list as it is drawn selected,
    // against the roles of `palette`.
    void ExpectDrawnIn(const QPalette& palette) {
        const QImage shot = w->grab().toImage();
        const velmo::TRect field = w->Component().FieldRect();
        // color(role) reads the palette's current group. Given w->palette(), the same checks
        // therefore expect the disabled colours for a disabled selector and the normal ones
        // otherwise.
        const QColor base = palette.color(QPalette::Base);
        EXPECT_EQ(velmo::ToQColor(cltest::ImagePixel(shot, field.Right - 2, field.Top + 1)), base);
        const int text = field.Left + 6 + w->colorBarWidth();
        EXPECT_TRUE(cltest::TextInk(shot, QRect(text, field.Top, 40, field.Height()), base,
                                    palette.color(QPalette::Text)));
        // The bar's outline: black, or greyed as the text when disabled.
        const QColor outline = palette.currentColorGroup() == QPalette::Disabled
                                   ? palette.color(QPalette::Text)
                                   : QColor(Qt::black);
        EXPECT_EQ(velmo::ToQColor(cltest::ImagePixel(shot, field.Left + 3, field.Top + 4)),
                  outline);

        const velmo::TRect item = velmo::Rect(0, 0, 150, 20);
        // PaintItem() is handed the state to draw, so a disabled selector has to be passed on as
        // flags beside odSelected.
        const velmo::TOwnerDrawState disabled =
            w->isEnabled() ? 0 : velmo::odDisabled | velmo::odGrayed;
        const QImage selected = w->Component().PaintItem(kRed, item, velmo::odSelected | disabled);
        const QColor highlight = palette.color(QPalette::Highlight);
        EXPECT_EQ(velmo::ToQColor(cltest::ImagePixel(selected, 148, 10)), highlight);
        EXPECT_TRUE(cltest::TextInk(selected, QRect(text, 0, 40, 20), highlight,
                                    palette.color(QPalette::HighlightedText)));
    }

    // Copied when the fixture is constructed, before SetUp() and the test body can change the
    // palette.
    const QPalette applicationPalette = QApplication::palette();
    QWidget window;
    ColSelWidget* w = nullptr;
};

TEST_F(ColSelWidgetPaletteTest, FieldAndListFollowThePaletteFromWhereverItComes) {
    ExpectDrawnIn(w->palette());
    cltest::ForEachPaletteSource(
        window, *w, applicationPalette,
        [&](const QPalette& palette, const std::vector<std::string>& fired) {
            // The new Base must differ from the original one, or a selector that ignored the
            // change would pass the checks below.
            EXPECT_NE(palette.color(QPalette::Base), applicationPalette.color(QPalette::Base));
            // The selector's Color is clWindow, the palette's Base.
            EXPECT_EQ(w->backgroundColor(), palette.color(QPalette::Base));
            // One change of palette gives exactly one backgroundColor signal and no other,
            // wherever the palette was set.
            EXPECT_EQ(fired, std::vector<std::string>{"backgroundColor"});
            ExpectDrawnIn(palette);
        });
}

TEST_F(ColSelWidgetPaletteTest, ADisabledSelectorGreysItsTextAndBarOutline) {
    window.setPalette(cltest::DarkPalette());
    // Disabling the window disables its children too, which moves the selector's palette to the
    // Disabled group without a call on the selector itself.
    window.setEnabled(false);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->palette().currentColorGroup(), QPalette::Disabled);
    ExpectDrawnIn(w->palette());
    // Enabling again must bring back the black outline and normal text, so that the grey does not
    // stick.
    window.setEnabled(true);
    QCoreApplication::processEvents();
    ExpectDrawnIn(w->palette());
}

}  // namespace
