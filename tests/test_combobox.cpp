// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/combobox.h>
#include <velmo/controls.h>
#include <velmo/hostcontrol.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"

namespace {

using velmo::TColor;

// Drives an owner-drawn combo box through the class layer and through the QComboBox behind it, and
// compares list, selection, text, events and painted pixels. The fixture installs a fixed system
// colour table before each test and removes it afterwards, so pixel checks can name exact colours.
// ProbeCombo stands in for a program's own combo box: PaintItem reaches its DrawItem, which logs
// the canvas state it was handed. Later tests use real widgets, shown and exposed first, because
// popups and paint events depend on that.
constexpr TColor kWindow = 0x00FFFFFE;
constexpr TColor kHighlight = 0x00A000A0;
constexpr TColor kHighlightText = 0x00FDFDFD;
constexpr TColor kItemFill = 0x00336699;

TColor At(const QImage& image, int x, int y) {
    return cltest::ImagePixel(image, x, y);
}

// Records what the canvas holds when DrawItem is called, then fills the
// item and spoils brush and font so that the next item must be prepared again.
class ProbeCombo : public velmo::TCustomComboBox {
public:
    explicit ProbeCombo(velmo::TComponent* owner) : TCustomComboBox(owner) {
        SetStyle(velmo::csOwnerDrawFixed);
    }

    struct Seen {
        int index;
        velmo::TOwnerDrawState state;
        TColor brush;
        velmo::TBrushStyle brushStyle;
        TColor font;
        int fontHeight;
        TColor pen;
        int penWidth;
        velmo::TPenStyle penStyle;
    };
    // Grows by one entry per DrawItem call and is not emptied by the class, so a test that counts
    // calls clears it before each PaintItem.
    std::vector<Seen> seen;

    void DrawItem(int Index, const velmo::TRect& Rect, velmo::TOwnerDrawState State) override {
        velmo::TCanvas& c = Canvas();
        seen.push_back({Index, State, c.Brush().Color(), c.Brush().Style(), c.Font().Color(),
                        c.Font().Height(), c.Pen().Color(), c.Pen().Width(), c.Pen().Style()});
        c.Brush().SetColor(kItemFill);
        c.FillRect(Rect);
        // These leftovers differ from every brush and font value the tests expect, so state
        // carried over from one item to the next shows up in the following entry.
        c.Brush().SetColor(velmo::clLime);
        c.Brush().SetStyle(velmo::bsClear);
        c.Font().SetColor(velmo::clLime);
        c.Font().SetHeight(-30);
    }
};

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::array<TColor, velmo::kSystemColorCount> table{};
        // Gives the entries filler greys: index 0 gets 0x101010, index 1 gets 0x202020. The
        // multiplication binds before the mask, which keeps the result within 24 bits. The loop
        // must run before the assignments below, or it would overwrite them.
        for (int i = 0; i < velmo::kSystemColorCount; ++i)
            table[std::size_t(i)] = 0x00101010 * (i + 1) & 0xFFFFFF;
        table[5] = kWindow;
        table[8] = velmo::clBlack;  // window text
        table[13] = kHighlight;
        table[14] = kHighlightText;
        velmo::SetSystemColorTable(table);
    }
    // The colour source is shared by the whole program, so leaving the table installed would carry
    // it into whatever test runs next.
    void TearDown() override { velmo::SetSystemColorSource({}); }

    // Needs a live widget: the cast result is dereferenced at once, so this must not be called
    // after the widget was deleted. The reference is valid only as long as that widget.
    static QComboBox& Qt(velmo::TCustomComboBox& c) {
        return *qobject_cast<QComboBox*>(c.Widget());
    }
};

TEST_F(ComboBoxTest, PreparesTheCanvasBeforeEachItem) {
    ProbeCombo combo(nullptr);
    combo.Font().SetColor(velmo::clMaroon);
    combo.Font().SetHeight(-12);
    combo.SetColor(velmo::clTeal);
    combo.Items().Add("one");
    // Starts away from the origin on purpose. The image is 50 by 16 logical pixels (60 - 10 and 36
    // - 20), and its pixel (1, 1) is the item's point (11, 21).
    const velmo::TRect r = velmo::Rect(10, 20, 60, 36);

    struct Row {
        velmo::TOwnerDrawState state;
        TColor brush;
        TColor font;
    };
    // Only odSelected changes the expected colours; focus alone keeps the control's own teal and
    // maroon. The selected rows expect the constants clHighlight and clHighlightText, as the
    // canvas reports the colour it was set to.
    const Row rows[] = {
        {0, velmo::clTeal, velmo::clMaroon},
        {velmo::odSelected, velmo::clHighlight, velmo::clHighlightText},
        {velmo::odFocused, velmo::clTeal, velmo::clMaroon},
        {velmo::odSelected | velmo::odFocused | velmo::odComboBoxEdit, velmo::clHighlight,
         velmo::clHighlightText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.state));
        combo.seen.clear();
        // The same combo paints all four rows, so from the second row on the canvas arrives with
        // the brush and font that DrawItem spoiled.
        QImage image = combo.PaintItem(0, r, row.state);
        ASSERT_EQ(combo.seen.size(), 1u);
        const ProbeCombo::Seen& s = combo.seen[0];
        EXPECT_EQ(s.index, 0);
        EXPECT_EQ(s.state, row.state);
        EXPECT_EQ(s.brush, row.brush);
        EXPECT_EQ(s.brushStyle, velmo::bsSolid);
        EXPECT_EQ(s.font, row.font);
        EXPECT_EQ(s.fontHeight, -12);
        EXPECT_EQ(s.pen, velmo::clBlack);
        EXPECT_EQ(s.penWidth, 1);
        EXPECT_EQ(s.penStyle, velmo::psSolid);
        // The item's own coordinates map onto the returned image.
        ASSERT_EQ(velmo::LogicalSize(image), QSize(50, 16));
        EXPECT_EQ(image.devicePixelRatio(), combo.Widget()->devicePixelRatioF());
        EXPECT_EQ(At(image, 1, 1), kItemFill);
    }
}

TEST_F(ComboBoxTest, FillsForNoItemAndFramesTheFocusedOne) {
    ProbeCombo combo(nullptr);
    const velmo::TRect r = velmo::Rect(0, 0, 20, 16);
    struct Row {
        int index;
        velmo::TOwnerDrawState state;
        TColor fill;
        bool framed;
    };
    // With index -1 DrawItem is not called and the control fills the rectangle itself, in the
    // window or the highlight colour. The last row has a real item: its frame must lie over the
    // fill made by DrawItem, so it has to be drawn afterwards.
    const Row rows[] = {
        {-1, 0, kWindow, false},
        {-1, velmo::odSelected, kHighlight, false},
        {-1, velmo::odSelected | velmo::odFocused, kHighlight, true},
        {0, velmo::odFocused, kItemFill, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index * 100 + row.state);
        combo.seen.clear();
        QImage image = combo.PaintItem(row.index, r, row.state);
        EXPECT_EQ(combo.seen.size(), row.index < 0 ? 0u : 1u);
        EXPECT_EQ(At(image, 5, 5), row.fill);
        // The focus frame inverts every other pixel of the border.
        TColor corner = row.framed ? (row.fill ^ 0xFFFFFF) : row.fill;
        // Inverting kItemFill, for example, gives 0x336699 ^ 0xFFFFFF = 0xCC9966. Both corners
        // checked, (0, 0) and (19, 15), have an even x + y and are inverted; (1, 0) is odd and
        // keeps the fill.
        EXPECT_EQ(At(image, 0, 0), corner);
        EXPECT_EQ(At(image, 19, 15), corner);
        EXPECT_EQ(At(image, 1, 0), row.fill);
    }
}

TEST_F(ComboBoxTest, ItemIndexSelectsOnlyItemsOfTheList) {
    ProbeCombo combo(nullptr);
    int events = 0;
    combo.OnClick = velmo::TNotifyEvent([&](velmo::TObject*) { ++events; });
    combo.OnChange = velmo::TNotifyEvent([&](velmo::TObject*) { ++events; });
    for (const char* s : {"a", "b", "c"}) combo.Items().Add(s);
    EXPECT_EQ(combo.ItemIndex(), -1) << "adding to an empty list selects nothing";

    // Valid writes stand between the invalid ones, so a read of -1 after 3, 1000 or -7 proves that
    // the old selection was dropped and not merely left alone. With three items, 3 is the first
    // index past the end.
    const struct {
        int write;
        int read;
    } rows[] = {{2, 2}, {0, 0}, {-1, -1}, {1, 1}, {3, -1}, {1, 1}, {1000, -1}, {2, 2}, {-7, -1}};
    for (const auto& row : rows) {
        combo.SetItemIndex(row.write);
        EXPECT_EQ(combo.ItemIndex(), row.read) << row.write;
        EXPECT_EQ(combo.Text(), row.read < 0 ? "" : combo.Items().Strings(row.read));
    }
    // Gives notifications that were queued rather than sent directly a chance to arrive before the
    // count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, 0);

    combo.Items().Clear();
    EXPECT_EQ(combo.Items().Count(), 0);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    EXPECT_THROW(combo.Items().Strings(0), velmo::EInvalidOperation);
}

TEST_F(ComboBoxTest, SortedListInsertsInCaseInsensitiveOrder) {
    ProbeCombo combo(nullptr);
    combo.SetSorted(true);
    EXPECT_EQ(combo.Items().Add("b"), 0);
    EXPECT_EQ(combo.Items().Add("A"), 0);
    combo.SetItemIndex(1);  // "b"
    EXPECT_EQ(combo.Items().Add("c"), 2);
    // An equal key goes behind the one already there: "a" lands at 1, after "A", and pushes the
    // selected "b" from 1 to 2. The selection therefore has to move with its item, not stay at its
    // index.
    EXPECT_EQ(combo.Items().Add("a"), 1);
    std::vector<std::string> order;
    for (int i = 0; i < combo.Items().Count(); ++i) order.push_back(combo.Items().Strings(i));
    EXPECT_EQ(order, (std::vector<std::string>{"A", "a", "b", "c"}));
    EXPECT_EQ(combo.Text(), "b") << "the selected item stays selected";
}

// Once its widget is gone a combo box keeps list, selection and text, and
// every call on them gives what the widget would have given.
TEST_F(ComboBoxTest, WithoutItsWidgetTheListBehavesAsWithIt) {
    // Runs one fixed series of calls and returns a log of index, text and list after the steps. No
    // outcome is spelled out here; the two logs only have to be equal, so a step added to the
    // script is compared without further work.
    auto script = [](velmo::TCustomComboBox& c) {
        std::string trace;
        auto note = [&c, &trace](const char* step) {
            trace += std::string(step) + " -> " + std::to_string(c.ItemIndex()) + " '" + c.Text() +
                     "' [";
            for (int i = 0; i < c.Items().Count(); ++i) trace += c.Items().Strings(i) + " ";
            trace += "]\n";
        };
        for (const char* s : {"b", "D", "a"}) c.Items().Add(s);
        note("add b D a");
        c.SetItemIndex(1);
        note("select 1");
        c.SetSorted(true);
        note("sort");
        c.Items().Add("C");
        note("add C");
        c.Items().Add("A");
        note("add A");
        c.SetText("c");
        note("text c");
        c.SetText("none");
        note("text none");
        c.SetItemIndex(2);
        // Index 2 is set first so that there is a selection for the out-of-range 9 to act on.
        c.SetItemIndex(9);
        note("select 2, 9");
        // An editable style comes before this text because "free" is not in the list.
        c.SetStyle(velmo::csDropDown);
        c.SetText("free");
        note("editable, text free");
        c.SetItemIndex(0);
        note("select 0");
        c.Items().Clear();
        note("clear");
        return trace;
    };
    ProbeCombo live(nullptr);
    ProbeCombo gone(nullptr);
    // Deletes the Qt widget behind the control's back; the combo object lives on and must report a
    // null Widget() from then on.
    delete gone.Widget();
    ASSERT_EQ(gone.Widget(), nullptr);
    EXPECT_EQ(script(gone), script(live));

    // A list taken over from the widget as it went.
    ProbeCombo taken(nullptr);
    for (const char* s : {"x", "y"}) taken.Items().Add(s);
    taken.Items().SetAccessibleText(1, "why");
    taken.SetItemIndex(1);
    delete taken.Widget();
    EXPECT_EQ(taken.Items().Count(), 2);
    EXPECT_EQ(taken.ItemIndex(), 1);
    EXPECT_EQ(taken.Text(), "y");
    EXPECT_EQ(taken.Items().Add("z"), 2);
}

TEST_F(ComboBoxTest, FullListRefusesAnotherLine) {
    ProbeCombo combo(nullptr);
    QComboBox& q = Qt(combo);
    // Fills the list through Qt, past the class layer's Add, to one below the limit. Add then
    // succeeds once, reaching 32767 items with "last" at index 32766, and the next Add must throw
    // and leave the count as it is.
    q.addItems(QStringList(32766, QStringLiteral("x")));
    EXPECT_NO_THROW(combo.Items().Add("last"));
    try {
        combo.Items().Add("one too many");
        FAIL() << "no exception";
    } catch (const velmo::EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Unable to insert a line");
    }
    EXPECT_EQ(combo.Items().Count(), 32767);
    EXPECT_EQ(combo.Items().Strings(32766), "last");
}

TEST_F(ComboBoxTest, OpenListShowsDropDownCountItemsAfterOnDropDown) {
    ProbeCombo combo(nullptr);
    for (int i = 0; i < 20; ++i) combo.Items().Add("item");
    QComboBox& q = Qt(combo);
    q.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&q));
    // Starts as true so that the check below also fails if OnDropDown is never called.
    bool listShownAtDropDown = true;
    combo.OnDropDown =
        velmo::TNotifyEvent([&](velmo::TObject*) { listShownAtDropDown = q.view()->isVisible(); });

    QTest::keyClick(&q, Qt::Key_F4);
    ASSERT_TRUE(q.view()->isVisible());
    EXPECT_FALSE(listShownAtDropDown);
    EXPECT_EQ(q.view()->viewport()->height(), combo.DropDownCount() * combo.ItemHeight());
    EXPECT_EQ(q.view()->visualRect(q.model()->index(3, 0)).height(), 16);
    q.hidePopup();
}

// Qt makes a box's list on first use; ours waits until the list is opened
// or the box measured, and then takes the font the box was given meanwhile.
TEST_F(ComboBoxTest, AListMadeWhenFirstNeededFollowsTheBox) {
    // Owner-drawn from the start, as a colour selector: an edit field,
    // even for a moment, makes Qt make the list.
    struct OwnerDrawn : velmo::TCustomComboBox {
        OwnerDrawn() : TCustomComboBox(nullptr, velmo::csOwnerDrawFixed) {}
    };
    velmo::THostControl host(nullptr);
    host.Font().SetHeight(-20);
    OwnerDrawn combo;
    combo.SetParent(&host);
    for (int i = 0; i < 20; ++i) combo.Items().Add("item");
    QComboBox& q = Qt(combo);
    host.Widget()->resize(300, 200);
    host.Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.Widget()));
    // Has to come before the first sizeHint() or view() call, since either would make the list
    // whose absence is checked.
    EXPECT_EQ(q.findChild<QAbstractItemView*>(), nullptr);

    // Measured after a change of font, the box measures with the new one.
    const int small = q.sizeHint().width();
    host.Font().SetHeight(-40);
    EXPECT_GT(q.sizeHint().width(), small);
    // By now the list may exist, made by the measuring above, so this change checks that it still
    // follows the box's font when opened.
    host.Font().SetHeight(-30);

    QTest::keyClick(&q, Qt::Key_F4);
    ASSERT_TRUE(q.view()->isVisible());
    EXPECT_EQ(q.view()->font(), q.font());
    EXPECT_GE(q.view()->mapToGlobal(QPoint(0, 0)).y(), q.mapToGlobal(QPoint(0, q.height())).y());
    EXPECT_EQ(q.view()->visualRect(q.model()->index(3, 0)).height(), combo.ItemHeight());
    q.hidePopup();
}

TEST_F(ComboBoxTest, FieldFollowsThePaletteWhenNoTableIsInstalled) {
    velmo::SetSystemColorSource({});
    // The palette belongs to the whole application, so it is kept here and put back at the end.
    const QPalette saved = QApplication::palette();
    ProbeCombo combo(nullptr);
    QComboBox& q = Qt(combo);
    q.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&q));
    q.clearFocus();

    int paints = 0;
    struct Counter : QObject {
        int* n;
        explicit Counter(int* c) : n(c) {}
        // Returning false lets the paint event go on to the box, so counting does not suppress the
        // drawing.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*n;
            return false;
        }
    } counter(&paints);
    // Pending paints are worked off before the filter goes in; otherwise one of them could be
    // counted as the answer to the palette change.
    QCoreApplication::processEvents();
    q.installEventFilter(&counter);

    QPalette palette = saved;
    palette.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
    QApplication::setPalette(palette);
    QTRY_VERIFY(paints > 0);
    QImage shot = q.grab().toImage();
    const velmo::TRect f = combo.FieldRect();
    // TColor holds red in the lowest byte, so QColor(0x12, 0x34, 0x56) reads back as 0x00563412.
    // The sample is taken at the middle of the field.
    EXPECT_EQ(At(shot, (f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2), 0x00563412);
    QApplication::setPalette(saved);
}

}  // namespace
