// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/hostcontrol.h>
#include <velmo/layout.h>
#include <velmo/velmo.h>

#include <QBackingStore>
#include <QTest>
#include <QWidget>
#include <functional>
#include <limits>
#include <stdexcept>

#include "fixtures.h"
#include "widgetbridge.h"

using namespace velmo;

namespace {

// Counts the paints that setters and Assign ask for.
class CountingVelmo : public TVelmo {
public:
    using TVelmo::AssignTo;
    using TVelmo::TVelmo;
    int paints = 0;
    void Paint() override {
        // Counted before the base class paints, so a paint that raises an error for want of a
        // parent window is counted as well.
        ++paints;
        TVelmo::Paint();
    }
};

// Places one label of 300 by 28 at (20, 10) on a host of 400 by 60, which leaves host pixels
// visible on all sides. The tests change the label through its setters and then read either the
// paint counter or the pixels on the host's surface. The label is created with the host as its
// owner and is not deleted here.
class VelmoTest : public ::testing::Test {
protected:
    VelmoTest() {
        host.SetBounds(0, 0, 400, 60);
        label = new CountingVelmo(&host);
        label->SetName("Label");
        label->SetParent(&host);
        label->SetBounds(kLeft, kTop, 300, 28);
        label->Font().SetName("Arial");
        label->Font().SetHeight(-13);
        // The set-up above goes through setters that may paint, so counting starts from zero only
        // now.
        label->paints = 0;
    }

    // Pixel of the label at label coordinates, read from the parent's surface.
    TColor At(int x, int y) { return cltest::SurfacePixel(host, kLeft + x, kTop + y); }
    // Whether text ink touches that pixel of the label.
    bool InkAt(int x, int y, TColor background) {
        return cltest::SurfaceInkAt(host, kLeft + x, kTop + y, background);
    }
    // Measured on a separate bitmap with the label's font, so the expected geometry does not come
    // from the label's own painting. The probe text mixes brackets, a descender and capitals with
    // dots.
    int TextHeight() {
        TBitmap b;
        b.Canvas().SetFont(label->Font());
        return b.Canvas().TextHeight("(8g]}\u00DC\u00C4\u00A7");
    }
    int TextWidth(const std::string& s) {
        TBitmap b;
        b.Canvas().SetFont(label->Font());
        return b.Canvas().TextWidth(s);
    }

    // The label's offset on the host. At and InkAt add it, so their callers use label coordinates;
    // direct reads of the surface have to add it themselves.
    static constexpr int kLeft = 20;
    static constexpr int kTop = 10;
    // Declared before the host, so the colours are in place before the first paint and are
    // released only after the host is gone.
    cltest::FixedSystemColors colors;
    THostControl host{nullptr};
    CountingVelmo* label = nullptr;
};

// The height is still 28 because nothing has painted yet; a paint would fit it to the font. The
// label has no parent, so a paint in the constructor would raise an error too.
TEST(VelmoDefaults, NewLabelHoldsItsDefaultsAndPaintsNothing) {
    CountingVelmo v(nullptr);
    EXPECT_EQ(v.paints, 0);
    EXPECT_EQ(v.Width(), 160);
    EXPECT_EQ(v.Height(), 28);
    EXPECT_EQ(v.LeftSpace(), 35);
    EXPECT_EQ(v.LabelWidth(), 80);
    EXPECT_EQ(v.Precision(), 2);
    EXPECT_EQ(v.LeftText(), "X:");
    EXPECT_EQ(v.RightText(), "");
    EXPECT_EQ(v.OverflowIndicator(), "*********");
    EXPECT_EQ(v.FrameStyle(), fsLowered);
    EXPECT_EQ(v.Alignment(), taCenter);
    EXPECT_EQ(v.DisplayType(), dtFixP);
    EXPECT_EQ(v.ColorScheme(), csBWG);
    EXPECT_FALSE(v.Empty());
    EXPECT_EQ(v.Value(), 0.0);
    EXPECT_EQ(v.ColorLabBakG(), clSilver);
    EXPECT_EQ(v.ColorLabText(), clBlack);
    EXPECT_EQ(v.ColorOutBakG(), clSilver);
    EXPECT_EQ(v.ColorOutText(), clBlack);
    EXPECT_EQ(v.FrameColorDark(), clBlack);
    EXPECT_EQ(v.FrameColorShadow(), clGray);
    EXPECT_EQ(v.FrameColorLight(), clWhite);
}

// One setter call or a short sequence, the state it must leave behind, and the number of paints it
// may cause.
struct SetterCase {
    const char* name;
    std::function<void(TVelmo&)> write;
    std::function<bool(const TVelmo&)> holds;
    int paints;
};

TEST_F(VelmoTest, SettersCompareLimitStoreAndPaintOnce) {
    const std::string sixty(60, 'a');
    // Each of the 60 characters takes two bytes in UTF-8, so a cut to 50 characters leaves 100
    // bytes. A cut by bytes would leave only 50.
    const std::string umlauts60 = [] {
        std::string s;
        for (int i = 0; i < 60; ++i) s += "\u00DC";
        return s;
    }();
    // Each row starts from a label 300 pixels wide with the defaults otherwise. A refused write,
    // such as NaN or a negative precision, paints nothing. -0.0 compares equal to the stored 0.0,
    // so it is not stored and the sign bit stays clear.
    const SetterCase cases[] = {
        {"LeftSpace -1 ignored", [](TVelmo& v) { v.SetLeftSpace(-1); },
         [](const TVelmo& v) { return v.LeftSpace() == 35; }, 0},
        {"LeftSpace 0 accepted", [](TVelmo& v) { v.SetLeftSpace(0); },
         [](const TVelmo& v) { return v.LeftSpace() == 0; }, 1},
        {"LeftSpace limited to Width", [](TVelmo& v) { v.SetLeftSpace(500); },
         [](const TVelmo& v) { return v.LeftSpace() == 300; }, 1},
        {"LeftSpace 500 twice repaints twice",
         [](TVelmo& v) {
             // The setter compares the number it is given, not the limited one. The second 500
             // differs from the stored 300, so it is limited, stored and painted again.
             v.SetLeftSpace(500);
             v.SetLeftSpace(500);
         },
         [](const TVelmo& v) { return v.LeftSpace() == 300; }, 2},
        {"Precision 16 becomes 15", [](TVelmo& v) { v.SetPrecision(16); },
         [](const TVelmo& v) { return v.Precision() == 15; }, 1},
        {"Precision -3 ignored", [](TVelmo& v) { v.SetPrecision(-3); },
         [](const TVelmo& v) { return v.Precision() == 2; }, 0},
        {"Precision 0 accepted", [](TVelmo& v) { v.SetPrecision(0); },
         [](const TVelmo& v) { return v.Precision() == 0; }, 1},
        {"LabelWidth -10 kept", [](TVelmo& v) { v.SetLabelWidth(-10); },
         [](const TVelmo& v) { return v.LabelWidth() == -10; }, 1},
        {"LeftText cut to 50", [&](TVelmo& v) { v.SetLeftText(sixty); },
         [](const TVelmo& v) { return v.LeftText() == std::string(50, 'a'); }, 1},
        {"same 60 characters again do not repaint",
         [&](TVelmo& v) {
             // Texts work the other way round: they are cut first and compared afterwards. The
             // second call compares 50 characters with the same 50 and stops there.
             v.SetLeftText(sixty);
             v.SetLeftText(sixty);
         },
         [](const TVelmo& v) { return v.LeftText().size() == 50; }, 1},
        {"cut counts characters, not bytes", [&](TVelmo& v) { v.SetRightText(umlauts60); },
         [](const TVelmo& v) { return v.RightText().size() == 100; }, 1},
        {"texts compare by case", [](TVelmo& v) { v.SetLeftText("x:"); },
         [](const TVelmo& v) { return v.LeftText() == "x:"; }, 1},
        {"NaN ignored", [](TVelmo& v) { v.SetValue(std::numeric_limits<double>::quiet_NaN()); },
         [](const TVelmo& v) { return v.Value() == 0.0; }, 0},
        {"-0.0 over 0.0 changes nothing", [](TVelmo& v) { v.SetValue(-0.0); },
         [](const TVelmo& v) { return !std::signbit(v.Value()); }, 0},
        {"Value stored", [](TVelmo& v) { v.SetValue(1555.25); },
         [](const TVelmo& v) { return v.Value() == 1555.25; }, 1},
        {"csSytem takes the system pair", [](TVelmo& v) { v.SetColorScheme(csSytem); },
         [](const TVelmo& v) {
             // The scheme replaces only the shadow and light colours; the dark one is black under
             // both.
             return v.FrameColorShadow() == clBtnShadow && v.FrameColorLight() == clBtnHighlight &&
                    v.FrameColorDark() == clBlack;
         },
         1},
        {"back to csBWG restores gray and white",
         [](TVelmo& v) {
             v.SetColorScheme(csSytem);
             v.SetColorScheme(csBWG);
         },
         [](const TVelmo& v) {
             return v.FrameColorShadow() == clGray && v.FrameColorLight() == clWhite &&
                    v.FrameColorDark() == clBlack;
         },
         2},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new label for each case, so no case sees what an earlier one stored.
        CountingVelmo v(&host);
        v.SetParent(&host);
        v.SetWidth(300);
        // Reset after the parent and width are set, so only the paints of the case itself are
        // counted.
        v.paints = 0;
        c.write(v);
        EXPECT_TRUE(c.holds(v));
        EXPECT_EQ(v.paints, c.paints);
    }
}

// A readout far wider and taller than its window draws what the window
// shows, without a picture of its whole size (some 70 GB here).
TEST_F(VelmoTest, AHugeReadoutDrawsWhatCanBeSeenOfIt) {
    TVelmo& v = *label;
    // Without a value or a caption, and with no frame, no text or edge can fall on the pixels
    // probed below.
    v.SetEmpty(true);
    v.SetLeftText(" ");
    v.SetFrameStyle(fsNone);
    v.SetColorOutBakG(0x00102030);
    v.SetColorLabBakG(0x00405060);
    v.SetWidth(4000000);
    v.Font().SetHeight(-20000);
    v.Repaint();
    EXPECT_GT(v.Height(), 4000);
    // With LeftSpace 35 and LabelWidth 80 the box covers about x 35 to 115. So 40 and 100 lie in
    // the box, while 5 and 370 lie in the background on either side. Host coordinates stay within
    // 400 by 60: 20 + 370 = 390 and 10 + 40 = 50.
    EXPECT_EQ(At(40, 2), 0x00405060);
    EXPECT_EQ(At(5, 2), 0x00102030);
    EXPECT_EQ(At(100, 40), 0x00405060);
    EXPECT_EQ(At(370, 40), 0x00102030);
}

// Limiting 10 to a width of -50 alone would store -50; the lower bound of zero has to win.
TEST_F(VelmoTest, LeftSpaceStaysNonNegativeUnderANegativeWidth) {
    TVelmo& v = *label;
    v.SetWidth(-50);
    v.SetLeftSpace(10);
    EXPECT_EQ(v.LeftSpace(), 0);
}

// Each setter has to notice an equal value before it paints, and the single counter at the end
// covers them all.
TEST_F(VelmoTest, WritingTheStoredValueNeverRepaints) {
    TVelmo& v = *label;
    v.SetLeftSpace(v.LeftSpace());
    v.SetEmpty(v.Empty());
    v.SetLabelWidth(v.LabelWidth());
    v.SetPrecision(v.Precision());
    v.SetLeftText(v.LeftText());
    v.SetRightText(v.RightText());
    v.SetFrameStyle(v.FrameStyle());
    v.SetAlignment(v.Alignment());
    v.SetOverflowIndicator(v.OverflowIndicator());
    v.SetValue(v.Value());
    v.SetColorLabBakG(v.ColorLabBakG());
    v.SetColorLabText(v.ColorLabText());
    v.SetColorOutBakG(v.ColorOutBakG());
    v.SetColorOutText(v.ColorOutText());
    v.SetColorScheme(v.ColorScheme());
    v.SetDisplayType(v.DisplayType());
    EXPECT_EQ(label->paints, 0);
}

// The limit belongs to SetLeftSpace alone. A later change of width does not apply it again, so 100
// stays although the label is only 50 wide.
TEST_F(VelmoTest, ShrinkingWidthLeavesLeftSpaceAlone) {
    label->SetLeftSpace(100);
    label->SetWidth(50);
    EXPECT_EQ(label->LeftSpace(), 100);
}

// The source is 400 wide and accepts a LeftSpace of 300. The target is only 160 wide and still has
// to take 300, which shows that Assign does not go through the limiting setter. Width, font and
// name stay those of the target.
TEST_F(VelmoTest, AssignCopiesAllLabelFieldsWithoutLimitsAndPaintsOnce) {
    CountingVelmo source(nullptr);
    source.SetBounds(0, 0, 400, 28);
    // Written without a parent window: the value is stored before the paint fails.
    EXPECT_THROW(source.SetLeftSpace(300), EInvalidOperation);
    EXPECT_THROW(source.SetColorScheme(csSytem), EInvalidOperation);
    EXPECT_THROW(source.SetRightText("mV"), EInvalidOperation);
    source.Font().SetHeight(-30);

    // Made narrower than the LeftSpace about to be copied; at 300 pixels the limit could not be
    // told from a plain copy.
    label->SetWidth(160);
    label->paints = 0;
    label->Assign(&source);
    EXPECT_EQ(label->paints, 1);
    EXPECT_EQ(label->LeftSpace(), 300);
    EXPECT_EQ(label->ColorScheme(), csSytem);
    EXPECT_EQ(label->FrameColorShadow(), clBtnShadow);
    EXPECT_EQ(label->FrameColorLight(), clBtnHighlight);
    EXPECT_EQ(label->RightText(), "mV");
    EXPECT_EQ(label->Width(), 160);
    EXPECT_EQ(label->Font().Height(), -13);
    EXPECT_EQ(label->Name(), "Label");
}

// The same copy started from the source. CountingVelmo makes AssignTo callable from here, and the
// target is again painted once.
TEST_F(VelmoTest, AssignToCopiesIntoAnotherLabel) {
    CountingVelmo other(&host);
    other.SetParent(&host);
    other.paints = 0;
    label->SetPrecision(7);
    label->AssignTo(&other);
    EXPECT_EQ(other.Precision(), 7);
    EXPECT_EQ(other.paints, 1);
}

// The messages name the class TVelmo although the label is a CountingVelmo, and a null source is
// called "nil". The third case goes the other way, from the label to a font.
TEST_F(VelmoTest, FailedCopiesRaiseWithBothClassNamesAndChangeNothing) {
    TFont font;
    label->SetPrecision(5);
    struct Case {
        std::function<void()> copy;
        const char* message;
    };
    const Case cases[] = {
        {[&] { label->Assign(nullptr); }, "Cannot assign a nil to a TVelmo"},
        {[&] { label->Assign(&font); }, "Cannot assign a TFont to a TVelmo"},
        {[&] { font.Assign(label); }, "Cannot assign a TVelmo to a TFont"},
    };
    for (const Case& c : cases) {
        // Caught by hand and not with EXPECT_THROW, because the text of the message is checked
        // too. ADD_FAILURE runs only when the copy returned without an error.
        try {
            c.copy();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(label->Precision(), 5);
}

TEST(VelmoParent, PaintingWithoutParentWindowRaisesWithTheName) {
    TVelmo v(nullptr);
    v.SetName("Lonely");
    try {
        v.SetValue(3.0);
        FAIL() << "expected EInvalidOperation";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Control 'Lonely' has no parent window");
    }
    // The setter stores first and paints second, so the new value survives the error.
    EXPECT_EQ(v.Value(), 3.0);
}

// --- streaming --------------------------------------------------------------

TEST_F(VelmoTest, LayoutRoundTripFollowsTheStreamRules) {
    // Empty texts and a value of 0.0 are not written to the layout. A reader cannot tell them from
    // values never set, which is why the copy below comes back with the default caption and
    // indicator.
    label->SetLeftText("");
    label->SetRightText("mV");
    label->SetOverflowIndicator("");
    label->SetValue(0.0);
    label->SetPrecision(4);
    host.SetName("Host");
    std::string text = WriteLayout(host);
    EXPECT_EQ(text.find("Value ="), std::string::npos) << text;
    EXPECT_EQ(text.find("LeftText ="), std::string::npos) << text;
    EXPECT_NE(text.find("Empty = False"), std::string::npos) << text;

    // Published order: bounds, then the label's own list.
    const char* order[] = {
        "Left =",      "Width =",       "Font.Height =",  "ParentFont =", "LeftSpace =",
        "Empty =",     "FrameStyle =",  "LabelWidth =",   "Precision =",  "RightText =",
        "Alignment =", "DisplayType =", "ColorLabBakG =", "ColorScheme ="};
    // The search starts at the label's own object, so the host's bounds cannot match. Each key is
    // then looked for from the place of the one before, and a key written too early is not found.
    std::size_t at = text.find("object Label");
    for (const char* key : order) {
        std::size_t next = text.find(key, at);
        ASSERT_NE(next, std::string::npos) << key;
        at = next;
    }

    THostControl copy(nullptr);
    ReadLayout(text, copy);
    ASSERT_EQ(copy.ComponentCount(), 1);
    auto* back = dynamic_cast<TVelmo*>(copy.Components(0));
    ASSERT_NE(back, nullptr);
    // The round trip does not keep an emptied caption or indicator: the label was written with ""
    // and returns with the defaults.
    EXPECT_EQ(back->LeftText(), "X:");
    EXPECT_EQ(back->OverflowIndicator(), "*********");
    EXPECT_EQ(back->RightText(), "mV");
    EXPECT_EQ(back->Value(), 0.0);
    EXPECT_EQ(back->Precision(), 4);
    EXPECT_EQ(back->Font().Name(), "Arial");
    // Reading makes the host the owner of the new label and its parent window as well.
    EXPECT_EQ(back->Parent(), &copy);
}

// Reads `layout` into `host` and gives its label "V".
TVelmo& ReadLabelV(THostControl& host, const char* layout) {
    ReadLayout(layout, host);
    // The cast does not check the type, so a layout passed in must declare V as a TVelmo. A
    // missing V raises an error, because a reference has no null to return.
    auto* v = static_cast<TVelmo*>(host.FindComponent("V"));
    if (v == nullptr) throw std::runtime_error("no label V in the layout");
    return *v;
}

// Shows that reading has the same limits as calling the setters. Width 50 comes before LeftSpace
// 100, so LeftSpace is limited to 50, and precision 40 becomes 15. A doubled quote inside a text
// stands for one.
TEST(VelmoLayout, StoredValuesGoThroughTheSettersInStoredOrder) {
    cltest::FixedSystemColors colors;
    THostControl host(nullptr);
    TVelmo& v = ReadLabelV(host, R"(object Host: THostControl
  Width = 300
  Height = 50
  object V: TVelmo
    Left = 4
    Width = 50
    LeftSpace = 100
    Precision = 40
    LeftText = 'Left ''Space'''
    Value = 265
    ColorOutBakG = clBtnFace
    DisplayType = dtInt
  end
end
)");
    EXPECT_EQ(v.LeftSpace(), 50);
    EXPECT_EQ(v.Precision(), 15);
    EXPECT_EQ(v.LeftText(), "Left 'Space'");
    EXPECT_EQ(v.Value(), 265.0);
    EXPECT_EQ(v.ColorOutBakG(), clBtnFace);
    EXPECT_EQ(v.DisplayType(), dtInt);
}

// While a label is read its writes draw nothing; the picture of its last
// state must be on the surface as soon as the read returns.
TEST(VelmoLayout, AReadLabelShowsItsLastStateWithoutARedraw) {
    cltest::FixedSystemColors colors;
    THostControl host(nullptr);
    TVelmo& v = ReadLabelV(host, R"(object Host: THostControl
  Width = 300
  Height = 50
  Color = clAqua
  object V: TVelmo
    Left = 4
    Top = 2
    Width = 200
    LeftSpace = 60
    ColorOutBakG = clRed
    ColorLabBakG = clYellow
  end
end
)");
    EXPECT_NE(v.Height(), 28);  // painted while read: the height follows the font
    // The label starts at (4, 2), so this is its pixel (1, 1), left of the box and in the outer
    // background.
    EXPECT_EQ(cltest::SurfacePixel(host, 5, 3), ColorToRGB(clRed));
    // Label pixel (62, 2). The outline takes column 60 and row 0, the inner edge column 61 and row
    // 1, so this is the first pixel of the plain box colour.
    EXPECT_EQ(cltest::SurfacePixel(host, 4 + 62, 4), ColorToRGB(clYellow));
    // The label ends at x 204, so the host's own colour must still be here.
    EXPECT_EQ(cltest::SurfacePixel(host, 250, 3), ColorToRGB(clAqua));
}

// --- painting ---------------------------------------------------------------

TEST_F(VelmoTest, HeightFollowsTheFontCell) {
    struct Case {
        const char* face;
        int height;
        TFontStyles style;
        int expected;
    };
    // Liberation Sans 13 px has a 15-pixel cell; DejaVu Sans bold 17 px one of 20.
    const Case cases[] = {{"Arial", -13, 0, 21}, {"System", -17, StyleBit(fsBold), 26}};
    for (const Case& c : cases) {
        label->Font().SetName(c.face);
        label->Font().SetHeight(c.height);
        label->Font().SetStyle(c.style);
        // A deliberately wrong height that only a paint can correct.
        label->SetHeight(99);
        // Adding one makes the value differ from the stored one; writing the same value again
        // would not paint.
        label->SetValue(label->Value() + 1);
        EXPECT_EQ(label->Height(), TextHeight() + 6) << c.face;
        // The cell height plus six: 15 + 6 = 21 and 20 + 6 = 26.
        EXPECT_EQ(label->Height(), c.expected) << c.face;
    }
}

TEST_F(VelmoTest, InvisibleLabelDrawsNothingAndKeepsItsHeight) {
    label->SetVisible(false);
    // A visible label would go back from 40 to its text height plus six at the next paint, so a
    // kept 40 shows that the paint did nothing.
    label->SetHeight(40);
    // A copy of its own, so later drawing on the surface cannot change the picture it is compared
    // with.
    QImage before = TWidgetBridge::Surface(host).copy();
    label->SetColorOutBakG(clRed);
    label->SetValue(12.0);
    EXPECT_EQ(label->Height(), 40);
    EXPECT_TRUE(TWidgetBridge::Surface(host) == before);
}

struct FrameCase {
    TFrameStyle style;
    TColorScheme scheme;
};

// Distinct colours make every region identifiable.
constexpr TColor kOut = 0x00102030;
constexpr TColor kBox = 0x00405060;

// With text height T the outline runs from (L, 0) to (L + W + 1, T + 4). The inner edge lies one
// pixel inside it along the top and left; the outer edge lies one pixel outside it along the
// bottom and right, on row T + 5 and column L + W + 2. The probes take a pixel of each and the
// pixels just beyond their ends.
TEST_F(VelmoTest, FrameStylesColourOutlineAndEdges) {
    const int L = 40, W = 100;
    label->SetLeftSpace(L);
    label->SetLabelWidth(W);
    label->SetColorOutBakG(kOut);
    label->SetColorLabBakG(kBox);
    // Without a value there is no text in the box that could cover a probed pixel.
    label->SetEmpty(true);
    const int T = TextHeight();

    for (TColorScheme scheme : {csBWG, csSytem}) {
        label->SetColorScheme(scheme);
        const TColor dark = 0x000000;
        // Under csSytem the shadow colour comes from entry 16 of the system table and the light
        // one from entry 20.
        const TColor shadow = scheme == csBWG ? clGray : cltest::kSystemColors[16];
        const TColor light = scheme == csBWG ? clWhite : cltest::kSystemColors[20];
        struct Expect {
            TFrameStyle style;
            TColor outline;
            TColor inner;  // kBox where no edge is drawn
            TColor outer;  // kOut where no edge is drawn
        };
        // fsNone expects the box colour on the outline, so the box keeps its full size without a
        // frame. fsSimple has the outline only, and the other styles differ just in which colour
        // goes to which line.
        const Expect table[] = {
            {fsNone, kBox, kBox, kOut},          {fsSimple, shadow, kBox, kOut},
            {fsLowered, shadow, dark, light},    {fsRaised, shadow, light, dark},
            {fsEmbossed, light, shadow, shadow}, {fsEngraved, shadow, light, light},
        };
        for (const Expect& e : table) {
            SCOPED_TRACE(testing::Message()
                         << "style " << int(e.style) << " scheme " << int(scheme));
            label->SetFrameStyle(e.style);
            EXPECT_EQ(At(L + 50, 0), e.outline);         // top outline
            EXPECT_EQ(At(L, T / 2), e.outline);          // left outline
            EXPECT_EQ(At(L + 50, T + 4), e.outline);     // bottom outline
            EXPECT_EQ(At(L + W + 1, T / 2), e.outline);  // right outline
            EXPECT_EQ(At(L + 1, T + 3), e.inner);        // inner edge, first pixel
            EXPECT_EQ(At(L + 1, 2), e.inner);            // inner edge, left column
            EXPECT_EQ(At(L + W, 1), e.inner);            // inner edge, last pixel of row 1
            EXPECT_EQ(At(L + 1, T + 5), e.outer);        // outer edge, first pixel
            EXPECT_EQ(At(L + W + 1, T + 5), e.outer);    // outer edge, bottom row
            EXPECT_EQ(At(L + W + 2, 1), e.outer);        // outer edge, last pixel
            EXPECT_EQ(At(L + W + 2, 0), kOut);           // LineTo stops short of row 0
            EXPECT_EQ(At(L, T + 5), kOut);               // left of the outer edge
            EXPECT_EQ(At(L + W + 3, 5), kOut);           // right of the outer edge
            EXPECT_EQ(At(L + 2, T + 2), kBox);           // interior
            EXPECT_EQ(At(L - 1, 5), kOut);               // background
        }
    }
}

TEST_F(VelmoTest, SystemSchemeResolvesAtTheMomentOfDrawing) {
    label->SetFrameStyle(fsSimple);
    label->SetColorScheme(csSytem);
    const int L = label->LeftSpace();
    EXPECT_EQ(At(L, 5), cltest::kSystemColors[16]);
    auto table = cltest::kSystemColors;
    // Changed in a copy of the table, so the shared constant keeps its value for the other tests.
    table[16] = 0x00123456;
    SetSystemColorTable(table);
    // The new value makes the label paint again. The scheme holds a reference to a system colour,
    // so this paint has to pick up the changed entry.
    label->SetValue(1.0);
    EXPECT_EQ(At(L, 5), 0x00123456);
}

// True when text ink touches any pixel of the value text area.
bool HasInk(std::function<bool(int, int)> inkAt, int L, int W, int T) {
    // The same area that ExpectedBox draws, with inclusive ends: columns L + 3 to L + W - 2 and
    // rows 2 to T + 2. The frame lies outside it and cannot count as ink. Below W = 5 there are no
    // columns left and the result is false.
    for (int y = 2; y <= T + 2; ++y)
        for (int x = L + 3; x <= L + W - 2; ++x)
            if (inkAt(x, y)) return true;
    return false;
}

// The value text needs six pixels more than its own width. The indicator is empty at first, so ink
// in the box can come only from the value text.
TEST_F(VelmoTest, ValueTextWiderThanTheBoxGivesWayToTheIndicator) {
    const TColor ink = 0x000000FF;
    label->SetColorLabText(ink);
    label->SetColorLabBakG(kBox);
    label->SetOverflowIndicator("");  // an empty indicator leaves the box bare
    label->SetLeftSpace(30);
    label->SetValue(1555.25);
    const int T = TextHeight();
    const int tw = TextWidth("1555.25");
    auto inkAt = [this](int x, int y) { return InkAt(x, y, kBox); };
    struct Case {
        int width;
        bool shown;
    };
    // Both sides of the limit: at tw + 6 the text just fits, and one pixel less makes it give way.
    for (Case c : {Case{tw + 6, true}, Case{tw + 5, false}}) {
        label->SetLabelWidth(static_cast<Integer>(c.width));
        EXPECT_EQ(HasInk(inkAt, 30, c.width, T), c.shown) << "W " << c.width;
    }
    // Below six pixels the indicator shows even for an empty value text.
    label->SetOverflowIndicator("#");
    label->SetDisplayType(dtHex);
    // The value is still 1555.25, but in hexadecimal at precision 0 its text is empty. Any ink in
    // the box would therefore come from the "#".
    label->SetPrecision(0);
    label->SetLabelWidth(40);
    EXPECT_FALSE(HasInk(inkAt, 30, 40, T));  // empty text fits
}

// Renders the value text area as it must look with the text at x.
QImage ExpectedBox(const TFont& font, int L, int W, int T, int x, const std::string& text,
                   TColor ink, TColor box) {
    TBitmap b;
    b.SetSize(L + W + 10, T + 6);
    TCanvas& c = b.Canvas();
    c.SetFont(font);
    c.Font().SetColor(ink);
    c.Brush().SetColor(box);
    // The rectangle clips the text, so x may lie left of the area, as it does for an indicator
    // wider than the box. The copy below has the same extent: W - 4 columns and T + 1 rows.
    c.TextRect(Rect(L + 3, 2, L + W - 1, T + 3), x, 3, text);
    return cltest::DeviceCopy(b.Image(), QRect(L + 3, 2, W - 4, T + 1));
}

// The expected positions are L + 4 on the left, L + W - 2 - tw on the right and L + 2 + (W - tw) /
// 2 in the centre. The integer division drops the fraction towards zero: 7 / 2 gives 3 and so L +
// 5, while -7 / 2 gives -3 and so L - 1.
TEST_F(VelmoTest, AlignmentPlacesTheTextFromItsWidth) {
    const int L = 30;
    const TColor ink = 0x000000FF;
    label->SetLeftSpace(L);
    label->SetColorLabText(ink);
    label->SetColorLabBakG(kBox);
    label->SetValue(42.5);
    const std::string text = "42.50";
    const int tw = TextWidth(text);
    const int T = TextHeight();
    // The box for this indicator is seven pixels narrower than the indicator. "42.50" would need
    // tw + 6 pixels there, so it too is too wide as long as the asterisk takes fewer than 13, and
    // the indicator is shown.
    const std::string wide = text + "*";
    const int ww = TextWidth(wide);
    struct Case {
        const char* name;
        TAlignment align;
        int W;
        std::string indicator;
        int expectedX;
        const std::string* shown;
    };
    const Case cases[] = {
        {"left", taLeftJustify, 100, "*", L + 4, &text},
        {"right", taRightJustify, 100, "*", L + 100 - 2 - tw, &text},
        {"center, W - tw = 7", taCenter, tw + 7, "*", L + 5, &text},
        // The indicator is wider than the box: -7 / 2 truncates to -3.
        {"center, W - tw = -7", taCenter, ww - 7, wide, L - 1, &wide},
    };
    // Under six pixels even an empty value text gives way to the indicator.
    label->SetDisplayType(dtHex);
    label->SetPrecision(0);
    label->SetOverflowIndicator("ll");
    label->SetAlignment(taCenter);
    // Leaves a text area of 5 - 4 = 1 pixel, the single column compared below.
    label->SetLabelWidth(5);
    {
        const int iw = TextWidth("ll");
        QImage expected =
            ExpectedBox(label->Font(), L, 5, T, L + 2 + (5 - iw) / 2, "ll", ink, kBox);
        // The same box without text. If "ll" left no ink in that one column, a label that drew
        // nothing would pass as well, so the test stops in that case.
        QImage bare = ExpectedBox(label->Font(), L, 5, T, L + 2, "", ink, kBox);
        ASSERT_FALSE(expected == bare) << "the probe text leaves no ink in a one-pixel box";
        EXPECT_TRUE(cltest::DeviceCopy(TWidgetBridge::Surface(host),
                                       QRect(kLeft + L + 3, kTop + 2, 1, T + 1)) == expected);
    }
    // Back to two decimals, so that the value 42.5 reads "42.50" again.
    label->SetDisplayType(dtFixP);
    label->SetPrecision(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label->SetOverflowIndicator(c.indicator);
        label->SetAlignment(c.align);
        label->SetLabelWidth(static_cast<Integer>(c.W));
        QImage expected = ExpectedBox(label->Font(), L, c.W, T, c.expectedX, *c.shown, ink, kBox);
        QImage actual = cltest::DeviceCopy(TWidgetBridge::Surface(host),
                                           QRect(kLeft + L + 3, kTop + 2, c.W - 4, T + 1));
        EXPECT_TRUE(actual == expected);
    }
}

TEST_F(VelmoTest, CaptionLeftOfTheControlIsCutOffAtItsEdge) {
    const TColor ink = 0x0000FF00;
    label->SetColorOutText(ink);
    label->SetColorOutBakG(kOut);
    label->SetLeftText("Voltage");
    label->SetLeftSpace(10);  // the caption starts far left of the control
    // Entry 15 of the system table is the colour the host shows where no control draws.
    const TColor face = cltest::kSystemColors[15];
    bool inkInside = false;
    for (int y = 0; y < label->Height(); ++y) {
        // Ink in the first three columns proves that the caption really reaches the edge. Without
        // it the check on the host's pixels would prove nothing.
        for (int x = 0; x < 3; ++x) inkInside |= InkAt(x, y, kOut);
        for (int x = 0; x < kLeft; ++x)
            ASSERT_EQ(cltest::SurfacePixel(host, x, kTop + y), face) << "drawn outside at " << x;
    }
    EXPECT_TRUE(inkInside);
}

TEST_F(VelmoTest, UnitTextStartsNinePixelsRightOfTheBox) {
    const TColor ink = 0x0000FF00;
    label->SetColorOutText(ink);
    label->SetColorOutBakG(kOut);
    label->SetColorLabBakG(0x00405060);
    label->SetLeftSpace(40);
    label->SetLabelWidth(60);
    label->SetRightText("mV");
    const int T = TextHeight();
    // The text cell is filled with the background and starts at L + W + 9.
    TBitmap b;
    // The unit is drawn at x 40 + 60 + 9 = 109. The comparison starts at 103, one pixel past the
    // outer edge of the frame at 40 + 60 + 2 = 102, so the frame need not be drawn here.
    b.SetSize(300, T + 6);
    b.Canvas().SetFont(label->Font());
    b.Canvas().Font().SetColor(ink);
    b.Canvas().Brush().SetColor(kOut);
    b.Canvas().FillRect(Rect(0, 0, 300, T + 6));
    b.Canvas().TextOut(109, 3, "mV");
    // Six columns of background come before the text, so a unit placed too far left shows up as
    // well.
    QImage expected = cltest::DeviceCopy(b.Image(), QRect(103, 0, 60, T + 6));
    QImage actual =
        cltest::DeviceCopy(TWidgetBridge::Surface(host), QRect(kLeft + 103, kTop, 60, T + 6));
    EXPECT_TRUE(actual == expected);
}

TEST_F(VelmoTest, BoxBeyondTheControlIsCutOff) {
    label->SetWidth(60);
    TWidgetBridge::RenderInvalid(host);  // the host redraws where the wider label was
    label->SetColorOutBakG(kOut);
    label->SetColorLabBakG(0x00405060);
    label->SetLeftSpace(40);
    label->SetLabelWidth(100);
    label->SetValue(7.0);
    // Right of the control the host keeps its own background, all the way to
    // where the uncut box would end (x 142).
    const TColor around = cltest::SurfacePixel(host, kLeft + 200, kTop + 1);
    // If the host had the colour of the box, a box drawn too far would not be noticed.
    ASSERT_NE(around, ColorToRGB(label->ColorLabBakG()));
    for (int y = 0; y < label->Height(); ++y)
        for (int x = 60; x < 150; ++x)
            ASSERT_EQ(cltest::SurfacePixel(host, kLeft + x, kTop + y), around) << x << "," << y;
}

// A label like `label`, alone on a host of the same size, painted once:
// what the label shows after any change and a new value.
QImage FreshPicture(const TVelmo& label, THostControl& host) {
    THostControl fresh(nullptr);
    // The same size as the original host, so the label meets the same edges in both.
    fresh.SetBounds(0, 0, host.Width(), host.Height());
    auto* v = new TVelmo(&fresh);
    v->SetParent(&fresh);
    // Bounds and font are set by hand because Assign leaves them out.
    v->SetBounds(label.Left(), label.Top(), label.Width(), label.Height());
    v->SetFont(label.Font());
    // Asked for before Assign, so that the surface exists when Assign paints and receives that one
    // paint.
    TWidgetBridge::Surface(fresh);
    v->Assign(&label);
    return cltest::DeviceCopy(TWidgetBridge::Surface(fresh), ClampedBounds(*v));
}

// Each step changes one thing, then a new value is written, and the label must look exactly like
// one painted from nothing. A part of the picture kept from before the change would show up as a
// difference.
TEST_F(VelmoTest, ANewValueAfterAnyOtherChangeShowsAFreshLabelsPicture) {
    TWidgetBridge::Surface(host);  // each paint draws on the surface from here on
    label->SetLeftText("Voltage");
    label->SetRightText("mV");
    label->SetLeftSpace(60);
    label->SetValue(1.5);
    auto table = cltest::kSystemColors;
    // Stays null until the step that creates it; the two steps after it use the pointer, so their
    // order matters.
    TVelmo* sibling = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other: none is undone, and each starts from the state the previous
    // ones left.
    const Step steps[] = {
        {"nothing else", [] {}},
        {"caption", [&] { label->SetLeftText("Current"); }},
        {"unit", [&] { label->SetRightText("mA"); }},
        {"box place", [&] { label->SetLeftSpace(75); }},
        {"box width", [&] { label->SetLabelWidth(120); }},
        {"frame", [&] { label->SetFrameStyle(fsRaised); }},
        {"background", [&] { label->SetColorOutBakG(clTeal); }},
        {"caption colour", [&] { label->SetColorOutText(clYellow); }},
        {"box colour", [&] { label->SetColorLabBakG(clWhite); }},
        {"font", [&] { label->Font().SetHeight(-17); }},
        {"frame colours of the system", [&] { label->SetColorScheme(csSytem); }},
        {"the system's colours themselves",
         [&] {
             table[16] = 0x00123456;
             SetSystemColorTable(table);
         }},
        {"no value", [&] { label->SetEmpty(true); }},
        {"a value again", [&] { label->SetEmpty(false); }},
        {"the host redrawn",
         [&] {
             host.Invalidate();
             TWidgetBridge::RenderInvalid(host);
         }},
        {"a sibling drawn over the caption",
         [&] {
             // Covers the caption and part of the box. The label's next paint has to restore them
             // over what the sibling drew.
             sibling = new TVelmo(&host);
             sibling->SetParent(&host);
             sibling->SetBounds(kLeft + 10, kTop + 4, 90, 28);
             sibling->SetValue(3.0);
         }},
        {"the sibling drawn again", [&] { sibling->SetValue(4.0); }},
        {"the sibling moved off", [&] { sibling->SetLeft(kLeft + 320); }},
    };
    double value = 2.0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The value grows by 1.25 each time, from 3.25 on, so the setter does not meet the stored
        // value and skip the paint.
        label->SetValue(value += 1.25);
        EXPECT_TRUE(cltest::DeviceCopy(TWidgetBridge::Surface(host), ClampedBounds(*label)) ==
                    FreshPicture(*label, host));
    }
}

TEST_F(VelmoTest, EachPaintOfTheWindowShowsTheWholeLabel) {
    label->SetLeftText("Voltage");
    label->SetRightText("mV");
    label->SetLeftSpace(60);
    QWidget& window = *host.Widget();
    window.show();
    // Waits until the window is on the screen, because its backing store is read below. The
    // assertion ends the test if that does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Each paint draws the background first, in the same picture of the window.
    for (int paint = 0; paint < 3; ++paint) {
        // repaint() paints before it returns, so the window's picture can be read at once.
        window.repaint();
        // What the window's picture holds now.
        QPaintDevice* device = window.backingStore()->paintDevice();
        // The cast below is valid only for an image, so the test must stop here for another kind
        // of paint device.
        ASSERT_EQ(device->devType(), QInternal::Image);
        // Brought to one pixel format, because images of different formats do not compare equal.
        const QImage shown = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(cltest::DeviceCopy(shown, ClampedBounds(*label)) == FreshPicture(*label, host))
            << paint;
    }
}

}  // namespace
