// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/colsel.h>
#include <velmo/extctrls.h>
#include <velmo/hostcontrol.h>
#include <velmo/reader.h>
#include <velmo/velmo.h>
#include <velmo/writer.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"

using namespace velmo;

namespace {

// Each component is written once, inside the control it sits on, in the
// order of the root's list.
TEST(Layout, WriterNestsChildrenInTheRootsOrder) {
    THostControl root(nullptr);
    root.SetName("H");
    auto* b = new TBevel(&root);
    b->SetName("B");
    auto* p = new THostControl(&root);
    p->SetName("P");
    p->SetParent(&root);
    // B was created before P but sits on it, so in the text it has to appear inside P's block, not
    // where its place in the root's list would put it.
    b->SetParent(p);
    auto* c = new TBevel(&root);
    c->SetName("C");
    c->SetParent(&root);
    (new TComponent(&root))->SetName("T");
    // D is created last and sits on P, so it is expected ahead of C, which is older but lies one
    // level further out.
    auto* d = new TBevel(&root);
    d->SetName("D");
    d->SetParent(p);

    // Keeping the lines that open an object, with their indentation, leaves nesting and order to
    // compare; property values and end lines play no part.
    std::vector<std::string> objects;
    std::istringstream lines(WriteLayout(root));
    for (std::string line; std::getline(lines, line);)
        if (line.find("object ") != std::string::npos) objects.push_back(line);
    // The root's list is B, P, C, T, D. Directly under the root that gives P, C, T, and inside P
    // it gives B, D. T was given no parent and is expected at the root's level.
    const std::vector<std::string> expected = {
        "object H: THostControl", "  object P: THostControl", "    object B: TBevel",
        "    object D: TBevel",   "  object C: TBevel",       "  object T: TComponent",
    };
    EXPECT_EQ(objects, expected);
}

// A control whose enumeration and set setters keep any value they are given.
const std::vector<std::string_view> kModeNames = {"mdFirst", "mdSecond"};

// Lets a value without a name get as far as the writer, which TVelmo cannot do because its setters
// ignore such values.
class TRawProbe : public TGraphicControl {
    VELMO_DECLARE_CLASS()
public:
    using TGraphicControl::TGraphicControl;
    std::uint8_t Mode() const { return mode_; }
    void SetMode(std::uint8_t v) { mode_ = v; }
    std::uint8_t Modes() const { return modes_; }
    void SetModes(std::uint8_t v) { modes_ = v; }

private:
    // An index into kModeNames: 1 is mdSecond, and 2 is the first value without a name.
    std::uint8_t mode_ = 0;
    // One bit for each name, the lowest for mdFirst: 3 holds both names, while 4 sets a third bit
    // that has none.
    std::uint8_t modes_ = 0;
};

const TClassInfo& TRawProbe::StaticClass() {
    static const TClassInfo info(
        "TRawProbe", &TGraphicControl::StaticClass(), &Construct<TRawProbe>,
        {props::Enum("Mode", &TRawProbe::Mode, &TRawProbe::SetMode, kModeNames),
         props::Set("Modes", &TRawProbe::Modes, &TRawProbe::SetModes, kModeNames)});
    return info;
}
// The layout text gives a class by its name, so reading a TRawProbe back depends on this
// registration.
VELMO_REGISTER_CLASS(TRawProbe)

// Hosts nested `levels` deep below the root.
void Nest(THostControl& root, int levels) {
    // The root counts as a level too: 63 hosts below it make 64 nested objects, the deepest tree
    // accepted, and 64 hosts make one too many.
    TWinControl* parent = &root;
    for (int i = 0; i < levels; ++i) {
        // Every host is owned by the root, whatever its depth; the nesting comes from SetParent
        // alone.
        auto* h = new THostControl(&root);
        h->SetName("H" + std::to_string(i));
        h->SetParent(parent);
        parent = h;
    }
}

// Whatever a program builds, the writer gives a text that reads back to the
// same tree, or refuses with an error that says why.
TEST(Layout, WrittenTreesReadBackOrAreRefused) {
    cltest::FixedSystemColors colors;
    // Declared ahead of the table because a row captures it by reference. It also outlives each
    // row's tree, so the stray control's parent still exists when that tree is destroyed.
    THostControl outside(nullptr);
    const struct {
        const char* name;
        std::function<void(THostControl&)> build;
        const char* refused;  // part of the error, or null for a round trip
    } rows[] = {
        {"unnamed components, as a program embeds them",
         [](THostControl& root) {
             auto* readout = new TVelmo(&root);
             readout->SetParent(&root);
             readout->SetBounds(8, 8, 200, 28);
             readout->SetValue(230.0);
             auto* selector = new TColSel(&root);
             selector->SetParent(&root);
             selector->SetBounds(8, 44, 200, 25);
             selector->Loaded();
             selector->SetSelColor(clYellow);
         },
         nullptr},
        {"a Tag set beyond 32 bits",
         [](THostControl& root) { (new TVelmo(&root))->SetTag(1L << 40); }, nullptr},
        {"enumerations set out of range",
         [](THostControl& root) {
             // The setters ignore all four values, so the writer meets a label with valid ones and
             // the row expects a round trip.
             auto* v = new TVelmo(&root);
             v->SetParent(&root);
             v->SetFrameStyle(static_cast<TFrameStyle>(6));
             v->SetAlignment(static_cast<TAlignment>(3));
             v->SetDisplayType(static_cast<TDisplay>(200));
             v->SetColorScheme(static_cast<TColorScheme>(2));
         },
         nullptr},
        {"objects nested as deep as the reader goes", [](THostControl& root) { Nest(root, 63); },
         nullptr},
        {"objects nested deeper than the reader goes", [](THostControl& root) { Nest(root, 64); },
         "nested more than 64 deep"},
        {"a control of the root placed outside the tree",
         [&outside](THostControl& root) {
             // The root owns this control, but no chain of parents leads from it to the root. The
             // writer must refuse and name it rather than leave it out silently.
             auto* v = new TVelmo(&root);
             v->SetName("Stray");
             v->SetParent(&outside);
         },
         "Stray"},
        {"a font height set beyond 16 bits",
         [](THostControl& root) { (new TVelmo(&root))->Font().SetHeight(100000); }, nullptr},
        {"enumeration and set values with names",
         [](THostControl& root) {
             auto* p = new TRawProbe(&root);
             p->SetMode(1);
             p->SetModes(3);
         },
         nullptr},
        {"an enumeration value without a name",
         [](THostControl& root) { (new TRawProbe(&root))->SetMode(2); }, "Mode"},
        {"a set member without a name",
         [](THostControl& root) { (new TRawProbe(&root))->SetModes(4); }, "Modes"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A new tree for each row, so that nothing built by one row can affect the next.
        THostControl a(nullptr);
        r.build(a);
        std::string written;
        try {
            written = WriteLayout(a);
        } catch (const EWriteError& e) {
            // This must come before the search below, which cannot take a null pointer. Being an
            // ASSERT, it also ends the whole test, so the rows after an unexpected refusal are not
            // run.
            ASSERT_NE(r.refused, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(r.refused), std::string::npos) << e.what();
            continue;
        }
        EXPECT_EQ(r.refused, nullptr) << "written:\n" << written;
        THostControl b(nullptr);
        try {
            ReadLayout(written, b);
        } catch (const EReadError& e) {
            ADD_FAILURE() << e.what() << "\n" << written;
            continue;
        }
        // Two texts are compared instead of two trees: whatever reading lost or changed shows up
        // when the copy is written again.
        EXPECT_EQ(WriteLayout(b), written);
        // A component dropped by the first writing would be absent from both texts, and they would
        // still agree; the count reveals it.
        EXPECT_EQ(b.ComponentCount(), a.ComponentCount());
    }
}

// Out-of-range values are dealt with when set: Tag holds 32 bits, and a
// label ignores enumeration values it has no name for.
TEST(Layout, ValuesOutOfRangeAreLimitedOrIgnoredWhenSet) {
    TComponent c(nullptr);
    // 2 to the power 40 is far above INT32_MAX, so the tag stops at that limit instead of keeping
    // the low 32 bits, which are all zero. The shift needs a long of 64 bits.
    c.SetTag(1L << 40);
    EXPECT_EQ(c.Tag(), INT32_MAX);
    c.SetTag(-(1L << 40));
    EXPECT_EQ(c.Tag(), INT32_MIN);
    TVelmo v(nullptr);
    v.SetFrameStyle(static_cast<TFrameStyle>(6));
    v.SetAlignment(static_cast<TAlignment>(3));
    v.SetDisplayType(static_cast<TDisplay>(200));
    v.SetColorScheme(static_cast<TColorScheme>(2));
    // Nothing valid was set before, so these are the values a new label starts with.
    EXPECT_EQ(v.FrameStyle(), fsLowered);
    EXPECT_EQ(v.Alignment(), taCenter);
    EXPECT_EQ(v.DisplayType(), dtFixP);
    EXPECT_EQ(v.ColorScheme(), csBWG);
}

TEST(Layout, ValuesOfEveryKindRoundTrip) {
    // In the strings a doubled quote stands for one quote, #9 is a tab character, and a plus sign
    // outside the quotes joins the next line's piece, while the quoted one is text.
    const char* text = R"(object H: THostControl
  Width = 120
  Color = $00123456
  object V: TVelmo
    Font.Style = [fsBold, fsItalic]
    LeftText = 'It''s'#9'tab'
    RightText = '+' +
      'more'
    Value = -1.5e-7
  end
end
)";
    cltest::FixedSystemColors colors;
    THostControl a(nullptr);
    ReadLayout(text, a);
    THostControl b(nullptr);
    // The second tree is built from the writer's output, not from the text above, so each value
    // checked below has passed through the reader twice and the writer once.
    ReadLayout(WriteLayout(a), b);
    auto* v = static_cast<TVelmo*>(b.FindComponent("V"));
    // The cast keeps a null result null, so a label that was not found stops the test here, before
    // it is used.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(b.Color(), 0x00123456);
    EXPECT_EQ(v->Font().Style(), StyleBit(fsBold) | StyleBit(fsItalic));
    EXPECT_EQ(v->LeftText(), "It's\ttab");
    EXPECT_EQ(v->RightText(), "+more");
    // Compared exactly, so the writer must give enough digits to restore the same double.
    EXPECT_EQ(v->Value(), -1.5e-7);
}

}  // namespace
