// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/buttons.h>
#include <velmo/forms.h>
#include <velmo/hostcontrol.h>
#include <velmo/layout.h>
#include <velmo/stdctrls.h>

#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"

namespace {

// A layout root with handlers that count what they are called for.
class TStdRoot : public velmo::THostControl {
    // Declares the StaticClass that is defined below the class.
    VELMO_DECLARE_CLASS()
public:
    explicit TStdRoot(velmo::TComponent* owner) : THostControl(owner) {}
    void Changed(velmo::TObject*) { ++changes; }
    void Clicked(velmo::TObject*) { ++clicks; }
    int changes = 0;
    int clicks = 0;
};

// The class description is built on the first call and then shared. It names the parent class, the
// way to construct an object, and the two methods under the names that a layout uses in lines such
// as "OnChange = Changed".
const velmo::TClassInfo& TStdRoot::StaticClass() {
    static const velmo::TClassInfo info("TStdRoot", &velmo::THostControl::StaticClass(),
                                        &velmo::Construct<TStdRoot>, {},
                                        {velmo::PublishedMethod("Changed", &TStdRoot::Changed),
                                         velmo::PublishedMethod("Clicked", &TStdRoot::Clicked)});
    return info;
}

}  // namespace

// The layout test creates its root from the text "object Root: TStdRoot", so the class has to be
// known by name.
VELMO_REGISTER_CLASS(TStdRoot)

namespace {

// The cast is unchecked and relies on a TScrollBar's widget being a QScrollBar.
QScrollBar* BarWidget(velmo::TScrollBar* bar) {
    return static_cast<QScrollBar*>(bar->Widget());
}

// Gives each test a shown, active window to put controls on. Handlers attached by MakeBar and
// MakeRadio write into seen_ and clicked_, so a test can compare which events came, how many and
// in what order.
class StdCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<velmo::THostControl>(nullptr);
        host_->SetBounds(0, 0, 420, 300);
        host_->Widget()->show();
        host_->Widget()->activateWindow();
        // Without an active window there is no focus widget, and the tests of keys and focus would
        // have nothing to work on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_->Widget()));
    }

    // The owner is host_ whatever the parent is, so a control may sit in a box or in another
    // window and still belong to host_. The bounds are relative to the parent.
    template <class T>
    T* Make(velmo::TWinControl* parent, int left, int top, int width, int height) {
        auto* c = new T(host_.get());
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        return c;
    }

    // A bar whose small and large steps differ, with its OnChange recording
    // the position the handler reads.
    velmo::TScrollBar* MakeBar(int max, int small, int large) {
        auto* bar = Make<velmo::TScrollBar>(host_.get(), 10, 10, 281, 14);
        bar->SetMax(max);
        bar->SetSmallChange(small);
        bar->SetLargeChange(large);
        // Attached after the setters, so seen_ starts out empty. The position is read inside the
        // handler, which shows that it has already been updated when the event comes.
        bar->OnChange = velmo::TNotifyEvent([this, bar](velmo::TObject* sender) {
            EXPECT_EQ(sender, bar);
            seen_.push_back(bar->Position());
        });
        return bar;
    }

    // Logs the button itself on a click, so clicked_ shows both the order of clicks and any click
    // that came twice.
    velmo::TRadioButton* MakeRadio(velmo::TWinControl* parent, int top, const char* caption) {
        auto* r = Make<velmo::TRadioButton>(parent, 8, top, 100, 17);
        r->SetCaption(caption);
        r->OnClick = velmo::TNotifyEvent([this, r](velmo::TObject*) { clicked_.push_back(r); });
        return r;
    }

    // Null when no widget of the application has the focus.
    static QWidget* Focus() { return QApplication::focusWidget(); }

    std::unique_ptr<velmo::THostControl> host_;
    std::vector<int> seen_;
    std::vector<velmo::TRadioButton*> clicked_;
};

// --- scroll bar --------------------------------------------------------------

TEST_F(StdCtrlsTest, ScrollBarKeysStepJumpAndStopAtTheEnds) {
    // The bar runs from 0 to 10 with steps of 2 and 3, so the two step sizes cannot be confused:
    // from 5, Right gives 7 and PageDown 8. Steps past an end are cut short, as with Left from 1,
    // which gives 0, and PageDown from 9, which gives 10.
    struct Row {
        Qt::Key key;
        int from;
        int to;
    };
    const Row rows[] = {
        {Qt::Key_Right, 5, 7},     {Qt::Key_Down, 5, 7},     {Qt::Key_Left, 5, 3},
        {Qt::Key_Up, 5, 3},        {Qt::Key_PageDown, 5, 8}, {Qt::Key_PageUp, 5, 2},
        {Qt::Key_Home, 5, 0},      {Qt::Key_End, 5, 10},     {Qt::Key_Left, 1, 0},
        {Qt::Key_PageDown, 9, 10}, {Qt::Key_Right, 10, 10},  {Qt::Key_Home, 0, 0},
    };
    velmo::TScrollBar* bar = MakeBar(10, 2, 3);
    bar->SetFocus();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "key " << std::hex << r.key << std::dec << " from " << r.from);
        bar->SetPosition(r.from);
        // Clears whatever placing the bar may have left, so that only the key's own events are
        // compared.
        seen_.clear();
        QTest::keyClick(bar->Widget(), r.key);
        EXPECT_EQ(bar->Position(), r.to);
        // A key that moves the bar raises one event with the final position, and a key at the end
        // of the range raises none.
        EXPECT_EQ(seen_, r.to == r.from ? std::vector<int>{} : std::vector<int>{r.to});
    }
}

TEST_F(StdCtrlsTest, ScrollBarArrowButtonsAndTrackClicks) {
    struct Row {
        QStyle::SubControl part;
        int from;
        int to;
    };
    // The same steps as with the keys: 2 for the arrow buttons and 3 for the track beside the
    // thumb. The last two rows press an arrow at the end it points to.
    const Row rows[] = {
        {QStyle::SC_ScrollBarAddLine, 5, 7}, {QStyle::SC_ScrollBarSubLine, 5, 3},
        {QStyle::SC_ScrollBarAddPage, 5, 8}, {QStyle::SC_ScrollBarSubPage, 5, 2},
        {QStyle::SC_ScrollBarSubLine, 0, 0}, {QStyle::SC_ScrollBarAddLine, 10, 10},
    };
    velmo::TScrollBar* bar = MakeBar(10, 2, 3);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "part " << r.part << " from " << r.from);
        bar->SetPosition(r.from);
        seen_.clear();
        // Measured anew for each row, since the track areas change with the thumb's position.
        QRect area = cltest::ScrollBarPart(BarWidget(bar), r.part);
        ASSERT_FALSE(area.isEmpty());
        QTest::mouseClick(bar->Widget(), Qt::LeftButton, {}, area.center());
        EXPECT_EQ(bar->Position(), r.to);
        EXPECT_EQ(seen_, r.to == r.from ? std::vector<int>{} : std::vector<int>{r.to});
    }
}

TEST_F(StdCtrlsTest, ScrollBarThumbDragReportsEveryNewPosition) {
    // The bar is 281 pixels long for 1000 positions, so a pixel is worth more than 3.5 positions
    // and a move of 3 pixels more than 10. Each of the ten moves therefore has to give a new
    // position.
    velmo::TScrollBar* bar = MakeBar(1000, 1, 1);
    bar->SetPosition(100);
    QWidget* w = bar->Widget();
    QPoint at = cltest::ScrollBarPart(BarWidget(bar), QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    for (int step = 0; step < 10; ++step) {
        at += QPoint(3, 0);
        QTest::mouseMove(w, at);
    }
    QTest::mouseMove(w, at);  // no movement
    // Copied before the release, so that an extra event raised by letting go would show as a
    // difference.
    const std::vector<int> dragged = seen_;
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);

    // Ten moves gave ten events, so the eleventh, which stays on the spot, added none.
    ASSERT_EQ(dragged.size(), 10u);
    for (std::size_t i = 1; i < dragged.size(); ++i) EXPECT_GT(dragged[i], dragged[i - 1]);
    EXPECT_GT(dragged.front(), 100);
    EXPECT_EQ(seen_, dragged) << "the release changed nothing";
    EXPECT_EQ(bar->Position(), dragged.back());
}

TEST_F(StdCtrlsTest, ScrollBarWritesFromCodeAreLimitedAndSilent) {
    struct Row {
        const char* write;
        int value;
        int min, max, position;
    };
    // The rows build on one another. Max 30 pulls the position down from 100 to 30. Min 40 lies
    // above that Max and lifts both Max and the position to 40. Max 20 lies below that Min and
    // takes both down to 20. Widening the range afterwards leaves the position at 20.
    const Row rows[] = {
        {"Position", 50, 0, 100, 50},  {"Position", 150, 0, 100, 100}, {"Max", 30, 0, 30, 30},
        {"Min", 40, 40, 40, 40},       {"Max", 20, 20, 20, 20},        {"Max", 300, 20, 300, 20},
        {"Position", -5, 20, 300, 20}, {"Min", -10, -10, 300, 20},
    };
    velmo::TScrollBar* bar = MakeBar(100, 1, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.write << " := " << r.value);
        std::string what = r.write;
        if (what == "Position") bar->SetPosition(r.value);
        if (what == "Min") bar->SetMin(r.value);
        if (what == "Max") bar->SetMax(r.value);
        EXPECT_EQ(bar->Min(), r.min);
        EXPECT_EQ(bar->Max(), r.max);
        EXPECT_EQ(bar->Position(), r.position);
        // The Qt widget keeps its own copy of the three numbers, which must follow every write.
        EXPECT_EQ(BarWidget(bar)->minimum(), r.min);
        EXPECT_EQ(BarWidget(bar)->maximum(), r.max);
        EXPECT_EQ(BarWidget(bar)->value(), r.position);
    }
    // No write from code raises OnChange, not even one that moved the position by changing a
    // limit.
    EXPECT_TRUE(seen_.empty());
}

TEST_F(StdCtrlsTest, ErrorInOnChangeIsReportedAndTheBarGoesOn) {
    std::vector<std::string> reported;
    // An exception from a handler must reach this function instead of leaving the event loop.
    velmo::SetExceptionReporter(
        [&](std::exception_ptr e) { reported.push_back(velmo::ExceptionMessage(e)); });
    velmo::TScrollBar* bar = MakeBar(10, 1, 1);
    // Replaces the recording handler that MakeBar attached.
    bar->OnChange =
        velmo::TNotifyEvent([](velmo::TObject*) { throw velmo::EInvalidOperation("boom"); });
    bar->SetFocus();
    QTest::keyClick(bar->Widget(), Qt::Key_Right);
    QTest::keyClick(bar->Widget(), Qt::Key_Right);
    // The reporter refers to the local list, so it has to be taken out before the test ends.
    velmo::SetExceptionReporter({});
    EXPECT_EQ(reported, (std::vector<std::string>{"boom", "boom"}));
    // The position moved by one with each key although the handler threw both times: 0, 1, 2.
    EXPECT_EQ(bar->Position(), 2);
}

// --- focus -------------------------------------------------------------------

TEST(StdCtrlsFocus, AClickOnAPlainParentLeavesTheFocusWhereItIs) {
    cltest::FixedSystemColors colors;
    velmo::TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    // Parents everything to the form. The radio button is set up by hand below because it belongs
    // inside the group box.
    auto make = [&form]<class T>(T* c, int left, int top, int width, int height) {
        c->SetParent(&form);
        c->SetBounds(left, top, width, height);
        return c;
    };
    auto* bar = make(new velmo::TScrollBar(&form), 10, 10, 200, 16);
    auto* box = make(new velmo::TGroupBox(&form), 10, 40, 150, 100);
    auto* stopBox = make(new velmo::TGroupBox(&form), 10, 150, 150, 100);
    // Being a tab stop lets Tab reach the box, but a click on it must still leave the focus alone.
    stopBox->SetTabStop(true);
    auto* host = make(new velmo::THostControl(&form), 200, 40, 150, 100);
    auto* radio = new velmo::TRadioButton(&form);
    radio->SetParent(box);
    radio->SetBounds(8, 20, 100, 17);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    bar->SetFocus();
    ASSERT_TRUE(bar->Focused());

    // The points lie on the bare surface of each parent. In the group box, (130, 80) misses the
    // radio button, which covers x from 8 to 107 and y from 20 to 36.
    const struct {
        const char* name;
        QWidget* widget;
        QPoint at;
    } rows[] = {
        {"form", form.Widget(), QPoint(380, 280)},
        {"group box", box->Widget(), QPoint(130, 80)},
        {"group box that is a tab stop", stopBox->Widget(), QPoint(130, 80)},
        {"host", host->Widget(), QPoint(50, 50)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTest::mouseClick(row.widget, Qt::LeftButton, {}, row.at);
        EXPECT_TRUE(bar->Focused())
            << "focus on "
            << (QApplication::focusWidget() != nullptr ? typeid(*QApplication::focusWidget()).name()
                                                       : "nothing");
    }
    // A control that takes the focus still takes it from a click.
    QTest::mouseClick(radio->Widget(), Qt::LeftButton, {}, QPoint(4, 8));
    // This also shows that clicks do arrive, so the rows above did not pass merely because nothing
    // was clicked.
    EXPECT_TRUE(radio->Focused());
}

// --- parents -----------------------------------------------------------------

TEST_F(StdCtrlsTest, AParentChainThatWouldCloseOnItselfIsRefused) {
    // outer holds middle holds inner; each row tries to put outer below itself.
    auto* outer = Make<velmo::TGroupBox>(host_.get(), 10, 10, 300, 200);
    auto* middle = Make<velmo::TGroupBox>(outer, 10, 20, 200, 150);
    auto* inner = Make<velmo::TGroupBox>(middle, 10, 20, 100, 100);
    // The three depths matter because a check of the direct parent alone would miss the
    // grandchild.
    const struct {
        const char* name;
        velmo::TWinControl* newParent;
    } rows[] = {{"itself", outer}, {"its child", middle}, {"its grandchild", inner}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The refusal must come before anything is changed: the lines below find all parents, the
        // Qt parent and the host's count as they were.
        EXPECT_THROW(outer->SetParent(row.newParent), velmo::EInvalidOperation);
        EXPECT_EQ(outer->Parent(), host_.get());
        EXPECT_EQ(middle->Parent(), outer);
        EXPECT_EQ(inner->Parent(), middle);
        EXPECT_EQ(outer->Widget()->parentWidget(), host_->Widget());
        EXPECT_EQ(host_->ControlCount(), 1);
    }
    // Moving a control below a sibling of its own is no cycle.
    auto* sibling = Make<velmo::TGroupBox>(host_.get(), 10, 220, 100, 50);
    // The sibling shares outer's parent but is not inside outer, so the chain still ends at the
    // host.
    outer->SetParent(sibling);
    EXPECT_EQ(outer->Widget()->parentWidget(), sibling->Widget());
}

// --- tab order ---------------------------------------------------------------

// Bars placed, moved in tab order, moved between two windows, taken off and
// put back, and deleted: after each step every control's TabOrder is its
// place in a list kept aside, and Qt's focus chain holds each window's bars
// in that order.
TEST_F(StdCtrlsTest, TabOrderAgreesWithAListKeptAsideAfterManyChanges) {
    velmo::THostControl other(nullptr);
    other.SetBounds(0, 0, 200, 100);
    std::vector<velmo::TWinControl*> parents{host_.get(), &other};
    // The expected state: for each window, its bars in tab order. Every step changes the real
    // controls and this list alike, and check compares them.
    std::vector<std::vector<velmo::TScrollBar*>> lists(parents.size());
    std::uint32_t seed = 2024;
    // A small generator with a fixed seed, so each run makes the same moves. Its arithmetic wraps
    // at 32 bits. The low 8 bits are dropped because they repeat quickly: the lowest one simply
    // alternates. bound must not be zero.
    auto next = [&](std::size_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    // A new bar goes last in its window's order.
    auto place = [&](std::size_t p) {
        auto* bar = Make<velmo::TScrollBar>(parents[p], 0, 0, 40, 14);
        lists[p].push_back(bar);
    };
    // The window's bars as Qt's focus chain, a ring, takes them from the first.
    auto chain = [&](std::size_t p) {
        // An empty window has no bar to start from. Otherwise the walk goes round the ring once,
        // and widgets that are not in the list, such as the window itself, are passed over.
        std::vector<velmo::TScrollBar*> out;
        if (lists[p].empty()) return out;
        QWidget* start = lists[p].front()->Widget();
        QWidget* w = start;
        do {
            for (velmo::TScrollBar* bar : lists[p])
                if (bar->Widget() == w) out.push_back(bar);
            w = w->nextInFocusChain();
        } while (w != start);
        return out;
    };
    // Compares the count, each TabOrder and the focus chain of both windows, so a change in one
    // that disturbs the other is noticed.
    auto check = [&](int step) {
        for (std::size_t p = 0; p < parents.size(); ++p) {
            ASSERT_EQ(parents[p]->ControlCount(), static_cast<int>(lists[p].size()));
            for (std::size_t i = 0; i < lists[p].size(); ++i)
                ASSERT_EQ(lists[p][i]->TabOrder(), static_cast<int>(i))
                    << "window " << p << ", step " << step;
            ASSERT_EQ(chain(p), lists[p]) << "window " << p << ", step " << step;
        }
    };
    for (int i = 0; i < 8; ++i) place(i % 2);
    check(0);
    for (int step = 1; step <= 400; ++step) {
        const std::size_t p = next(parents.size());
        // An empty window offers nothing to move, and next(0) would divide by zero, so this step
        // just adds a bar.
        if (lists[p].empty()) {
            place(p);
            continue;
        }
        const std::size_t i = next(lists[p].size());
        velmo::TScrollBar* bar = lists[p][i];
        switch (next(4)) {
            case 0: {  // anywhere in its window's order; outside it, last
                // Gives -1 to size + 1, so orders outside the valid range are tried on both sides.
                // With four bars that is -1 to 5.
                const int order = static_cast<int>(next(lists[p].size() + 3)) - 1;
                bar->SetTabOrder(order);
                lists[p].erase(lists[p].begin() + static_cast<std::ptrdiff_t>(i));
                // The bar has already been taken out of the list here. Of four bars three are
                // left, so 0 to 3 are real places, 3 being the end, while -1, 4 and 5 put the bar
                // last.
                const auto at = order < 0 || order > static_cast<int>(lists[p].size())
                                    ? lists[p].end()
                                    : lists[p].begin() + order;
                lists[p].insert(at, bar);
                break;
            }
            case 1:  // into the other window, last
                // 1 - p is the other window, which works because there are exactly two.
                bar->SetParent(parents[1 - p]);
                lists[p].erase(lists[p].begin() + static_cast<std::ptrdiff_t>(i));
                lists[1 - p].push_back(bar);
                break;
            case 2:  // off any parent, and back last
                bar->SetParent(nullptr);
                EXPECT_EQ(bar->TabOrder(), -1);
                // Without a parent there is no order to take a place in, so the write has no
                // effect and the value stays at -1.
                bar->SetTabOrder(0);
                EXPECT_EQ(bar->TabOrder(), -1);
                bar->SetParent(parents[p]);
                lists[p].erase(lists[p].begin() + static_cast<std::ptrdiff_t>(i));
                lists[p].push_back(bar);
                break;
            case 3:
                // The list entry is erased by its index, so the dangling pointer is not used. A
                // new bar, perhaps in the other window, keeps the total from shrinking.
                delete bar;
                lists[p].erase(lists[p].begin() + static_cast<std::ptrdiff_t>(i));
                place(next(parents.size()));
                break;
        }
        check(step);
    }
}

// A parent that goes with the focus on a control inside it: the focus
// moves out once, to the next control, and the controls going with the
// parent hear nothing, neither each other's focus nor their own leaving.
TEST_F(StdCtrlsTest, AParentGoingAwayMovesTheFocusOutOnceAndItsControlsHearNothing) {
    std::vector<std::string> heard;
    // The handlers write into the local list, so the bars have to be gone before it is. Resetting
    // host_ at the end of the test takes care of that.
    auto make = [&](velmo::TWinControl* parent, const char* name) {
        auto* bar = Make<velmo::TScrollBar>(parent, 10, 20, 100, 14);
        bar->SetName(name);
        bar->OnEnter = velmo::TNotifyEvent([&heard, name](velmo::TObject* sender) {
            heard.push_back(std::string(name) + " enter " + sender->ClassName());
        });
        bar->OnExit = velmo::TNotifyEvent([&heard, name](velmo::TObject* sender) {
            heard.push_back(std::string(name) + " exit " + sender->ClassName());
        });
        return bar;
    };
    velmo::TScrollBar* outside = make(host_.get(), "Outside");
    auto* box = Make<velmo::TGroupBox>(host_.get(), 10, 60, 200, 120);
    make(box, "First");
    velmo::TScrollBar* focused = make(box, "Focused");
    make(box, "Last");
    focused->SetFocus();
    ASSERT_TRUE(focused->Focused());
    // Drops what focusing the bar itself logged.
    heard.clear();
    delete box;
    // One entry means that neither First nor Last got the focus on the way out, and that Focused
    // heard no exit of its own.
    EXPECT_EQ(heard, std::vector<std::string>{"Outside enter TScrollBar"});
    EXPECT_TRUE(outside->Focused());
    EXPECT_EQ(host_->ControlCount(), 1);
    // So too when the window itself goes.
    host_.reset();
    // Outside had the focus when its window went, yet the log is unchanged: it hears no exit
    // either.
    EXPECT_EQ(heard, std::vector<std::string>{"Outside enter TScrollBar"});
}

// --- radio buttons -----------------------------------------------------------

class RadioTest : public StdCtrlsTest {
protected:
    // Two groups that differ only by parent: A, B and C in the box, D and E directly on the host.
    // The base SetUp must run first because it creates the host.
    void SetUp() override {
        StdCtrlsTest::SetUp();
        box_ = Make<velmo::TGroupBox>(host_.get(), 10, 40, 150, 100);
        box_->SetCaption("Group");
        a_ = MakeRadio(box_, 20, "A");
        b_ = MakeRadio(box_, 40, "B");
        c_ = MakeRadio(box_, 60, "C");
        d_ = MakeRadio(host_.get(), 150, "D");
        e_ = MakeRadio(host_.get(), 170, "E");
    }

    // "S" for a Tab stop, "c" for click focus only; upper case when checked.
    static std::string State(const std::vector<velmo::TRadioButton*>& group) {
        // With nothing checked, a, b and c read "scc": a is the stop. With b checked they read
        // "cSc". The letters follow the order in which the caller lists the buttons.
        std::string s;
        for (velmo::TRadioButton* r : group) {
            bool stop = r->Widget()->focusPolicy() == Qt::StrongFocus;
            // The Qt button has a checked state of its own, which must match the control's
            // wherever a state is read.
            EXPECT_EQ(static_cast<QRadioButton*>(r->Widget())->isChecked(), r->Checked());
            char ch = stop ? 's' : 'c';
            s += r->Checked() ? char(ch - 'a' + 'A') : ch;
        }
        return s;
    }
    std::string BoxState() const { return State({a_, b_, c_}); }
    std::string HostState() const { return State({d_, e_}); }

    velmo::TGroupBox* box_ = nullptr;
    velmo::TRadioButton *a_ = nullptr, *b_ = nullptr, *c_ = nullptr, *d_ = nullptr, *e_ = nullptr;
};

// The rows build on one another. Checking e leaves the box as it was, and checking c takes the
// mark and the stop from b. Unchecking c leaves nothing checked, so the stop returns to a.
TEST_F(RadioTest, CheckingFromCodeExcludesWithinTheParentOnlyAndMovesTheTabStop) {
    EXPECT_EQ(BoxState(), "scc") << "nothing checked: the first button is the stop";
    EXPECT_EQ(HostState(), "sc");
    struct Row {
        velmo::TRadioButton* button;
        bool checked;
        const char* box;
        const char* host;
    };
    const Row rows[] = {
        {b_, true, "cSc", "sc"}, {e_, true, "cSc", "cS"},  {c_, true, "ccS", "cS"},
        {c_, true, "ccS", "cS"}, {c_, false, "scc", "cS"}, {a_, true, "Scc", "cS"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button->Caption() + (r.checked ? " := True" : " := False"));
        r.button->SetChecked(r.checked);
        EXPECT_EQ(BoxState(), r.box);
        EXPECT_EQ(HostState(), r.host);
    }
    // A checked button moved into the group wins there; the group it left
    // falls back to its first button.
    e_->SetParent(box_);
    // Both a and e were checked before the move. The newcomer keeps its mark and a loses it.
    EXPECT_EQ(State({a_, b_, c_, e_}), "cccS");
    EXPECT_EQ(State({d_}), "s");
    // None of these changes from code raised a click.
    EXPECT_TRUE(clicked_.empty());
    // The box only holds the group and takes no focus itself.
    EXPECT_EQ(box_->Widget()->focusPolicy(), Qt::NoFocus);
}

TEST_F(RadioTest, WithNothingCheckedTheFirstInTabOrderIsTheStop) {
    c_->SetTabOrder(0);
    // The order is now c, a, b, and the stop has moved to c although a was created first.
    EXPECT_EQ(State({c_, a_, b_}), "scc");
    b_->SetChecked(true);
    a_->SetTabOrder(0);
    // A checked button outranks the order: a is now first, but b stays the stop.
    EXPECT_EQ(State({a_, c_, b_}), "ccS");
}

TEST_F(RadioTest, ClickAndSpaceCheckAndFireOnlyForANewlyCheckedButton) {
    b_->SetChecked(true);
    QTest::mouseClick(b_->Widget(), Qt::LeftButton, {}, b_->Widget()->rect().center());
    EXPECT_TRUE(clicked_.empty()) << "clicking the checked button raises nothing";
    EXPECT_EQ(BoxState(), "cSc");

    // The button is 100 pixels wide, so this point is inside it, and the whole area has to react,
    // not just the circle and the text.
    QTest::mouseClick(a_->Widget(), Qt::LeftButton, {}, QPoint(90, 8));  // right of the text
    EXPECT_EQ(clicked_, std::vector<velmo::TRadioButton*>{a_});
    EXPECT_EQ(BoxState(), "Scc");

    c_->SetFocus();
    QTest::keyClick(c_->Widget(), Qt::Key_Space);
    QTest::keyClick(c_->Widget(), Qt::Key_Space);
    // c is listed once for two presses of Space, since the second found it already checked.
    EXPECT_EQ(clicked_, (std::vector<velmo::TRadioButton*>{a_, c_}));
    EXPECT_EQ(BoxState(), "ccS");
}

TEST_F(RadioTest, ArrowKeysMoveAndCheckWithinTheGroupInTabOrder) {
    // Tab order c, a, b: the arrows follow it, not the creation order.
    c_->SetTabOrder(0);
    b_->SetChecked(true);
    b_->SetFocus();
    struct Row {
        Qt::Key key;
        velmo::TRadioButton* to;
    };
    // With the order c, a, b and the start at b, Down wraps round to c and Right goes on to a. Up
    // goes back to c, and Left wraps round to b.
    const Row rows[] = {
        {Qt::Key_Down, c_}, {Qt::Key_Right, a_}, {Qt::Key_Up, c_}, {Qt::Key_Left, b_}};
    for (const Row& r : rows) {
        velmo::TRadioButton* target = r.to;
        SCOPED_TRACE(testing::Message()
                     << "key " << std::hex << r.key << " to " << target->Caption());
        clicked_.clear();
        // Sent to whatever has the focus now, so each row starts from the button the last one
        // reached.
        QTest::keyClick(Focus(), r.key);
        EXPECT_EQ(Focus(), target->Widget());
        EXPECT_TRUE(target->Checked());
        // An arrow key raises one click, for the button it arrives at, and none for the one that
        // loses its mark.
        EXPECT_EQ(clicked_, std::vector<velmo::TRadioButton*>{target});
    }
    EXPECT_TRUE(d_->Checked() == false && e_->Checked() == false) << "the other group stays";

    a_->SetEnabled(false);  // skipped: from b, Left goes round to c
    clicked_.clear();
    QTest::keyClick(Focus(), Qt::Key_Left);
    EXPECT_EQ(Focus(), c_->Widget());
    EXPECT_EQ(clicked_, std::vector<velmo::TRadioButton*>{c_});
}

TEST_F(RadioTest, TabVisitsEachGroupOnceAtItsCheckedButton) {
    // Tab order on the host: bar, box, button, d/e (a group on the host), bar2.
    auto* bar = Make<velmo::TScrollBar>(host_.get(), 200, 10, 100, 14);
    auto* btn = Make<velmo::TBitBtn>(host_.get(), 200, 40, 75, 25);
    auto* bar2 = Make<velmo::TScrollBar>(host_.get(), 200, 80, 100, 14);
    bar->SetTabOrder(0);
    box_->SetTabOrder(1);
    btn->SetTabOrder(2);
    b_->SetChecked(true);

    // Starts at the bar and presses Tab five times. With five stops in the window the sixth entry
    // must be the bar again, which shows that the ring closes.
    auto sequence = [&] {
        bar->SetFocus();
        std::vector<QWidget*> seen{Focus()};
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(Focus(), Qt::Key_Tab);
            seen.push_back(Focus());
        }
        return seen;
    };
    // b stands for the box because it is checked. Nothing on the host is checked, so d, the first
    // in order, stands for that group.
    EXPECT_EQ(sequence(), (std::vector<QWidget*>{bar->Widget(), b_->Widget(), btn->Widget(),
                                                 d_->Widget(), bar2->Widget(), bar->Widget()}));
    c_->SetChecked(true);
    e_->SetChecked(true);
    // The same places in the order, but the stops have moved to the newly checked c and e.
    EXPECT_EQ(sequence(), (std::vector<QWidget*>{bar->Widget(), c_->Widget(), btn->Widget(),
                                                 e_->Widget(), bar2->Widget(), bar->Widget()}));
    EXPECT_TRUE(clicked_.empty()) << "Tab only moves the focus";
}

// --- layouts -----------------------------------------------------------------

TEST(StdCtrlsLayout, RoundTripBindsEventsAfterValuesAndRunsNoHandler) {
    // The text must be exactly what WriteLayout produces, since the two are compared as whole
    // strings, down to the order of the properties. Max stands before Position because a position
    // is limited by the Max in force when it is set. RBThree and RBFour have tab orders opposite
    // to their order in the text.
    const std::string text =
        "object Root: TStdRoot\n"
        "  Left = 0\n"
        "  Top = 0\n"
        "  Width = 300\n"
        "  Height = 200\n"
        "  Color = clBtnFace\n"
        "  object Bar: TScrollBar\n"
        "    Left = 8\n"
        "    Top = 8\n"
        "    Width = 200\n"
        "    Height = 14\n"
        "    Max = 1000\n"
        "    Position = 750\n"
        "    TabOrder = 0\n"
        "    OnChange = Changed\n"
        "  end\n"
        "  object Box: TGroupBox\n"
        "    Left = 8\n"
        "    Top = 30\n"
        "    Width = 120\n"
        "    Height = 80\n"
        "    Caption = 'Frame Style'\n"
        "    TabOrder = 1\n"
        "    object RBOne: TRadioButton\n"
        "      Left = 8\n"
        "      Top = 24\n"
        "      Width = 100\n"
        "      Height = 17\n"
        "      Caption = 'One'\n"
        "      TabOrder = 0\n"
        "      OnClick = Clicked\n"
        "    end\n"
        "    object RBTwo: TRadioButton\n"
        "      Left = 8\n"
        "      Top = 40\n"
        "      Width = 100\n"
        "      Height = 17\n"
        "      Caption = 'Two'\n"
        "      Checked = True\n"
        "      TabStop = True\n"
        "      TabOrder = 1\n"
        "      OnClick = Clicked\n"
        "    end\n"
        "  end\n"
        "  object Other: TGroupBox\n"
        "    Left = 130\n"
        "    Top = 30\n"
        "    Width = 110\n"
        "    Height = 80\n"
        "    TabOrder = 2\n"
        "    object RBThree: TRadioButton\n"
        "      Left = 8\n"
        "      Top = 24\n"
        "      Width = 90\n"
        "      Height = 17\n"
        "      TabOrder = 1\n"
        "    end\n"
        "    object RBFour: TRadioButton\n"
        "      Left = 8\n"
        "      Top = 40\n"
        "      Width = 90\n"
        "      Height = 17\n"
        "      TabOrder = 0\n"
        "    end\n"
        "  end\n"
        "  object Vertical: TScrollBar\n"
        "    Left = 250\n"
        "    Top = 8\n"
        "    Width = 14\n"
        "    Height = 100\n"
        "    Enabled = False\n"
        "    Kind = sbVertical\n"
        "    LargeChange = 10\n"
        "    Min = -5\n"
        "    Max = 5\n"
        "    SmallChange = 2\n"
        "    TabOrder = 3\n"
        "    TabStop = False\n"
        "  end\n"
        "end\n";
    // The root is read without an owner, so the unique_ptr must free it. The cast holds because
    // the text names TStdRoot.
    std::unique_ptr<TStdRoot> root(static_cast<TStdRoot*>(velmo::ReadComponent(text, nullptr)));
    EXPECT_EQ(velmo::WriteLayout(*root), text);
    // Reading set a position of 750 and checked RBTwo, and neither may call the handlers that the
    // layout names.
    EXPECT_EQ(root->changes + root->clicks, 0);

    auto find = [&](const char* name) {
        return static_cast<velmo::TWinControl*>(root->FindComponent(name));
    };
    auto* bar = static_cast<velmo::TScrollBar*>(find("Bar"));
    auto* one = static_cast<velmo::TRadioButton*>(find("RBOne"));
    auto* two = static_cast<velmo::TRadioButton*>(find("RBTwo"));
    auto* vertical = static_cast<velmo::TScrollBar*>(find("Vertical"));
    EXPECT_EQ(BarWidget(bar)->value(), 750);
    EXPECT_EQ(BarWidget(vertical)->orientation(), Qt::Vertical);
    EXPECT_EQ(BarWidget(vertical)->minimum(), -5);
    // The text gives Vertical no Position, so it stays at 0, which lies within -5 to 5.
    EXPECT_EQ(BarWidget(vertical)->value(), 0);
    EXPECT_EQ(static_cast<QRadioButton*>(two->Widget())->text(), "Two");
    // The checked button is the group's stop, and its unchecked neighbour takes the focus by click
    // only.
    EXPECT_EQ(two->Widget()->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(one->Widget()->focusPolicy(), Qt::ClickFocus);
    // Nothing checked: the stop is the first in tab order, known only at the end.
    EXPECT_EQ(find("RBFour")->Widget()->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(find("RBThree")->Widget()->focusPolicy(), Qt::ClickFocus);

    // Now real input has to reach the handlers bound from the text. The key moves the bar from 750
    // to 751, and the click on RBOne also unchecks RBTwo without a second click event.
    QTest::keyClick(bar->Widget(), Qt::Key_Right);
    QTest::mouseClick(one->Widget(), Qt::LeftButton, {}, one->Widget()->rect().center());
    EXPECT_EQ(root->changes, 1);
    EXPECT_EQ(root->clicks, 1);
    EXPECT_EQ(bar->Position(), 751);
    EXPECT_FALSE(two->Checked());
}

TEST(StdCtrlsLayout, ControlsTakeTheirParentsFont) {
    velmo::THostControl host(nullptr);
    host.Font().SetName("Arial");
    host.Font().SetHeight(-13);
    auto* box = new velmo::TGroupBox(&host);
    box->SetParent(&host);
    auto* radio = new velmo::TRadioButton(&host);
    radio->SetParent(box);
    // A style of its own ends the box's use of the host's font, but the radio button goes on
    // following the box. It was placed before this change, so the change has to travel down to it.
    // A height of -13 means 13 pixels.
    box->Font().SetStyle(velmo::StyleBit(velmo::fsBold));
    EXPECT_TRUE(radio->ParentFont());
    EXPECT_FALSE(box->ParentFont());
    EXPECT_EQ(radio->Widget()->font().pixelSize(), 13);
    EXPECT_TRUE(radio->Widget()->font().bold());
}

// Each change of font or colour, and each change back, reaches the widget.
TEST(StdCtrlsLayout, EveryFontChangeReachesTheWidget) {
    velmo::THostControl host(nullptr);
    auto* radio = new velmo::TRadioButton(&host);
    radio->SetParent(&host);
    velmo::TFont& f = radio->Font();
    f.SetName("Arial");
    struct Step {
        int height;
        velmo::TColor color;
    };
    // From step to step one of the two values changes, and the last step returns to the first
    // pair. A widget that skipped an update because a font looked familiar would show here.
    for (Step s : {Step{-13, velmo::clRed}, Step{-20, velmo::clRed}, Step{-20, velmo::clBlack},
                   Step{-13, velmo::clBlack}, Step{-13, velmo::clRed}}) {
        SCOPED_TRACE(std::to_string(s.height) + " " + std::to_string(s.color));
        f.SetHeight(s.height);
        f.SetColor(s.color);
        const QWidget& w = *radio->Widget();
        EXPECT_EQ(w.font().pixelSize(), -s.height);
        // All three roles are checked because a widget's text may be drawn in any of them.
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            EXPECT_EQ(w.palette().color(role), velmo::ToQColor(s.color));
    }
}

// A placed control whose parent's widget shows its font has no font of its
// own in Qt (a form of thousands would carry thousands), and gets one again
// whenever its font differs from what its parent shows.
TEST(StdCtrlsLayout, APlacedWidgetHasAFontOfItsOwnOnlyWhereItDiffers) {
    velmo::THostControl host(nullptr);
    auto* bar = new velmo::TScrollBar(&host);
    bar->SetParent(&host);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool ownFont;
    };
    // The steps build on one another. After "bold of its own" the bar is bold at -19 and the host
    // is not. Once the host turns bold too, the fonts are equal and the widget's own one goes
    // again: what counts is whether the fonts differ, not who set them.
    const Step steps[] = {
        {"placed", [] {}, false},
        {"a height of its own", [&] { bar->Font().SetHeight(-17); }, true},
        {"the parent's font again", [&] { bar->SetParentFont(true); }, false},
        {"the parent's font changes", [&] { host.Font().SetHeight(-19); }, false},
        {"bold of its own", [&] { bar->Font().SetStyle(velmo::StyleBit(velmo::fsBold)); }, true},
        {"the parent as bold", [&] { host.Font().SetStyle(velmo::StyleBit(velmo::fsBold)); },
         false},
        {"taken off", [&] { bar->SetParent(nullptr); }, true},
        {"placed again", [&] { bar->SetParent(&host); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // With or without a font of its own, the widget has to show the control's font.
        EXPECT_EQ(bar->Widget()->font(), bar->Font().Handle());
        // Qt sets this attribute on a widget that was given a font explicitly, not on one that
        // inherits it.
        EXPECT_EQ(bar->Widget()->testAttribute(Qt::WA_SetFont), step.ownFont);
    }
}

// Each control shows its own font and text colour, whatever its parents show,
// as fonts and colours change and as the control moves between parents.
TEST(StdCtrlsLayout, AControlShowsItsOwnFontWhateverItsParentsShow) {
    velmo::THostControl host(nullptr);
    host.SetName("host");
    // The names appear in the trace of a failure and tell which of the seven controls was wrong.
    auto add = [&](auto* control, const char* name, velmo::TWinControl* parent) {
        control->SetName(name);
        control->SetParent(parent);
        return control;
    };
    auto* group = add(new velmo::TGroupBox(&host), "group", &host);
    auto* other = add(new velmo::TGroupBox(&host), "other", &host);
    auto* radio = add(new velmo::TRadioButton(&host), "radio", group);
    auto* inner = add(new velmo::TGroupBox(&host), "inner", group);
    // Fonts of their own in the default colour, which they show by inheritance.
    auto* deep = add(new velmo::TRadioButton(&host), "deep", inner);
    deep->Font().SetHeight(-15);
    auto* lone = add(new velmo::TRadioButton(&host), "lone", nullptr);
    lone->Font().SetHeight(-15);
    // All seven are checked after every step, so a change that spills over to a control it should
    // not touch is found as well.
    const velmo::TWinControl* all[] = {&host, group, other, radio, inner, deep, lone};

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another. Inner turns red while the host is red and its direct parent
    // group is blue, so the comparison has to be with the direct parent. The host takes height
    // -15, the same as deep and lone, and then goes on to -20, where both must still show their
    // own -15.
    const Step steps[] = {
        {"host red: all but deep follow", [&] { host.Font().SetColor(velmo::clRed); }},
        {"radio black of its own", [&] { radio->Font().SetColor(velmo::clBlack); }},
        {"group blue", [&] { group->Font().SetColor(velmo::clBlue); }},
        {"inner red of its own", [&] { inner->Font().SetColor(velmo::clRed); }},
        {"host back to the default", [&] { host.Font().SetColor(velmo::clWindowText); }},
        {"host as large as deep", [&] { host.Font().SetHeight(-15); }},
        {"host larger: all but deep and lone follow", [&] { host.Font().SetHeight(-20); }},
        {"deep bold", [&] { deep->Font().SetStyle(velmo::StyleBit(velmo::fsBold)); }},
        {"other green", [&] { other->Font().SetColor(velmo::clLime); }},
        {"lone into other", [&] { lone->SetParent(other); }},
        {"radio into other", [&] { radio->SetParent(other); }},
        {"radio takes its parent's font again", [&] { radio->SetParentFont(true); }},
        {"inner into other, radio into inner",
         [&] {
             // Inner moves with deep inside it. Radio, which follows its parent's font by now,
             // then has to take over inner's.
             inner->SetParent(other);
             radio->SetParent(inner);
         }},
        {"other back to the default", [&] { other->Font().SetColor(velmo::clWindowText); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (const velmo::TWinControl* c : all) {
            SCOPED_TRACE(c->Name());
            EXPECT_EQ(c->Widget()->font(), c->Font().Handle());
            const QPalette& palette = c->Widget()->palette();
            // Text must have the right colour whether or not the window is active. The disabled
            // colours are not compared.
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                for (QPalette::ColorRole role :
                     {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                    EXPECT_EQ(palette.color(g, role), velmo::ToQColor(c->Font().Color()));
        }
    }
}

}  // namespace
