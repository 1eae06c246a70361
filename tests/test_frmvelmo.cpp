// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/layout.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"
#include "frmvelmo.h"
#include "program.h"

using namespace velmo;

// The layout resource, unlinked and relinked to play a program without it.
static void UnlinkLayouts() {
    // Qt's resource macros declare a function at global scope and do not work inside a namespace,
    // so both helpers stand outside the unnamed one below.
    Q_CLEANUP_RESOURCE(frmvelmo_layouts);
}
static void RelinkLayouts() {
    // Has to follow UnlinkLayouts in the same process, or later tests could not create the form.
    Q_INIT_RESOURCE(frmvelmo_layouts);
}

namespace {

// The form as the program has it once activated, with every event of its
// controls recorded by handler name before the handler runs.
class FrmVelmoTest : public ::testing::Test {
protected:
    // The order matters. The spies go in after loading, which has connected the handlers, and
    // before Show, so that activation is recorded. The selector texts are read between the two,
    // while they still show what loading alone has set. The last line moves the start-up record
    // aside, so each test begins with an empty one.
    void SetUp() override {
        app = std::make_unique<TApplication>();
        app->CreateForm(FrmVelmo);
        f = FrmVelmo;
        // The checks are not exclusive: a scroll bar is also a control, so both its OnChange and
        // its OnClick are looked at.
        for (int i = 0; i < f->ComponentCount(); ++i) {
            TComponent* c = f->Components(i);
            if (c->Is<TScrollBar>()) Spy(static_cast<TScrollBar*>(c)->OnChange);
            if (c->Is<TCustomComboBox>()) Spy(static_cast<TCustomComboBox*>(c)->OnChange);
            if (c->Is<TControl>()) Spy(static_cast<TControl*>(c)->OnClick);
        }
        Spy(f->OnActivate);
        for (TColSel* s : {f->ColSel1, f->ColSel2, f->ColSel3, f->ColSel4})
            textsAfterLoading.push_back(Text(s));
        f->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f->Widget()));
        ranAtStartUp = Ran();
    }
    void TearDown() override {
        // Destroys the form as well, after which the global variable must be null again.
        app.reset();
        EXPECT_EQ(FrmVelmo, nullptr);
    }

    void Spy(TNotifyEvent& event) {
        // An event without a handler stays that way; wrapping it would make the control call an
        // empty one.
        if (!event) return;
        // The wrapper keeps a copy of the old event. A reference would lead back to the wrapper
        // itself, since the event is overwritten next.
        TNotifyEvent original = event;
        event = TNotifyEvent(
            [this, original](TObject* sender) {
                // Recorded before the call, so a handler that throws is listed too.
                ran.push_back(original.MethodName());
                original(sender);
            },
            original.Data(), original.MethodName());
    }

    // The handlers that ran since the last call.
    std::vector<std::string> Ran() { return std::exchange(ran, {}); }

    static std::string Text(TColSel* s) {
        // Reads the text from the Qt widget, which is what a user would see.
        return static_cast<QComboBox*>(s->Widget())->currentText().toStdString();
    }

    static void Key(TWinControl* c, Qt::Key key) {
        // The focus is set first, as a user would have it. The key then takes the whole way
        // through the Qt widget to the handler, unlike a property write.
        c->SetFocus();
        QTest::keyClick(c->Widget(), key);
    }
    static void Click(TWinControl* c) { QTest::mouseClick(c->Widget(), Qt::LeftButton); }

    // Declared before the application, and so in force before the form is created and until after
    // it is gone.
    cltest::FixedSystemColors colors;
    std::unique_ptr<TApplication> app;
    // Short for the global FrmVelmo. The application owns the form.
    TFrmVelmo* f = nullptr;
    std::vector<std::string> ran;
    std::vector<std::string> ranAtStartUp;
    std::vector<std::string> textsAfterLoading;
};

using Names = std::vector<std::string>;

// --- start-up ------------------------------------------------------------------

struct ControlRow {
    const char* name;
    const TClassInfo* cls;
    const char* parent;
    // A function and not a member pointer, because the fields have different types and all rows
    // need one common type.
    std::function<TComponent*(TFrmVelmo&)> field;
    int left, top, width, height;  // height -1: set by the label's font
    int tabOrder;                  // -1: not windowed
};

// Uses the name twice, as the expected string and as the member to read, so the two cannot drift
// apart. The rows below follow the order in which the layout stores the controls; the test matches
// them to the components by index.
#define ROW(name, cls, parent, l, t, w, h, tab)                                  \
    {                                                                            \
#name, &cls::StaticClass(), parent,                                      \
            [](TFrmVelmo & x) -> TComponent* { return x.name; }, l, t, w, h, tab \
    }

const ControlRow kControls[] = {
    ROW(Bevel3, TBevel, "FrmVelmo", 312, 88, 121, 65, -1),
    ROW(Bevel2, TBevel, "FrmVelmo", 312, 8, 121, 65, -1),
    ROW(Bevel1, TBevel, "FrmVelmo", 16, 8, 281, 41, -1),
    ROW(Velmo1, TVelmo, "FrmVelmo", 24, 16, 265, -1, -1),
    ROW(VelmoPreci, TVelmo, "FrmVelmo", 320, 16, 105, -1, -1),
    ROW(VelmoWidth, TVelmo, "FrmVelmo", 320, 96, 105, -1, -1),
    ROW(Bevel4, TBevel, "FrmVelmo", 312, 168, 121, 65, -1),
    ROW(Bevel5, TBevel, "FrmVelmo", 312, 248, 121, 65, -1),
    ROW(VelmoLeftSpace, TVelmo, "FrmVelmo", 320, 176, 105, -1, -1),
    ROW(VelmoLabelWidth, TVelmo, "FrmVelmo", 319, 256, 105, -1, -1),
    ROW(Bevel6, TBevel, "FrmVelmo", 16, 216, 281, 73, -1),
    ROW(ScrollBar1, TScrollBar, "FrmVelmo", 16, 56, 281, 14, 0),
    ROW(ColSel1, TColSel, "FrmVelmo", 32, 224, 121, 22, 1),
    ROW(GroupBox1, TGroupBox, "FrmVelmo", 16, 80, 129, 129, 2),
    ROW(RBRaised, TRadioButton, "GroupBox1", 8, 24, 105, 17, 0),
    ROW(RBLowered, TRadioButton, "GroupBox1", 8, 40, 105, 17, 1),
    ROW(RbEmbossed, TRadioButton, "GroupBox1", 8, 56, 105, 17, 2),
    ROW(RBEngraved, TRadioButton, "GroupBox1", 8, 72, 105, 17, 3),
    ROW(RBSimple, TRadioButton, "GroupBox1", 8, 88, 89, 17, 4),
    ROW(RBNone, TRadioButton, "GroupBox1", 8, 104, 81, 17, 5),
    ROW(ColSel2, TColSel, "FrmVelmo", 32, 256, 121, 22, 3),
    ROW(ColSel3, TColSel, "FrmVelmo", 168, 224, 121, 22, 4),
    ROW(ColSel4, TColSel, "FrmVelmo", 168, 256, 121, 22, 5),
    ROW(BButExit, TBitBtn, "FrmVelmo", 16, 344, 89, 33, 6),
    ROW(GroupBox2, TGroupBox, "FrmVelmo", 160, 80, 137, 129, 7),
    ROW(RBFixP, TRadioButton, "GroupBox2", 8, 24, 97, 17, 0),
    ROW(RBFloat, TRadioButton, "GroupBox2", 8, 40, 105, 17, 1),
    ROW(RBInt, TRadioButton, "GroupBox2", 8, 56, 113, 17, 2),
    ROW(RBZeroInt, TRadioButton, "GroupBox2", 8, 72, 113, 17, 3),
    ROW(RBExp, TRadioButton, "GroupBox2", 8, 88, 113, 17, 4),
    ROW(RBHex, TRadioButton, "GroupBox2", 8, 104, 113, 17, 5),
    ROW(GroupBox3, TGroupBox, "FrmVelmo", 208, 296, 89, 81, 8),
    ROW(RBCenter, TRadioButton, "GroupBox3", 8, 24, 65, 17, 0),
    ROW(RBLeft, TRadioButton, "GroupBox3", 8, 40, 65, 17, 1),
    ROW(RBRight, TRadioButton, "GroupBox3", 8, 56, 65, 17, 2),
    ROW(ScrollBar2, TScrollBar, "FrmVelmo", 320, 288, 105, 14, 9),
    ROW(SBLeftSpace, TScrollBar, "FrmVelmo", 320, 208, 105, 14, 10),
    ROW(SBWidth, TScrollBar, "FrmVelmo", 320, 128, 105, 14, 11),
    ROW(SBPrecis, TScrollBar, "FrmVelmo", 320, 48, 105, 14, 12),
};
#undef ROW

TEST_F(FrmVelmoTest, TheFormHoldsItsControlsInStoredOrderWithTheirBounds) {
    EXPECT_EQ(f->Name(), "FrmVelmo");
    EXPECT_EQ(f->Caption(), "Velmo Demo Program");
    EXPECT_EQ(f->Widget()->windowTitle(), "Velmo Demo Program");
    EXPECT_EQ(f->ClientWidth(), 447);
    EXPECT_EQ(f->ClientHeight(), 384);
    EXPECT_EQ(f->BorderStyle(), bsDialog);
    EXPECT_EQ(f->Position(), poScreenCenter);
    EXPECT_FALSE(f->Scaled());
    EXPECT_EQ(f->PixelsPerInch(), 120);
    EXPECT_EQ(f->TextHeight(), 16);
    EXPECT_EQ(f->Font().Name(), "Arial");
    EXPECT_EQ(f->Font().Height(), -13);
    EXPECT_EQ(f->Font().Color(), clBlack);
    EXPECT_EQ(f->Font().Style(), 0);
    EXPECT_EQ(f->Color(), clBtnFace);

    // Stops on a different count, since the loop uses the component index for kControls as well.
    ASSERT_EQ(f->ComponentCount(), static_cast<int>(std::size(kControls)));
    for (int i = 0; i < f->ComponentCount(); ++i) {
        const ControlRow& row = kControls[i];
        SCOPED_TRACE(row.name);
        auto* c = static_cast<TControl*>(f->Components(i));
        EXPECT_EQ(c->Name(), row.name);
        // Comparing the addresses of the class records asks for exactly this class; a derived one
        // would fail.
        EXPECT_EQ(&c->ClassType(), row.cls);
        // Shows that loading has put this very control into the form's field of the same name.
        EXPECT_EQ(row.field(*f), c) << "published field";
        ASSERT_NE(c->Parent(), nullptr);
        EXPECT_EQ(c->Parent()->Name(), row.parent);
        EXPECT_EQ(c->Left(), row.left);
        EXPECT_EQ(c->Top(), row.top);
        EXPECT_EQ(c->Width(), row.width);
        if (row.height >= 0) {
            EXPECT_EQ(c->Height(), row.height);
        }
        if (row.tabOrder >= 0) {
            // TabOrder belongs to windowed controls, so the cast is made only for rows that give
            // one.
            EXPECT_EQ(static_cast<TWinControl*>(c)->TabOrder(), row.tabOrder);
        }
        // Everything but the labels takes the form's font.
        if (!c->Is<TVelmo>()) {
            EXPECT_EQ(c->Font(), f->Font());
        }
    }
}

// Velmo1's value agrees with the stored position of ScrollBar1: (750 - 500) x 6.221 = 1555.25. The
// other four labels are the echoes, each showing one setting of Velmo1 next to the bar that
// changes it.
TEST_F(FrmVelmoTest, TheLabelsHoldTheirStoredValues) {
    struct Row {
        TVelmo* TFrmVelmo::*label;
        int fontHeight;
        const char* fontName;
        TFontStyles fontStyle;
        Integer leftSpace;
        TFrameStyle frame;
        Integer labelWidth, precision;
        const char *leftText, *rightText;
        double value;
        TDisplay display;
        TColor labBakG, labText, outBakG, outText;
    };
    const Row rows[] = {
        {&TFrmVelmo::Velmo1, -17, "System", StyleBit(fsBold), 100, fsEmbossed, 120, 4, "Voltage",
         "mV", 1555.25, dtFixP, clSilver, clBlue, clBlack, clYellow},
        {&TFrmVelmo::VelmoPreci, -13, "Arial", 0, 70, fsLowered, 30, 0, "Precision", "", 4, dtFixP,
         clGray, clWhite, clBtnFace, clBlack},
        {&TFrmVelmo::VelmoWidth, -13, "Arial", 0, 70, fsLowered, 30, 0, "Width", "", 265, dtInt,
         clGray, clWhite, clBtnFace, clBlack},
        {&TFrmVelmo::VelmoLeftSpace, -13, "Arial", 0, 70, fsLowered, 30, 0, "Left Space", "", 100,
         dtInt, clGray, clWhite, clBtnFace, clBlack},
        {&TFrmVelmo::VelmoLabelWidth, -13, "Arial", 0, 75, fsLowered, 30, 0, "Label Width", "", 100,
         dtInt, clGray, clWhite, clBtnFace, clBlack},
    };
    for (const Row& r : rows) {
        TVelmo& v = *(f->*r.label);
        SCOPED_TRACE(v.Name());
        EXPECT_EQ(v.Font().Color(), clBlack);
        EXPECT_EQ(v.Font().Height(), r.fontHeight);
        EXPECT_EQ(v.Font().Name(), r.fontName);
        EXPECT_EQ(v.Font().Style(), r.fontStyle);
        EXPECT_FALSE(v.ParentFont());
        EXPECT_EQ(v.LeftSpace(), r.leftSpace);
        EXPECT_FALSE(v.Empty());
        EXPECT_EQ(v.FrameStyle(), r.frame);
        EXPECT_EQ(v.LabelWidth(), r.labelWidth);
        EXPECT_EQ(v.Precision(), r.precision);
        EXPECT_EQ(v.LeftText(), r.leftText);
        EXPECT_EQ(v.RightText(), r.rightText);
        // An exact comparison is right here: 1555.25 and the whole numbers have exact binary
        // forms.
        EXPECT_EQ(v.Value(), r.value);
        EXPECT_EQ(v.Alignment(), taCenter);
        EXPECT_EQ(v.DisplayType(), r.display);
        EXPECT_EQ(v.ColorLabBakG(), r.labBakG);
        EXPECT_EQ(v.ColorLabText(), r.labText);
        EXPECT_EQ(v.ColorOutBakG(), r.outBakG);
        EXPECT_EQ(v.ColorOutText(), r.outText);
        EXPECT_EQ(v.ColorScheme(), csBWG);
        EXPECT_EQ(v.OverflowIndicator(), "*********");
    }
}

TEST_F(FrmVelmoTest, TheStandardControlsHoldTheirStoredValues) {
    struct Bar {
        TScrollBar* TFrmVelmo::*bar;
        int max, position;
    };
    // Three of the bars stand at their stored maximum or well up their range; a bar that lost its
    // Max while loading would also lose its position.
    for (const Bar& b :
         {Bar{&TFrmVelmo::ScrollBar1, 1000, 750}, Bar{&TFrmVelmo::ScrollBar2, 130, 100},
          Bar{&TFrmVelmo::SBLeftSpace, 100, 100}, Bar{&TFrmVelmo::SBWidth, 265, 265},
          Bar{&TFrmVelmo::SBPrecis, 10, 4}}) {
        TScrollBar& s = *(f->*b.bar);
        SCOPED_TRACE(s.Name());
        EXPECT_EQ(s.Kind(), sbHorizontal);
        EXPECT_EQ(s.Min(), 0);
        EXPECT_EQ(s.Max(), b.max);
        EXPECT_EQ(s.Position(), b.position);
        EXPECT_EQ(s.SmallChange(), 1);
        EXPECT_EQ(s.LargeChange(), 1);
        EXPECT_TRUE(s.TabStop());
    }

    struct Radio {
        TRadioButton* TFrmVelmo::*button;
        const char* caption;
        bool checked;
    };
    const Radio radios[] = {
        {&TFrmVelmo::RBRaised, "Raised", false},
        {&TFrmVelmo::RBLowered, "Lowered", false},
        {&TFrmVelmo::RbEmbossed, "Embossed", true},
        {&TFrmVelmo::RBEngraved, "Engraved", false},
        {&TFrmVelmo::RBSimple, "Simple", false},
        {&TFrmVelmo::RBNone, "None", false},
        {&TFrmVelmo::RBFixP, "Fixed point", true},
        {&TFrmVelmo::RBFloat, "Float", false},
        {&TFrmVelmo::RBInt, "Integer", false},
        {&TFrmVelmo::RBZeroInt, "Integer/zeroes", false},
        {&TFrmVelmo::RBExp, "Exponential", false},
        {&TFrmVelmo::RBHex, "Hex", false},
        {&TFrmVelmo::RBCenter, "Center", true},
        {&TFrmVelmo::RBLeft, "Left", false},
        {&TFrmVelmo::RBRight, "Right", false},
    };
    for (const Radio& r : radios) {
        TRadioButton& b = *(f->*r.button);
        SCOPED_TRACE(b.Name());
        EXPECT_EQ(b.Caption(), r.caption);
        EXPECT_EQ(b.Checked(), r.checked);
        // Only the checked button of a group is a tab stop, so Tab enters each group once.
        EXPECT_EQ(b.TabStop(), r.checked);
    }

    EXPECT_EQ(f->GroupBox1->Caption(), "Frame Style");
    EXPECT_EQ(f->GroupBox2->Caption(), "Display Type");
    EXPECT_EQ(f->GroupBox3->Caption(), "Alignment");
    for (TBevel* b : {f->Bevel1, f->Bevel2, f->Bevel3, f->Bevel4, f->Bevel5}) {
        EXPECT_EQ(b->Shape(), bsBox) << b->Name();
        EXPECT_EQ(b->Style(), bsRaised) << b->Name();
    }
    EXPECT_EQ(f->Bevel6->Shape(), bsFrame);
    EXPECT_EQ(f->Bevel6->Style(), bsLowered);

    EXPECT_EQ(f->BButExit->Caption(), "Exit");
    TBitmap& glyph = f->BButExit->Glyph();
    // The size is settled first because the pixel read below, in the bottom left corner, relies on
    // it.
    ASSERT_EQ(glyph.Width(), 21);
    ASSERT_EQ(glyph.Height(), 21);
    EXPECT_EQ(glyph.Canvas().Pixel(0, 20), clSilver) << "the transparent colour";
    for (TColSel* s : {f->ColSel1, f->ColSel2, f->ColSel3, f->ColSel4})
        EXPECT_EQ(s->ColorBarWidth(), 30);
}

TEST_F(FrmVelmoTest, NoHandlerRunsWhileLoadingAndActivationOnlySetsTheSelectors) {
    // ScrollBar2Change during loading would have made the label width 100.
    EXPECT_EQ(f->Velmo1->LabelWidth(), 120);
    // The bar stands at 100 while the label is 120 wide. The two come from separate stored values
    // and stay apart until the bar is moved.
    EXPECT_EQ(f->ScrollBar2->Position(), 100);
    EXPECT_EQ(f->VelmoLabelWidth->Value(), 100);
    EXPECT_EQ(f->VelmoPreci->Value(), 4);
    EXPECT_EQ(f->VelmoWidth->Value(), 265);
    EXPECT_EQ(f->VelmoLeftSpace->Value(), 100);

    // Loading selects the last entry matching clBlack, here the window text
    // colour; activation then shows the label's colours by their first names.
    EXPECT_EQ(textsAfterLoading, (Names{"WindowText", "WindowText", "WindowText", "WindowText"}));
    // The four selectors show, in order, the label's text and background colours and the value's
    // text and background colours.
    EXPECT_EQ(Text(f->ColSel1), "Blue");
    EXPECT_EQ(Text(f->ColSel2), "Silver");
    EXPECT_EQ(Text(f->ColSel3), "Yellow");
    EXPECT_EQ(Text(f->ColSel4), "Black");
    EXPECT_EQ(f->ColSel1->SelColor(), clBlue);
    EXPECT_EQ(f->ColSel2->SelColor(), clSilver);
    EXPECT_EQ(f->ColSel3->SelColor(), clYellow);
    EXPECT_EQ(f->ColSel4->SelColor(), clBlack);
    // Activation sets four selectors, yet no change handler of theirs is listed: setting a colour
    // from code raises no event.
    EXPECT_EQ(ranAtStartUp, Names{"FormActivate"});
    EXPECT_TRUE(f->ScrollBar1->Focused());
}

// --- keyboard focus ------------------------------------------------------------

Names TabSequence(TForm& form, int presses) {
    // Presses Tab again and again and turns the focused widget back into a component name. A
    // widget that belongs to none of the form's windowed controls gives "?".
    Names seen;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        std::string name = "?";
        for (int c = 0; c < form.ComponentCount(); ++c) {
            auto* control = form.Components(c);
            if (control->Is<TWinControl>() && static_cast<TWinControl*>(control)->Widget() == w)
                name = control->Name();
        }
        seen.push_back(name);
    }
    return seen;
}

TEST_F(FrmVelmoTest, TabRunsThroughTheControlsAndTheCheckedButtonOfEachGroup) {
    // The form has 13 tab positions, 0 to 12, and each of the three group boxes stands for its
    // checked button. Thirteen presses from ScrollBar1 therefore lead back to ScrollBar1.
    EXPECT_EQ(TabSequence(*f, 13), (Names{"ColSel1", "RbEmbossed", "ColSel2", "ColSel3", "ColSel4",
                                          "BButExit", "RBFixP", "RBCenter", "ScrollBar2",
                                          "SBLeftSpace", "SBWidth", "SBPrecis", "ScrollBar1"}));

    Click(f->RBLowered);
    Click(f->RBHex);
    // Drops the record of the two clicks, so that the last check sees only what moving the focus
    // does.
    Ran();
    // Back to the same starting point, so that the second list can be compared with the first.
    f->ScrollBar1->SetFocus();
    EXPECT_EQ(TabSequence(*f, 13), (Names{"ColSel1", "RBLowered", "ColSel2", "ColSel3", "ColSel4",
                                          "BButExit", "RBHex", "RBCenter", "ScrollBar2",
                                          "SBLeftSpace", "SBWidth", "SBPrecis", "ScrollBar1"}));
    EXPECT_TRUE(Ran().empty()) << "moving the focus runs no handler";
}

// --- scroll bars ---------------------------------------------------------------

// The double nearest to (position - 500) x 6.221, read from its exact decimal text.
double ExactValue(int position) {
    // Counts in thousandths with whole numbers, so no rounding happens before strtod. Position 750
    // gives 1555250 and the text "1555.250"; position 499 gives -6221 and "-6.221". The sign is
    // written by itself because the division and the remainder use the absolute value.
    long n = (position - 500) * 6221L;
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld.%03ld", n < 0 ? "-" : "", std::labs(n) / 1000,
                  std::labs(n) % 1000);
    return std::strtod(text, nullptr);
}

TEST_F(FrmVelmoTest, ScrollBar1GivesTheNearestDoubleAtEveryPosition) {
    // Collects the failing positions, so one message lists them all in place of up to 1001
    // separate ones.
    std::string wrong;
    for (int p = 0; p <= 1000; ++p) {
        f->ScrollBar1->SetPosition(p);
        // SetPosition raises no event, so the handler has to be called by hand.
        f->ScrollBar1->OnChange(f->ScrollBar1);
        // No tolerance: the handler must reach the same double as the decimal text does.
        if (f->Velmo1->Value() != ExactValue(p)) wrong += " " + std::to_string(p);
    }
    EXPECT_EQ(wrong, "");
}

TEST_F(FrmVelmoTest, ScrollBar1DrivesTheValueByKeysAndTrackClicks) {
    auto* bar = static_cast<QScrollBar*>(f->ScrollBar1->Widget());
    const std::function<void()> home = [&] { Key(f->ScrollBar1, Qt::Key_Home); };
    const std::function<void()> end = [&] { Key(f->ScrollBar1, Qt::Key_End); };
    const std::function<void()> left = [&] { Key(f->ScrollBar1, Qt::Key_Left); };
    const std::function<void()> right = [&] { Key(f->ScrollBar1, Qt::Key_Right); };
    const std::function<void()> pageDown = [&] { Key(f->ScrollBar1, Qt::Key_PageDown); };
    // Clicks the middle of the track to the right of the slider, which pages by LargeChange. That
    // is 1 here, so 749 becomes 750.
    const std::function<void()> trackRight = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          cltest::ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage).center());
    };
    struct Row {
        const char* input;
        int from;
        const std::function<void()>& act;
        int position;
        double value;
    };
    // Each value is (position - 500) x 6.221, so position 499 gives -6.221 and 1000 gives 3110.5.
    // End has to be the last row, because the checks after the loop start from position 1000.
    const Row rows[] = {
        {"Home", 600, home, 0, -3110.5},          {"Left", 500, left, 499, -6.221},
        {"PageDown", 499, pageDown, 500, 0.0},    {"Right", 500, right, 501, 6.221},
        {"track", 749, trackRight, 750, 1555.25}, {"End", 10, end, 1000, 3110.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.input);
        // Runs no handler, so the record below holds the key or click alone.
        f->ScrollBar1->SetPosition(r.from);
        r.act();
        EXPECT_EQ(f->ScrollBar1->Position(), r.position);
        EXPECT_EQ(f->Velmo1->Value(), r.value);
        EXPECT_EQ(Ran(), Names{"ScrollBar1Change"});
    }
    // At either end a step that goes nowhere raises nothing.
    end();
    // The bar already stands at 1000, so neither End nor Right can move it. SetPosition(0) is
    // silent, and Left has nowhere to go from there.
    right();
    f->ScrollBar1->SetPosition(0);
    left();
    EXPECT_TRUE(Ran().empty());
}

TEST_F(FrmVelmoTest, GeometryAndPrecisionBarsWriteTheLabelThenTheEcho) {
    struct Step {
        TScrollBar* TFrmVelmo::*bar;
        int from;
        Qt::Key key;
        const char* handler;
        // The state builds up from row to row: each row lists all of Velmo1's four settings and
        // all four echoes, so a bar that changes something else is caught.
        int width, leftSpace, labelWidth, precision;  // Velmo1's, after the step
        double echoWidth, echoLeftSpace, echoLabelWidth, echoPrecision;
    };
    // Velmo1 starts 265 wide with LeftSpace 100, LabelWidth 120, Precision 4.
    const Step steps[] = {
        // A narrower label keeps its left space, and the echo keeps showing it ...
        {&TFrmVelmo::SBWidth, 51, Qt::Key_Left, "SBWidthChange", 50, 100, 120, 4, 50, 100, 100, 4},
        // ... until the next left space is limited to the width.
        {&TFrmVelmo::SBLeftSpace, 91, Qt::Key_Left, "SBLeftSpaceChange", 50, 50, 120, 4, 50, 50,
         100, 4},
        {&TFrmVelmo::SBLeftSpace, 1, Qt::Key_Home, "SBLeftSpaceChange", 50, 0, 120, 4, 50, 0, 100,
         4},
        {&TFrmVelmo::ScrollBar2, 100, Qt::Key_Home, "ScrollBar2Change", 50, 0, 0, 4, 50, 0, 0, 4},
        {&TFrmVelmo::ScrollBar2, 0, Qt::Key_End, "ScrollBar2Change", 50, 0, 130, 4, 50, 0, 130, 4},
        {&TFrmVelmo::SBPrecis, 4, Qt::Key_End, "SBPrecisChange", 50, 0, 130, 10, 50, 0, 130, 10},
        {&TFrmVelmo::SBPrecis, 10, Qt::Key_PageUp, "SBPrecisChange", 50, 0, 130, 9, 50, 0, 130, 9},
        {&TFrmVelmo::SBWidth, 50, Qt::Key_End, "SBWidthChange", 265, 0, 130, 9, 265, 0, 130, 9},
    };
    for (const Step& s : steps) {
        TScrollBar* bar = f->*s.bar;
        SCOPED_TRACE(std::string(s.handler) + " from " + std::to_string(s.from));
        // Sets the starting point without an event. The bar need not match the label here, only
        // the step made by the key counts.
        bar->SetPosition(s.from);
        Key(bar, s.key);
        EXPECT_EQ(Ran(), Names{s.handler});
        EXPECT_EQ(f->Velmo1->Width(), s.width);
        EXPECT_EQ(f->Velmo1->LeftSpace(), s.leftSpace);
        EXPECT_EQ(f->Velmo1->LabelWidth(), s.labelWidth);
        EXPECT_EQ(f->Velmo1->Precision(), s.precision);
        EXPECT_EQ(f->VelmoWidth->Value(), s.echoWidth);
        EXPECT_EQ(f->VelmoLeftSpace->Value(), s.echoLeftSpace);
        EXPECT_EQ(f->VelmoLabelWidth->Value(), s.echoLabelWidth);
        EXPECT_EQ(f->VelmoPreci->Value(), s.echoPrecision);
    }
}

// --- radio buttons -------------------------------------------------------------

TEST_F(FrmVelmoTest, CheckingARadioButtonSetsTheLabel) {
    struct Row {
        TRadioButton* TFrmVelmo::*button;
        const char* handler;
        std::function<int(const TVelmo&)> read;
        int expected;
    };
    // The three settings are different enum types. Reading them as int lets one table hold them
    // all.
    auto frame = [](const TVelmo& v) -> int { return v.FrameStyle(); };
    auto display = [](const TVelmo& v) -> int { return v.DisplayType(); };
    auto align = [](const TVelmo& v) -> int { return v.Alignment(); };
    // In each group the button checked at the start comes last. Placed first, its click would
    // change nothing and no handler would be recorded; this way every click in the table is a real
    // change.
    const Row rows[] = {
        {&TFrmVelmo::RBRaised, "RBRaisedClick", frame, fsRaised},
        {&TFrmVelmo::RBLowered, "RBLoweredClick", frame, fsLowered},
        {&TFrmVelmo::RBEngraved, "RBEngravedClick", frame, fsEngraved},
        {&TFrmVelmo::RBSimple, "RBSimpleClick", frame, fsSimple},
        {&TFrmVelmo::RBNone, "RBNoneClick", frame, fsNone},
        {&TFrmVelmo::RbEmbossed, "RbEmbossedClick", frame, fsEmbossed},
        {&TFrmVelmo::RBFloat, "RBFloatClick", display, dtFloat},
        {&TFrmVelmo::RBInt, "RBIntClick", display, dtInt},
        {&TFrmVelmo::RBZeroInt, "RBZeroIntClick", display, dtZeroInt},
        {&TFrmVelmo::RBExp, "RBExpClick", display, dtExp},
        {&TFrmVelmo::RBHex, "RBHexClick", display, dtHex},
        {&TFrmVelmo::RBFixP, "RBFixPClick", display, dtFixP},
        {&TFrmVelmo::RBLeft, "RBLeftClick", align, taLeftJustify},
        {&TFrmVelmo::RBRight, "RBRightClick", align, taRightJustify},
        {&TFrmVelmo::RBCenter, "RBCenterClick", align, taCenter},
    };
    for (const Row& r : rows) {
        TRadioButton* b = f->*r.button;
        SCOPED_TRACE(b->Name());
        Click(b);
        EXPECT_EQ(Ran(), Names{r.handler});
        EXPECT_EQ(r.read(*f->Velmo1), r.expected);
        // Clicking one button must clear the rest of its group, which is made up of the buttons
        // with the same parent.
        for (TRadioButton* other : TRadioButton::Group(b->Parent()))
            EXPECT_EQ(other->Checked(), other == b) << other->Name();
        // Clicking it again raises nothing.
        Click(b);
        EXPECT_TRUE(Ran().empty());
    }

    // An arrow key checks the next button of the group.
    Key(f->RBFixP, Qt::Key_Down);
    // The loop left RBFixP checked, so giving it the focus raises nothing. Down then moves on to
    // RBFloat, the next in tab order, and checks it.
    EXPECT_EQ(Ran(), Names{"RBFloatClick"});
    EXPECT_TRUE(f->RBFloat->Checked());
    EXPECT_EQ(f->Velmo1->DisplayType(), dtFloat);
}

// --- colour selectors ----------------------------------------------------------

TEST_F(FrmVelmoTest, ChoosingAColourSetsTheLabelsColourUnchanged) {
    auto chooseInList = [](TColSel* s, int item) {
        auto* q = static_cast<QComboBox*>(s->Widget());
        q->showPopup();
        ASSERT_TRUE(q->view()->isVisible());
        // The list may be longer than the popup. The entry is scrolled into view before its
        // rectangle is taken, or the click could land outside the visible part.
        q->view()->scrollTo(q->model()->index(item, 0));
        QTest::mouseClick(q->view()->viewport(), Qt::LeftButton, {},
                          q->view()->visualRect(q->model()->index(item, 0)).center());
    };
    // The entry's place in the selector's list; entries added before it would shift it.
    constexpr int kBtnFaceItem = 32;
    struct Row {
        const char* choice;
        std::function<void()> choose;
        const char* handler;
        std::function<TColor()> read;
        TColor expected;
    };
    // The keys start from what activation has selected: Down from Blue gives Fuchsia and Up from
    // Yellow gives Lime. Each row uses a selector of its own, so no row depends on another. For
    // BtnFace the label must receive the constant clBtnFace itself and not the colour it stands
    // for at the moment.
    const Row rows[] = {
        {"user defined by Home", [&] { Key(f->ColSel2, Qt::Key_Home); }, "ColSel2Change",
         [&] { return f->Velmo1->ColorLabBakG(); }, 0x0098AADD},
        {"BtnFace from the list", [&] { chooseInList(f->ColSel4, kBtnFaceItem); }, "ColSel4Change",
         [&] { return f->Velmo1->ColorOutBakG(); }, clBtnFace},
        {"Fuchsia after Blue", [&] { Key(f->ColSel1, Qt::Key_Down); }, "ColSel1Change",
         [&] { return f->Velmo1->ColorLabText(); }, clFuchsia},
        {"Lime before Yellow", [&] { Key(f->ColSel3, Qt::Key_Up); }, "ColSel3Change",
         [&] { return f->Velmo1->ColorOutText(); }, clLime},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.choice);
        r.choose();
        EXPECT_EQ(Ran(), Names{r.handler});
        EXPECT_EQ(r.read(), r.expected);
    }
}

// --- errors and closing ----------------------------------------------------------

TEST_F(FrmVelmoTest, AnErrorInAHandlerIsReportedAndTheProgramGoesOn) {
    // This replaces the recording wrapper too, so the failing handler does not appear in the list
    // checked further down.
    f->ScrollBar1->OnChange = TNotifyEvent([](TObject*) { throw EInvalidOperation("Value lost"); });
    testing::internal::CaptureStderr();
    // The error has to be caught before it leaves the key event, since the key is sent directly
    // from the test and nothing here would catch it.
    Key(f->ScrollBar1, Qt::Key_Right);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Value lost\n");
    EXPECT_TRUE(f->Visible());

    // A different bar still works after the error, and its handler has its usual effect.
    Key(f->SBPrecis, Qt::Key_End);
    EXPECT_EQ(Ran(), Names{"SBPrecisChange"});
    EXPECT_EQ(f->Velmo1->Precision(), 10);
}

TEST_F(FrmVelmoTest, ExitClosesTheMainFormAndEndsTheLoop) {
    // No loop is running here. The application's Terminated flag stands for the end of one.
    Click(f->BButExit);
    EXPECT_EQ(Ran(), Names{"BButExitClick"});
    EXPECT_FALSE(f->Widget()->isVisible());
    EXPECT_TRUE(app->Terminated());
}

// --- more forms of the class ------------------------------------------------------

// Further forms of the class take the stored name with _1, _2, ..., the first
// one free; their controls keep their names, being their own.
TEST_F(FrmVelmoTest, FurtherFormsTakeFreeNamesAndWorkBesideTheFirst) {
    TFrmVelmo* second = nullptr;
    app->CreateForm(second);
    TFrmVelmo* third = nullptr;
    app->CreateForm(third);
    EXPECT_EQ(f->Name(), "FrmVelmo");
    EXPECT_EQ(second->Name(), "FrmVelmo_1");
    EXPECT_EQ(third->Name(), "FrmVelmo_2");
    // Neither the main form nor the global variable changes, as CreateForm fills only the variable
    // that it is given.
    EXPECT_EQ(app->MainForm(), f);
    EXPECT_EQ(FrmVelmo, f);
    for (TFrmVelmo* g : {second, third}) {
        EXPECT_EQ(g->ComponentCount(), f->ComponentCount());
        ASSERT_NE(g->Velmo1, nullptr);
        // Each form must have its own label: the fields are filled from the form's own children,
        // although the names are the same in every form.
        EXPECT_NE(g->Velmo1, f->Velmo1);
        EXPECT_EQ(g->Velmo1->Name(), "Velmo1");
        EXPECT_EQ(g->Velmo1->Owner(), g);
    }

    // Each form's bar drives its own readout only.
    const double firstValue = f->Velmo1->Value();
    second->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second->Widget()));
    // End moves the bar to 1000, and (1000 - 500) x 6.221 = 3110.5. Home on the first form gives
    // the same value with a minus sign.
    Key(second->ScrollBar1, Qt::Key_End);
    EXPECT_EQ(second->Velmo1->Value(), 3110.5);
    EXPECT_EQ(f->Velmo1->Value(), firstValue);
    f->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f->Widget()));
    Key(f->ScrollBar1, Qt::Key_Home);
    EXPECT_EQ(f->Velmo1->Value(), -3110.5);
    EXPECT_EQ(second->Velmo1->Value(), 3110.5);
    // The third form was never shown or touched, so it still holds the stored value.
    EXPECT_EQ(third->Velmo1->Value(), firstValue);

    // A name given up is free again.
    delete second;
    TFrmVelmo* fourth = nullptr;
    app->CreateForm(fourth);
    // The search starts again at _1, which the deleted form has given up, although the third form
    // still holds _2.
    EXPECT_EQ(fourth->Name(), "FrmVelmo_1");
}

// The form written out reads back as another form of its class, with the
// values that were written.
TEST_F(FrmVelmoTest, AWrittenFormReadsBackAsAnotherOfItsClass) {
    // Both values are set from code, so no handler runs and they are written independently of each
    // other: the bar stands at 200 while Velmo1 keeps its width.
    f->Velmo1->SetValue(42.5);
    f->SBWidth->SetPosition(200);
    const std::string text = WriteLayout(*f);
    // The form has the application as owner and a unique_ptr as well. The pointer deletes it at
    // the end of the test, before TearDown destroys the application, and a deleted form leaves its
    // owner's list.
    std::unique_ptr<TComponent> read(ReadComponent(text, app.get()));
    auto* g = static_cast<TFrmVelmo*>(read.get());
    // The text says FrmVelmo, but the first form still has that name.
    EXPECT_EQ(g->Name(), "FrmVelmo_1");
    EXPECT_EQ(g->ComponentCount(), f->ComponentCount());
    ASSERT_NE(g->Velmo1, nullptr);
    EXPECT_NE(g->Velmo1, f->Velmo1);
    EXPECT_EQ(g->Velmo1->Value(), 42.5);
    EXPECT_EQ(g->SBWidth->Position(), 200);
    std::string again = WriteLayout(*g);
    // Puts the stored name back into the form's own line, the first place where it occurs.
    // Everything else must match to the letter.
    again.replace(again.find("FrmVelmo_1"), 10, "FrmVelmo");
    EXPECT_EQ(again, text);
}

// Works without the fixture, whose SetUp needs the layout to be there. The missing resource must
// leave the global variable null, the application without a main form and no extra window.
TEST(FrmVelmoResource, WithoutItsLayoutTheFormIsNotCreated) {
    TApplication app;
    int windows = QApplication::topLevelWidgets().size();
    UnlinkLayouts();
    try {
        app.CreateForm(FrmVelmo);
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TFrmVelmo not found");
    }
    // Done before the checks, so the layout is back whatever they find.
    RelinkLayouts();
    EXPECT_EQ(FrmVelmo, nullptr);
    EXPECT_EQ(app.MainForm(), nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

// --- the program in a child process ----------------------------------------------
// Exit and the close command in a real window: xvfb_demo.cpp.

// The program as it runs without its layout; 99 if a window showed anyway.
[[noreturn]] void RunProgramWithoutLayout() {
    // Not undone, because this function runs in a child process that ends below.
    UnlinkLayouts();
    int argc = 1;
    // A writable array, since main-style arguments are not const; the list ends with a null
    // pointer, as it does for main.
    char name[] = "velmo-demo";
    char* argv[] = {name, nullptr};
    int code = RunVelmoDemo(argc, argv);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) code = 99;
    // _Exit skips destructors and exit handlers and does not flush the C streams, so the message
    // is flushed by hand first.
    std::fflush(nullptr);
    std::_Exit(code);
}

TEST(VelmoDemoProgram, WithoutItsLayoutFailsWithTheMessageAndShowsNoWindow) {
    // In this style the child starts the test program afresh and does not go on from a copy of a
    // process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is anchored at both ends, so any further output fails the test, and so does the
    // 99 for a visible window.
    EXPECT_EXIT(RunProgramWithoutLayout(), testing::ExitedWithCode(1),
                "^velmo-demo: Resource TFrmVelmo not found\n$");
}

// The built program itself, headless.
struct RunResult {
    // The exit code, or -1 if the program crashed or did not finish.
    int code;
    QString out;
};

RunResult RunBinary(const QStringList& args, const QString& scaleFactor = {}) {
    // An empty scale factor leaves QT_SCALE_FACTOR as the test run has it. Both output channels
    // are read as one, so an empty result means silence on standard error as well.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!scaleFactor.isEmpty()) env.insert("QT_SCALE_FACTOR", scaleFactor);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VELMO_DEMO_BINARY), args);
    // Gives the program 30 seconds. After the kill it waits once more, so that the QProcess is not
    // destroyed while its process is still running.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {-1, "timed out"};
    }
    // The exit code means something only after a normal exit; a crash is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAll())};
}

TEST(VelmoDemoProgram, ScreenshotWritesThePictureOfTheActivatedWindow) {
    QTemporaryDir dir;
    QString file = dir.filePath("shot.png");
    RunResult r = RunBinary({"--screenshot", file});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    QImage shot(file);
    // The pixel reads below need a loaded picture. Its size is the form's client area, without the
    // window frame.
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(447, 384));
    // Velmo1's black background and silver value box, left of its centred text.
    EXPECT_EQ(shot.pixel(24 + 2, 16 + 2) & 0xFFFFFF, 0x000000u);
    // Velmo1 starts at x = 24 and its LeftSpace is 100, so the box begins at 124 and this point
    // lies 5 pixels inside it. The mask drops the alpha byte.
    EXPECT_EQ(shot.pixel(24 + 100 + 5, 16 + 4) & 0xFFFFFF, 0xC0C0C0u);
    // The selectors' colour bars: activation has set them to the label's colours.
    EXPECT_EQ(shot.pixel(32 + 20, 224 + 11) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shot.pixel(32 + 20, 256 + 11) & 0xFFFFFF, 0xC0C0C0u);
    // Each bar is 30 pixels wide and each selector 22 high, so 20 across and 11 down lies inside
    // the bar at half height. The points start from the Left and Top of ColSel1, ColSel2 and
    // ColSel3.
    EXPECT_EQ(shot.pixel(168 + 20, 224 + 11) & 0xFFFFFF, 0xFFFF00u);
}

// Qt reports a screen of no usable size at these factors, and cannot draw on it.
TEST(VelmoDemoProgram, OnAScreenOfNoUsableSizeEndsWithTheReason) {
    struct Case {
        // The factor is the text put into the environment, the ratio the text expected in the
        // message.
        const char* factor;
        const char* ratio;
    };
    for (const Case c :
         {Case{"0", "0"}, Case{"nan", "nan"}, Case{"inf", "inf"}, Case{"-1", "-1"}}) {
        SCOPED_TRACE(c.factor);
        QTemporaryDir dir;
        const QString file = dir.filePath("shot.png");
        RunResult r = RunBinary({"--screenshot", file}, c.factor);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out.toStdString(),
                  std::string("velmo-demo: the screen has no usable size at a device pixel ratio "
                              "of ") +
                      c.ratio + "; check QT_SCALE_FACTOR\n");
        // The refusal has to come before the picture is written, so no file may be left behind.
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST(VelmoDemoProgram, RefusesUnknownArguments) {
    // An unknown option, a known one without its file name, and two stray words. All end with code
    // 2, which sets a wrong call apart from the 1 of a program that could not start.
    for (const QStringList& args :
         {QStringList{"--help"}, QStringList{"--screenshot"}, QStringList{"a", "b"}}) {
        RunResult r = RunBinary(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "usage: velmo-demo [--screenshot FILE.png]\n");
    }
}

}  // namespace
