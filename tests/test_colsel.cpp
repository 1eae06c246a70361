// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/colsel.h>
#include <velmo/hostcontrol.h>
#include <velmo/layout.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <array>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using velmo::TColor;
using velmo::TColSel;

// Button face is silver and window text black, as on a classic desktop;
// every other system colour matches no named colour.
constexpr std::array<TColor, velmo::kSystemColorCount> kSystemColors = {{
    0x00C8C8C8, 0x00804001, 0x00A00000, 0x00A08080, 0x00F0F0F0, 0x00FFFFFE, 0x00010101,
    0x00020202, 0x00000000, 0x00FEFEFE, 0x00C4C4C4, 0x00C5C5C5, 0x00808081, 0x00A000A0,
    0x00FDFDFD, 0x00C0C0C0, 0x00707070, 0x00818181, 0x00030303, 0x00E1E1E1, 0x00E0E0E0,
}};
// Entry 5 of the table above. It differs from white by one, so a pixel check can tell the window
// background from clWhite.
constexpr TColor kWindow = 0x00FFFFFE;
// Entry 13 of the table above, the background of selected text.
constexpr TColor kHighlight = 0x00A000A0;
constexpr TColor kUnlisted = 0x00563412;  // red 0x12, green 0x34, blue 0x56
// What list entry 0 holds until a colour without a match is selected.
constexpr TColor kFirstUserColor = 0x0098AADD;
// List entry 0 is the user colour, 1 to 16 are the plain colours, and the system colours start at
// 17. Button face is table entry 15, so 17 + 15 = 32.
constexpr int kBtnFace = 32;
// Table entry 8, so 17 + 8 = 25. It resolves to black, which gives clBlack two matches in the
// list: 1 and 25.
constexpr int kWindowText = 25;

// Reads a pixel as a TColor, with red in the low byte, so it compares directly with the constants.
// Alpha is dropped.
TColor At(const QImage& image, int x, int y) {
    return velmo::FromQColor(QColor::fromRgb(image.pixel(x, y)));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& w) { w.installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

// Fixture for the selector tests. SetUp installs the fixed colour table, so matches and pixels do
// not depend on the desktop, and TearDown removes it again. Tests get their selector from Load, or
// from Show when they need a visible window for painting, focus or input.
class ColSelTest : public ::testing::Test {
protected:
    void SetUp() override { velmo::SetSystemColorTable(kSystemColors); }
    void TearDown() override { velmo::SetSystemColorSource({}); }

    // A host window holding one selector, read as a form is read.
    TColSel& Load(const std::string& body = "SelColor = clBlack") {
        const std::string head =
            "object Host: THostControl\n"
            "  Width = 200\n"
            "  object Sel: TColSel\n"
            "    Left = 8\n"
            "    Top = 8\n";
        // The new host is read first, then the previous one is destroyed. A selector returned by
        // an earlier call dangles from here on.
        host_.reset(velmo::ReadComponent(head + "    " + body + "\n  end\nend\n", nullptr));
        return *static_cast<TColSel*>(host_->FindComponent("Sel"));
    }
    TColSel& Show(const std::string& body = "SelColor = clBlack") {
        TColSel& sel = Load(body);
        QWidget* window = static_cast<velmo::THostControl&>(*host_).Widget();
        window->show();
        // Waiting for exposure and then draining the queue gets the first paints done, so a
        // PaintCounter installed afterwards does not count them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        return sel;
    }
    // This function does not hide the Qt namespace: in a name such as Qt::Key_Down, lookup before
    // the colons ignores functions.
    static QComboBox& Qt(TColSel& sel) { return *qobject_cast<QComboBox*>(sel.Widget()); }

    std::unique_ptr<velmo::TComponent> host_;
};

TEST_F(ColSelTest, ColorEntriesFollowTheNamedColours) {
    // No parent and no loading: the entries can be read while the item list is still empty.
    TColSel sel(nullptr);
    const struct {
        int index;
        TColor color;
        const char* name;
    } rows[] = {
        {0, kFirstUserColor, "user defined"},
        {1, velmo::clBlack, "Black"},
        {9, velmo::clSilver, "Silver"},
        {16, velmo::clWhite, "White"},
        {17, -1, "ScrollBar"},
        {kBtnFace, -16, "BtnFace"},
        {36, -20, "InactiveCaptionText"},
        {37, -21, "BtnHighlight"},
    };
    for (const auto& row : rows) {
        // Start values that match no row, so an output left unwritten shows up as a failure.
        TColor color = 12345;
        std::string name = "before";
        sel.GetColorEntry(velmo::Integer(row.index), color, name);
        EXPECT_EQ(color, row.color) << row.index;
        EXPECT_EQ(name, row.name) << row.index;
    }

    std::set<std::string> names;
    // Entry i is ColorNames[i - 1], with the "cl" prefix cut from the name: entry 1 is clBlack,
    // shown as "Black".
    for (int i = 1; i < velmo::kColorEntryCount; ++i) {
        TColor color = 0;
        std::string name;
        sel.GetColorEntry(velmo::Integer(i), color, name);
        EXPECT_EQ(color, velmo::ColorNames[std::size_t(i - 1)].value) << i;
        EXPECT_EQ("cl" + name, velmo::ColorNames[std::size_t(i - 1)].name) << i;
        names.insert(name);
    }
    names.insert("user defined");
    // Equal sizes mean that no two entries share a name.
    EXPECT_EQ(names.size(), std::size_t(velmo::kColorEntryCount));

    // Just outside both ends of the list, and the limits of a signed 16-bit number. An index out
    // of range leaves both outputs untouched.
    for (int index : {-1, 38, -32768, 32767}) {
        TColor color = 12345;
        std::string name = "before";
        sel.GetColorEntry(velmo::Integer(index), color, name);
        EXPECT_EQ(color, 12345) << index;
        EXPECT_EQ(name, "before") << index;
    }

    // A colour without a match replaces entry 0 of this selector alone; the shared ColorTable
    // keeps its first value.
    sel.SetSelColor(kUnlisted);
    TColor color = 0;
    std::string name;
    sel.GetColorEntry(0, color, name);
    EXPECT_EQ(color, kUnlisted);
    EXPECT_EQ(velmo::ColorTable[0], kFirstUserColor);
}

TEST_F(ColSelTest, StartsWithTheComboBoxDefaults) {
    velmo::THostControl host(nullptr);
    // Passing a host control as owner also makes it the parent; the orphan below has neither.
    auto* sel = new TColSel(&host);
    EXPECT_EQ(sel->Parent(), &host);
    EXPECT_EQ(sel->Style(), velmo::csOwnerDrawFixed);
    EXPECT_FALSE(sel->Sorted());
    EXPECT_EQ(sel->Width(), 145);
    EXPECT_EQ(sel->Height(), 25);
    EXPECT_EQ(sel->Color(), velmo::clWindow);
    EXPECT_TRUE(sel->TabStop());
    EXPECT_EQ(sel->DropDownCount(), 8);
    EXPECT_EQ(sel->ItemHeight(), 16);
    EXPECT_EQ(sel->ColorBarWidth(), 30);
    EXPECT_EQ(sel->SelColor(), velmo::clBlack);
    EXPECT_EQ(sel->UserColor(), kFirstUserColor);
    EXPECT_EQ(sel->Items().Count(), 0) << "only loading fills the list";

    TColSel orphan(nullptr);
    EXPECT_EQ(orphan.Parent(), nullptr);
}

// Matching compares resolved RGB values, and loading takes the last match. clSilver and clBtnFace
// both resolve to 0x00C0C0C0 here, at entries 9 and 32, so either one selects 32. SelColor still
// returns the colour as it was stored, clSilver included. Without a match, entry 0 is selected and
// takes the colour.
TEST_F(ColSelTest, LoadingFillsTheListAndSelectsTheLastMatch) {
    const struct {
        const char* stored;
        int index;
        TColor selColor;
        TColor userColor;
    } rows[] = {
        {"clBtnFace", kBtnFace, velmo::clBtnFace, kFirstUserColor},
        {"clBlack", kWindowText, velmo::clBlack, kFirstUserColor},
        {"clRed", 10, velmo::clRed, kFirstUserColor},
        {"clSilver", kBtnFace, velmo::clSilver, kFirstUserColor},
        {"$00563412", 0, kUnlisted, kUnlisted},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        TColSel& sel = Load(std::string("ColorBarWidth = 12\n    SelColor = ") + row.stored);
        EXPECT_EQ(sel.ItemIndex(), row.index);
        EXPECT_EQ(sel.SelColor(), row.selColor);
        EXPECT_EQ(sel.UserColor(), row.userColor);
        EXPECT_EQ(sel.ColorBarWidth(), 12);
        ASSERT_EQ(sel.Items().Count(), velmo::kColorEntryCount);
        for (int i = 0; i < velmo::kColorEntryCount; ++i) {
            TColor color = 0;
            std::string name;
            sel.GetColorEntry(velmo::Integer(i), color, name);
            EXPECT_EQ(sel.Items().Strings(i), name);
        }
    }
}

// Position and size come first, the other properties follow in alphabetical order. ColorBarWidth
// and SelColor are written even at their initial values, while Color, DropDownCount and TabStop
// appear only once changed.
TEST_F(ColSelTest, StoresItsPublishedPropertiesInOrder) {
    TColSel& sel = Load();
    EXPECT_EQ(velmo::WriteLayout(sel),
              "object Sel: TColSel\n"
              "  Left = 8\n"
              "  Top = 8\n"
              "  Width = 145\n"
              "  Height = 25\n"
              "  ColorBarWidth = 30\n"
              "  SelColor = clBlack\n"
              "  TabOrder = 0\n"
              "end\n");

    sel.SetColor(velmo::clYellow);
    sel.SetDropDownCount(12);
    sel.SetTabStop(false);
    // Changing one font property writes out the whole font and turns ParentFont off. SetShowHint
    // does the same to ParentShowHint.
    sel.Font().SetHeight(-14);
    sel.SetShowHint(true);
    sel.SetSelColor(velmo::clBtnFace);
    EXPECT_EQ(velmo::WriteLayout(sel),
              "object Sel: TColSel\n"
              "  Left = 8\n"
              "  Top = 8\n"
              "  Width = 145\n"
              "  Height = 25\n"
              "  Color = clYellow\n"
              "  ColorBarWidth = 30\n"
              "  DropDownCount = 12\n"
              "  Font.Color = clWindowText\n"
              "  Font.Height = -14\n"
              "  Font.Name = 'MS Sans Serif'\n"
              "  Font.Style = []\n"
              "  ParentFont = False\n"
              "  ParentShowHint = False\n"
              "  SelColor = clBtnFace\n"
              "  ShowHint = True\n"
              "  TabOrder = 0\n"
              "  TabStop = False\n"
              "end\n");
}

// Unlike loading, setting SelColor in code takes the first match: clBtnFace selects Silver at 9
// rather than 32, and clWindowText selects Black at 1 rather than 25. The rows build on each
// other, so clRed leaves the user colour set by the row before it.
TEST_F(ColSelTest, SelColorSelectsTheFirstMatchWithoutEvents) {
    TColSel& sel = Show();
    PaintCounter paints(*sel.Widget());
    int events = 0;
    sel.OnClick = velmo::TNotifyEvent([&](velmo::TObject*) { ++events; });
    sel.OnChange = velmo::TNotifyEvent([&](velmo::TObject*) { ++events; });

    const struct {
        TColor write;
        int index;
        TColor userColor;
        // Whether the control paints before SetSelColor returns. It does so whenever the colour
        // goes into entry 0, even if the same value is written again as in the last row.
        bool repaints;
    } rows[] = {
        {velmo::clBlack, 1, kFirstUserColor, false},
        {velmo::clBtnFace, 9, kFirstUserColor, false},
        {velmo::clWindowText, 1, kFirstUserColor, false},
        {kUnlisted, 0, kUnlisted, true},
        {velmo::clRed, 10, kUnlisted, false},
        {0x00010203, 0, 0x00010203, true},
        {0x00010203, 0, 0x00010203, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.write);
        paints.count = 0;
        sel.SetSelColor(row.write);
        EXPECT_EQ(sel.SelColor(), row.write);
        EXPECT_EQ(sel.ItemIndex(), row.index);
        EXPECT_EQ(sel.UserColor(), row.userColor);
        EXPECT_EQ(paints.count > 0, row.repaints);
        // Runs paints that were only queued, so they are not counted for the next row.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(events, 0);

    // Item 0 now shows the latest user colour.
    QImage item = sel.PaintItem(0, velmo::Rect(0, 0, 100, 16), 0);
    EXPECT_EQ(At(item, 10, 8), 0x00010203);
}

TEST_F(ColSelTest, ColorBarWidthIgnoresNonPositiveAndUnchangedWidths) {
    TColSel& sel = Show("SelColor = clRed");
    PaintCounter paints(*sel.Widget());
    const struct {
        velmo::Integer write;
        velmo::Integer read;
        bool repaints;
    } rows[] = {{0, 30, false}, {-5, 30, false}, {30, 30, false}, {40, 40, true}, {40, 40, false}};
    for (const auto& row : rows) {
        paints.count = 0;
        sel.SetColorBarWidth(row.write);
        EXPECT_EQ(sel.ColorBarWidth(), row.read) << row.write;
        EXPECT_EQ(paints.count > 0, row.repaints) << row.write;
        QCoreApplication::processEvents();
        // Checked again after the queue has run: a width that is ignored must not even schedule a
        // paint.
        EXPECT_EQ(paints.count > 0, row.repaints) << row.write << " (deferred)";
    }

    // The wider bar ends at x = 42; the text area starts right after it.
    QImage item = sel.PaintItem(10, velmo::Rect(0, 0, 100, 16), 0);
    EXPECT_EQ(At(item, 42, 8), velmo::clBlack);
    // The bar starts at x = 3, so its right outline is at 3 + 40 - 1 = 42 and 41 is the last
    // filled column.
    EXPECT_EQ(At(item, 41, 8), velmo::clRed);
    EXPECT_EQ(At(item, 43, 8), kWindow);
}

// The worked example: item rectangle (0, 0)-(100, 16), bar 30 wide.
TEST_F(ColSelTest, DrawsBarAndNameAtTheirPlaces) {
    TColSel& sel = Load();
    // Aqua differs from the bar colours, the outline and the highlight, so each pixel shows which
    // part painted it.
    sel.SetColor(velmo::clAqua);
    const struct {
        int index;
        velmo::TOwnerDrawState state;
        TColor bar;
        TColor textBack;
    } rows[] = {
        {10, 0, velmo::clRed, velmo::clAqua},
        {10, velmo::odSelected, velmo::clRed, kHighlight},
        {kBtnFace, 0, 0x00C0C0C0, velmo::clAqua},
        {0, velmo::odSelected, kFirstUserColor, kHighlight},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index * 10 + row.state);
        QImage item = sel.PaintItem(row.index, velmo::Rect(0, 0, 100, 16), row.state);
        ASSERT_EQ(item.size(), QSize(100, 16));
        for (int y = 0; y < 16; ++y) {
            // Columns 0 to 32 hold the margin and the bar. The bar covers x = 3 to 32 and y = 2 to
            // 13, its outline included. The margin keeps the control's colour even in a selected
            // item, because the highlight starts at x = 33.
            for (int x = 0; x < 33; ++x) {
                const bool margin = x < 3 || y < 2 || y > 13;
                const bool outline = x == 3 || x == 32 || y == 2 || y == 13;
                TColor expected = margin ? velmo::clAqua : outline ? velmo::clBlack : row.bar;
                ASSERT_EQ(At(item, x, y), expected) << x << "," << y;
            }
        }

        // The name: exactly what the canvas writes at (36, Y) on the text background.
        TColor color = 0;
        std::string name;
        sel.GetColorEntry(velmo::Integer(row.index), color, name);
        // Drawing the name on a second bitmap with the same font gives the expected pixels without
        // relying on the fonts installed on the machine.
        velmo::TBitmap reference;
        reference.SetSize(100, 16);
        velmo::TCanvas& c = reference.Canvas();
        c.SetFont(sel.Font());
        if (row.state & velmo::odSelected) c.Font().SetColor(velmo::clHighlightText);
        c.Brush().SetColor(row.textBack);
        c.FillRect(velmo::Rect(0, 0, 100, 16));
        // The order matters: the height depends on the font set above, and the background has to
        // be filled before the brush is cleared. The clear brush then lets the text go over that
        // background without a box of its own.
        const int h = c.TextHeight(name);
        c.Brush().SetStyle(velmo::bsClear);
        // Text starts three pixels into the text area, 33 + 3 = 36, and is centred vertically: a
        // height of 13 gives Y = 1.
        c.TextOut(36, (16 - h) / 2, name);
        const QImage& expected = reference.Image();
        // Without this the comparison would also pass if both images had no text at all.
        bool inked = false;
        for (int y = 0; y < 16; ++y) {
            for (int x = 33; x < 100; ++x) {
                ASSERT_EQ(At(item, x, y), At(expected, x, y)) << x << "," << y;
                inked = inked || At(item, x, y) != row.textBack;
            }
        }
        EXPECT_TRUE(inked) << "no text drawn";
    }

    // System colours are resolved when drawn.
    auto table = kSystemColors;
    // Entry 15 is the button face. The selector is not told of the new table, yet its next drawing
    // must use it.
    table[15] = 0x00102030;
    velmo::SetSystemColorTable(table);
    EXPECT_EQ(At(sel.PaintItem(kBtnFace, velmo::Rect(0, 0, 100, 16), 0), 10, 8), 0x00102030);
}

TEST_F(ColSelTest, ClosedControlShowsTheSelectedItem) {
    TColSel& sel = Show("SelColor = clRed");
    QComboBox& q = Qt(sel);
    // Showing the window can give its only control the focus, and the first shots need the
    // unfocused look.
    q.clearFocus();
    const velmo::TRect f = sel.FieldRect();
    ASSERT_EQ(f.Height(), 16);

    QImage shot = q.grab().toImage();
    // Offsets within the field are the same as within an item drawn by PaintItem: 10 is inside the
    // bar, 3 on its outline, 1 in the margin.
    EXPECT_EQ(At(shot, f.Left + 10, f.Top + 8), velmo::clRed);
    EXPECT_EQ(At(shot, f.Left + 3, f.Top + 2), velmo::clBlack);
    EXPECT_EQ(At(shot, f.Left + 1, f.Top + 8), kWindow);

    // With the focus the field is selected: highlighted after the bar, framed.
    QApplication::setActiveWindow(q.window());
    q.setFocus();
    ASSERT_TRUE(q.hasFocus());
    shot = q.grab().toImage();
    EXPECT_EQ(At(shot, f.Left + 10, f.Top + 8), velmo::clRed);
    EXPECT_EQ(At(shot, f.Left + 1, f.Top + 8), kWindow);
    // Close to the right edge, clear of the name, but still inside the focus frame.
    EXPECT_EQ(At(shot, f.Right - 2, f.Top + 8), kHighlight);
    // The focus frame inverts what lies beneath it: 0x00FFFFFE becomes 0x00000001.
    EXPECT_EQ(At(shot, f.Left, f.Top), kWindow ^ 0xFFFFFF);

    // The focus has to go first, or its frame would break the check for a uniformly empty field.
    q.clearFocus();
    sel.SetItemIndex(-1);
    shot = q.grab().toImage();
    for (int y = f.Top; y < f.Bottom; ++y)
        for (int x = f.Left; x < f.Right; ++x) ASSERT_EQ(At(shot, x, y), kWindow) << x << "," << y;
}

TEST_F(ColSelTest, FocusedWithNothingSelectedShowsAnEmptyFramedField) {
    TColSel& sel = Show("SelColor = clRed");
    QComboBox& q = Qt(sel);
    QApplication::setActiveWindow(q.window());
    q.setFocus();
    ASSERT_TRUE(q.hasFocus());
    sel.SetItemIndex(-1);
    const velmo::TRect f = sel.FieldRect();
    const QImage shot = q.grab().toImage();
    // The loops leave out the outermost pixels, where the focus frame is. The rest must be plain
    // window colour: with no item there is no highlight, even with the focus.
    for (int y = f.Top + 1; y < f.Bottom - 1; ++y)
        for (int x = f.Left + 1; x < f.Right - 1; ++x)
            ASSERT_EQ(At(shot, x, y), kWindow) << x << "," << y;
    EXPECT_EQ(At(shot, f.Left, f.Top), kWindow ^ 0xFFFFFF);  // the focus rectangle
}

TEST_F(ColSelTest, KeepsTheFocusItsWindowGivesIt) {
    TColSel& sel = Show();
    QComboBox& q = Qt(sel);
    QApplication::setActiveWindow(q.window());
    // The test never calls setFocus; activating the window and running its events has to be
    // enough.
    QCoreApplication::processEvents();
    EXPECT_TRUE(q.hasFocus());
    EXPECT_TRUE(sel.Focused());
}

// Adds a log of the selector's events to the fixture, so a test can compare which events came, in
// what order, and what a handler could read at that moment.
class ColSelInputTest : public ColSelTest {
protected:
    // Each event with the SelColor and text it saw.
    struct Event {
        std::string what;
        TColor selColor;
        std::string text;
        // Lets EXPECT_EQ compare whole vectors of events; PrintTo below makes a mismatch readable.
        bool operator==(const Event&) const = default;
        friend void PrintTo(const Event& e, std::ostream* os) {
            *os << e.what << "(" << e.selColor << ", " << e.text << ")";
        }
    };
    std::vector<Event> events;

    // The handlers keep a reference to sel and to this fixture, so they are valid only as long as
    // that selector lives. Colour and text are read when the event fires, which reveals an event
    // sent before SelColor was updated.
    TColSel& Watch(TColSel& sel) {
        auto record = [this, &sel](const char* what) {
            return velmo::TNotifyEvent([this, &sel, what](velmo::TObject* sender) {
                EXPECT_EQ(sender, &sel);
                events.push_back({what, sel.SelColor(), sel.Text()});
            });
        };
        sel.OnClick = record("click");
        sel.OnChange = record("change");
        sel.OnEnter = record("enter");
        sel.OnExit = record("exit");
        return sel;
    }
    // What one choice by the user must produce: a click, then a change, both already seeing the
    // new colour and text.
    std::vector<Event> Chosen(TColor color, const std::string& text) {
        return {{"click", color, text}, {"change", color, text}};
    }
};

// Loading clBlack selects WindowText at 25, the last match, so Down leads to 26 and Up to 24. The
// last row makes the same choice as the first through the open list.
TEST_F(ColSelInputTest, KeyboardChoiceUpdatesSelColorBeforeTheEvents) {
    const struct {
        std::vector<Qt::Key> keys;
        int index;
        TColor selColor;
        const char* text;
    } rows[] = {
        {{Qt::Key_Down}, kWindowText + 1, velmo::clCaptionText, "CaptionText"},
        {{Qt::Key_Up}, kWindowText - 1, velmo::clMenuText, "MenuText"},
        {{Qt::Key_Home}, 0, kFirstUserColor, "user defined"},
        {{Qt::Key_F4, Qt::Key_Down, Qt::Key_Return},
         kWindowText + 1,
         velmo::clCaptionText,
         "CaptionText"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row loads a new control, so no row starts from the selection of the one before.
        QComboBox& q = Qt(Watch(Show()));
        QApplication::setActiveWindow(q.window());
        q.setFocus();
        ASSERT_TRUE(q.hasFocus());
        // Drops the enter event that gaining the focus may have recorded.
        events.clear();
        for (Qt::Key key : row.keys) {
            // Worked out anew for each key: once F4 has opened the list, the following keys belong
            // to the view.
            QWidget* target = q.view()->isVisible() ? static_cast<QWidget*>(q.view()) : &q;
            QTest::keyClick(target, key);
        }
        EXPECT_FALSE(q.view()->isVisible());
        EXPECT_EQ(q.currentIndex(), row.index);
        EXPECT_EQ(events, Chosen(row.selColor, row.text));
    }
}

TEST_F(ColSelInputTest, MouseChoiceInTheOpenListKeepsSystemColours) {
    TColSel& sel = Show("SelColor = clBtnFace");
    QComboBox& q = Qt(sel);
    QApplication::setActiveWindow(q.window());
    // The window gave its only control the focus; the click is to bring it.
    q.clearFocus();
    // Watching starts after the focus is gone, so no exit event is recorded.
    Watch(sel);
    // Moves the selection away from BtnFace, so that choosing it below is a real change.
    sel.SetSelColor(velmo::clRed);
    QTest::mouseClick(&q, Qt::LeftButton);
    ASSERT_TRUE(q.view()->isVisible());
    EXPECT_EQ(events, (std::vector<Event>{{"enter", velmo::clRed, "Red"}}));
    events.clear();
    // The list shows eight rows at a time; item 32 has to be scrolled into view before its
    // rectangle can be grabbed or clicked.
    q.view()->scrollTo(q.model()->index(kBtnFace, 0));

    // What the list shows: the item's bar in its colour.
    QWidget* viewport = q.view()->viewport();
    const QRect item = q.view()->visualRect(q.model()->index(kBtnFace, 0));
    EXPECT_EQ(item.height(), 16);
    const QImage list = viewport->grab().toImage();
    EXPECT_EQ(At(list, item.left() + 2, item.top() + 8), kWindow);
    EXPECT_EQ(At(list, item.left() + 3, item.top() + 2), velmo::clBlack);
    EXPECT_EQ(At(list, item.left() + 4, item.top() + 3), 0x00C0C0C0);

    // As a hand does: into the list, onto the item, click.
    QTest::mouseMove(viewport, item.center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, item.center());
    EXPECT_FALSE(q.view()->isVisible());
    // The chosen entry stays selected and SelColor becomes clBtnFace itself, although Silver at 9
    // has the same RGB value and would be the first match.
    EXPECT_EQ(sel.ItemIndex(), kBtnFace);
    EXPECT_EQ(events, Chosen(velmo::clBtnFace, "BtnFace"));

    events.clear();
    // Three changes from code, the last of which leaves entry 0 selected. None may report an
    // event, not even once the queue has run.
    sel.SetItemIndex(3);
    sel.SetSelColor(velmo::clGreen);
    sel.SetSelColor(kUnlisted);
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.empty());

    // Choosing the item that code selected changes nothing and reports nothing.
    QTest::mouseClick(&q, Qt::LeftButton);
    const QPoint first = q.view()->visualRect(q.model()->index(0, 0)).center();
    QTest::mouseMove(viewport, first);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
    EXPECT_FALSE(q.view()->isVisible());
    EXPECT_EQ(sel.ItemIndex(), 0);
    EXPECT_TRUE(events.empty());
}

}  // namespace
