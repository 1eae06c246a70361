// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fixtures.h"
#include "frmvelmo.h"
#include "program.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Set in AddressSanitizer builds only. There the storm's memory limit is not asserted, and
// DemoShutdown asks LeakSanitizer for leaks instead.
#define VELMO_SANITIZED 1
#endif

// A long storm of synthesized user input on the demo form: after every batch
// the labels, the radio groups, the selectors and the echo labels must agree,
// and resident memory must stay flat. CI runs a short storm;
// VELMO_SOAK_FULL=1 (scripts/soak.sh) runs 100,000 actions.

using namespace velmo;

namespace {

// The rules are checked once per batch, so a failure names the batch that broke one, not the
// single action. Both action counts, 3000 and 100000, are multiples of it.
constexpr int kBatch = 100;
constexpr long kMaxGrowthKiB = 1024;

// The second field of statm is the resident size in pages. With 4096-byte pages the factor is 4,
// so 2500 pages give 10000 KiB. The result is 0 when the file cannot be opened or parsed.
long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One random user action at a time, of every kind a person could do on the
// form except pressing Exit.
class Storm {
public:
    // Keeps plain pointers into the form, so the form must outlive the storm. The radio buttons
    // are found by walking the components, so one added to the form joins the storm by itself.
    Storm(TFrmVelmo& f, std::uint64_t seed) : f_(f), gen_(seed) {
        bars_ = {f.ScrollBar1, f.ScrollBar2, f.SBLeftSpace, f.SBWidth, f.SBPrecis};
        selectors_ = {f.ColSel1, f.ColSel2, f.ColSel3, f.ColSel4};
        for (int i = 0; i < f.ComponentCount(); ++i)
            if (f.Components(i)->Is<TRadioButton>())
                radios_.push_back(static_cast<TRadioButton*>(f.Components(i)));
    }

    // One draw from 0 to 99 chooses the kind of action, and the gaps between the limits are the
    // weights in percent: 25 scroll bar keys, 10 clicks on bar parts, 10 drags, 15 radio clicks,
    // 10 radio arrow keys, 15 selector keys, 5 list choices and 10 Tabs. A draw of 34, for
    // example, clicks a bar part.
    void Act() {
        const int kind = Pick(100);
        if (kind < 25) {
            static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,
                                           Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                           Qt::Key_Home, Qt::Key_End};
            Key(AnyOf(bars_), keys[Pick(8)]);
        } else if (kind < 35) {
            static const QStyle::SubControl parts[] = {
                QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine,
                QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage};
            auto* bar = static_cast<QScrollBar*>(AnyOf(bars_)->Widget());
            const QRect part = cltest::ScrollBarPart(bar, parts[Pick(4)]);
            // A part can have no area, such as the page area on the side where the slider already
            // touches the end. The action then does nothing.
            if (!part.isEmpty()) QTest::mouseClick(bar, Qt::LeftButton, {}, part.center());
        } else if (kind < 45) {
            Drag(static_cast<QScrollBar*>(AnyOf(bars_)->Widget()));
        } else if (kind < 60) {
            QTest::mouseClick(AnyOf(radios_)->Widget(), Qt::LeftButton);
        } else if (kind < 70) {
            static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
            Key(AnyOf(radios_), keys[Pick(4)]);
        } else if (kind < 85) {
            static const Qt::Key keys[] = {Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,
                                           Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
            Key(AnyOf(selectors_), keys[Pick(6)]);
        } else if (kind < 90) {
            ChooseInList(AnyOf(selectors_));
        } else if (QWidget* focus = QApplication::focusWidget()) {
            // Tab goes to whatever holds the focus, and half the time backwards with Shift.
            // Without a focused widget the action is empty.
            QTest::keyClick(focus, Qt::Key_Tab, Pick(2) == 0 ? Qt::NoModifier : Qt::ShiftModifier);
        }
    }

private:
    // Gives 0 to n - 1. n must be above zero, since it is the divisor.
    int Pick(int n) { return static_cast<int>(gen_() % static_cast<std::uint64_t>(n)); }
    template <class T>
    T* AnyOf(const std::vector<T*>& v) {
        // The list must not be empty, or Pick would divide by zero.
        return v[static_cast<std::size_t>(Pick(static_cast<int>(v.size())))];
    }

    static void Key(TWinControl* c, Qt::Key key) {
        c->SetFocus();
        QTest::keyClick(c->Widget(), key);
    }

    // Presses on the slider's centre, makes one to six moves and releases at the last point.
    // Pick(81) - 40 is a step of -40 to 40 pixels along x and Pick(9) - 4 one of -4 to 4 along y.
    // The steps add up, so the pointer may leave the bar while the button is down.
    void Drag(QScrollBar* bar) {
        QPoint at = cltest::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        for (int i = 1 + Pick(6); i > 0; --i) {
            at += QPoint(Pick(81) - 40, Pick(9) - 4);
            QTest::mouseMove(bar, at);
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    }

    void ChooseInList(TColSel* s) {
        auto* q = static_cast<QComboBox*>(s->Widget());
        q->showPopup();
        // If no list came up there is nothing to click on.
        if (!q->view()->isVisible()) return;
        const QModelIndex item = q->model()->index(Pick(q->count()), 0);
        // The row has to be scrolled into view first, because visualRect is relative to the
        // viewport and a click outside it would miss the row.
        q->view()->scrollTo(item);
        QTest::mouseClick(q->view()->viewport(), Qt::LeftButton, {},
                          q->view()->visualRect(item).center());
        // A list left open would still be there for the next action.
        if (q->view()->isVisible()) q->hidePopup();
    }

    TFrmVelmo& f_;
    std::mt19937_64 gen_;
    std::vector<TScrollBar*> bars_;
    std::vector<TColSel*> selectors_;
    std::vector<TRadioButton*> radios_;
};

// The first label that breaks a label's invariant, or "".
std::string LabelViolation(const TFrmVelmo& f) {
    auto rule = [](bool holds, const std::string& what) { return holds ? std::string() : what; };
    std::string v;
    for (int i = 0; i < f.ComponentCount() && v.empty(); ++i) {
        if (!f.Components(i)->Is<TVelmo>()) continue;
        const auto& l = *static_cast<const TVelmo*>(f.Components(i));
        // The scheme decides two of the three frame colours: csBWG needs clGray and clWhite, any
        // other scheme clBtnShadow and clBtnHighlight. The dark one is clBlack in both cases.
        const bool bwg = l.ColorScheme() == csBWG;
        v = rule(l.LeftSpace() >= 0 && l.Precision() >= 0 && l.Precision() <= 15 &&
                     Utf8Length(l.LeftText()) <= kLabelStrMax &&
                     Utf8Length(l.RightText()) <= kLabelStrMax &&
                     Utf8Length(l.OverflowIndicator()) <= kLabelStrMax &&
                     l.FrameColorDark() == clBlack &&
                     l.FrameColorShadow() == (bwg ? clGray : clBtnShadow) &&
                     l.FrameColorLight() == (bwg ? clWhite : clBtnHighlight),
                 l.Name() + " breaks a label invariant");
    }
    return v;
}

// The first radio group that does not show Velmo1's setting, or "".
std::string GroupViolation(const TFrmVelmo& f) {
    const TVelmo& m = *f.Velmo1;
    struct Choice {
        const TRadioButton* button;
        int value;
    };
    // Pairs each button with the value it stands for, and each group with the value Velmo1 has
    // now.
    const std::vector<std::pair<std::vector<Choice>, int>> groups = {
        {{{f.RBNone, fsNone},
          {f.RBSimple, fsSimple},
          {f.RBLowered, fsLowered},
          {f.RBRaised, fsRaised},
          {f.RbEmbossed, fsEmbossed},
          {f.RBEngraved, fsEngraved}},
         m.FrameStyle()},
        {{{f.RBFloat, dtFloat},
          {f.RBFixP, dtFixP},
          {f.RBExp, dtExp},
          {f.RBHex, dtHex},
          {f.RBZeroInt, dtZeroInt},
          {f.RBInt, dtInt}},
         m.DisplayType()},
        {{{f.RBLeft, taLeftJustify}, {f.RBRight, taRightJustify}, {f.RBCenter, taCenter}},
         m.Alignment()},
    };
    for (const auto& [choices, current] : groups) {
        int checked = 0;
        for (const Choice& c : choices)
            if (c.button->Checked()) {
                ++checked;
                if (c.value != current) return c.button->Name() + " is checked but Velmo1 differs";
            }
        // A wrong checked button has already returned above, so this catches a group with none
        // checked, or with the right value checked twice.
        if (checked != 1)
            return "a radio group has " + std::to_string(checked) + " checked buttons";
    }
    return {};
}

// The first selector, echo label or scroll bar that disagrees with Velmo1, or "".
std::string BindingViolation(const TFrmVelmo& f, const std::map<const TScrollBar*, bool>& changed) {
    const TVelmo& m = *f.Velmo1;
    const auto pos = [](const TScrollBar* b) { return b->Position(); };
    // at() throws for a bar that is not in the map, so SetUp has to enter all five bars before the
    // first check.
    const auto was = [&](const TScrollBar* b) { return changed.at(b); };
    // A bar need not agree with the label until its handler has run, hence the tests on was().
    // ScrollBar2 starts with 100 shown and a real width of 120, and only after its first change
    // must all three numbers match. ScrollBar1 at 750 means (750 - 500) * 6221 / 1000.0 = 1555.25,
    // compared without a tolerance.
    const std::pair<bool, const char*> rules[] = {
        {f.ColSel1->SelColor() == m.ColorLabText(), "ColSel1 and ColorLabText differ"},
        {f.ColSel2->SelColor() == m.ColorLabBakG(), "ColSel2 and ColorLabBakG differ"},
        {f.ColSel3->SelColor() == m.ColorOutText(), "ColSel3 and ColorOutText differ"},
        {f.ColSel4->SelColor() == m.ColorOutBakG(), "ColSel4 and ColorOutBakG differ"},
        {f.VelmoWidth->Value() == m.Width(), "VelmoWidth does not show Width"},
        {f.VelmoLeftSpace->Value() == m.LeftSpace(), "VelmoLeftSpace does not show LeftSpace"},
        {f.VelmoPreci->Value() == pos(f.SBPrecis), "VelmoPreci does not show SBPrecis"},
        {was(f.ScrollBar2)
             ? f.VelmoLabelWidth->Value() == m.LabelWidth() && m.LabelWidth() == pos(f.ScrollBar2)
             : f.VelmoLabelWidth->Value() == 100 && m.LabelWidth() == 120,
         "VelmoLabelWidth, LabelWidth and ScrollBar2 disagree"},
        {!was(f.SBPrecis) || m.Precision() == pos(f.SBPrecis), "Precision is not SBPrecis"},
        {!was(f.SBWidth) || m.Width() == pos(f.SBWidth), "Width is not SBWidth"},
        {!was(f.ScrollBar1) || m.Value() == (pos(f.ScrollBar1) - 500) * 6221 / 1000.0,
         "Value is not ScrollBar1's"},
    };
    for (const auto& [holds, what] : rules)
        if (!holds) return what;
    return {};
}

// The first broken rule, or "".
std::string Violation(const TFrmVelmo& f, const std::map<const TScrollBar*, bool>& changed) {
    std::string v = LabelViolation(f);
    if (v.empty()) v = GroupViolation(f);
    if (v.empty()) v = BindingViolation(f, changed);
    return v;
}

// The offscreen platform cannot grab the keyboard for a list's popup and says
// so each time; only that line is dropped.
QtMessageHandler gPreviousHandler = nullptr;
// Passes every other message on to gPreviousHandler, which SetUp fills with the handler this one
// replaces.
void DropGrabWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("This plugin does not support grabbing")) return;
    gPreviousHandler(type, context, message);
}

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        gPreviousHandler = qInstallMessageHandler(DropGrabWarning);
        app = std::make_unique<TApplication>();
        app->CreateForm(FrmVelmo);
        f = FrmVelmo;
        // An exception thrown in a handler ends up here as text, and the test fails at the end of
        // the batch that raised it.
        SetExceptionReporter(
            [this](std::exception_ptr e) { errors.push_back(ExceptionMessage(e)); });
        for (TScrollBar* bar :
             {f->ScrollBar1, f->ScrollBar2, f->SBLeftSpace, f->SBWidth, f->SBPrecis})
            changed[bar] = false;
        for (int i = 0; i < f->ComponentCount(); ++i) {
            TComponent* c = f->Components(i);
            // The three checks do not exclude one another: a component that passes several has
            // each of those events wrapped. This happens before Show, so handlers that run during
            // it are recorded too.
            if (c->Is<TScrollBar>())
                Spy(static_cast<TScrollBar*>(c)->OnChange, static_cast<TScrollBar*>(c));
            if (c->Is<TCustomComboBox>()) Spy(static_cast<TCustomComboBox*>(c)->OnChange);
            if (c->Is<TControl>()) Spy(static_cast<TControl*>(c)->OnClick);
        }
        f->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f->Widget()));
    }
    // Records each handler that runs; a scroll bar's also marks it as changed.
    void Spy(TNotifyEvent& event, const TScrollBar* bar = nullptr) {
        // An event without a handler stays empty, so ran holds only names of handlers the form
        // really assigns.
        if (!event) return;
        TNotifyEvent original = event;
        // The wrapper holds a copy of the handler it replaces and passes on its data and method
        // name. It also captures this, so the form must be gone before the fixture, which TearDown
        // sees to.
        event = TNotifyEvent(
            [this, bar, original](TObject* sender) {
                ran.insert(original.MethodName());
                // Marked before the handler is called, so a handler that throws still counts as a
                // change.
                if (bar != nullptr) changed[bar] = true;
                original(sender);
            },
            original.Data(), original.MethodName());
    }

    void TearDown() override {
        // Destroying the application must take the form with it and clear FrmVelmo. The message
        // handler is put back last, so that the filter still works while the widgets go.
        app.reset();
        EXPECT_EQ(FrmVelmo, nullptr);
        qInstallMessageHandler(gPreviousHandler);
    }

    cltest::FixedSystemColors colors;
    std::unique_ptr<TApplication> app;
    TFrmVelmo* f = nullptr;
    std::map<const TScrollBar*, bool> changed;
    // A set of names: a handler shared by several controls counts once.
    std::set<std::string> ran;
    std::vector<std::string> errors;
};

TEST_F(SoakTest, AStormOfUserInputKeepsTheFormConsistentAndItsMemoryFlat) {
    const char* full = std::getenv("VELMO_SOAK_FULL");
    // Only the exact value "1" chooses the long run.
    const long actions = full != nullptr && std::string(full) == "1" ? 100000 : 3000;
    // The short run gives 3000 / 4 = 750. The loop looks only at multiples of 100, so its baseline
    // is taken at 800. The long run is capped at 2000.
    const long warmUp = std::min(actions / 4, 2000L);  // Qt fills its caches first
    Storm storm(*f, 20240612);
    ASSERT_EQ(Violation(*f, changed), "") << "at start";

    long baseline = 0;
    for (long done = 0; done < actions; done += kBatch) {
        // Zero means that no baseline has been taken yet.
        if (done >= warmUp && baseline == 0) baseline = ResidentKiB();
        for (int i = 0; i < kBatch; ++i) storm.Act();
        // Work that the actions left in the event queue must be done before the controls are
        // compared.
        QCoreApplication::processEvents();
        ASSERT_EQ(Violation(*f, changed), "") << "after " << done + kBatch << " actions";
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    const long growth = ResidentKiB() - baseline;
    std::printf("soak: %ld actions, resident memory grew by %ld KiB after the first %ld\n", actions,
                growth, warmUp);
    // Every handler but Exit's and the activation's ran.
    EXPECT_EQ(ran.size(), 24u);
    // Tab may put the focus on Exit, but the storm sends no other key there and does not click it.
    EXPECT_EQ(ran.count("BButExitClick"), 0u);
#ifndef VELMO_SANITIZED
    // The sanitizers keep freed memory in quarantine; there LeakSanitizer checks instead.
    EXPECT_LT(growth, kMaxGrowthKiB);
#endif
}

// The program's own routine, offscreen, closed by a click on "Exit".
TEST(DemoShutdown, ExitEndsTheProgramAndFreesTheWholeOwnershipTree) {
    // A QPointer turns null when its widget is deleted, so the widgets can be asked about after
    // the program has ended.
    std::vector<QPointer<QWidget>> widgets;
    // Queued before the program starts and run by its event loop. If the form is not ready, the
    // program is told to terminate, as RunVelmoDemo would otherwise go on waiting for a click.
    QTimer::singleShot(0, [&] {
        if (FrmVelmo == nullptr || !QTest::qWaitForWindowActive(FrmVelmo->Widget())) {
            ADD_FAILURE() << "the main form was not activated";
            Application->Terminate();
            return;
        }
        widgets.emplace_back(FrmVelmo->Widget());
        for (int i = 0; i < FrmVelmo->ComponentCount(); ++i)
            if (FrmVelmo->Components(i)->Is<TWinControl>())
                widgets.emplace_back(static_cast<TWinControl*>(FrmVelmo->Components(i))->Widget());
        QTest::mouseClick(FrmVelmo->BButExit->Widget(), Qt::LeftButton);
    });
    char name[] = "velmo-demo";
    char* argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(RunVelmoDemo(argc, argv), 0);
    // Widgets released with deleteLater wait for an event loop, and the program's has ended, so
    // their deletion is carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(FrmVelmo, nullptr);
    EXPECT_EQ(Application, nullptr);
    // Without this the loop below would pass on an empty list.
    ASSERT_GT(widgets.size(), 20u);
    for (const QPointer<QWidget>& w : widgets) EXPECT_TRUE(w.isNull());
#ifdef VELMO_SANITIZED
    // The recoverable check reports leaks through its result and lets the process go on.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
