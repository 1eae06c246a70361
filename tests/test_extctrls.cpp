// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/extctrls.h>
#include <velmo/hostcontrol.h>
#include <velmo/layout.h>

#include <memory>
#include <string>

#include "fixtures.h"
#include "widgetbridge.h"

namespace {

// Renders a bevel on a small host control and compares the host's pixels with drawings made of
// letters, then checks how a bevel is read from and written to layout text. The fixture installs a
// system colour table with three distinct colours before it builds the host and the bevel. The
// drawing tests change the bevel or the table and call Pixels, which repaints the host and turns
// its surface into text. The layout test stands apart: it paints nothing and compares whole texts.
constexpr velmo::TColor kFace = 0x00336699;
constexpr velmo::TColor kShadow = 0x00404040;
constexpr velmo::TColor kHighlight = 0x00F0F0F0;

// A 6 x 5 bevel at (1, 1) on an 8 x 7 host, the host's pixels read back as
// "D" (clBtnShadow), "L" (clBtnHighlight) and "." (the host's clBtnFace).
class BevelTest : public ::testing::Test {
protected:
    // Fills the table with a fourth colour first, so that a pixel painted in another system colour
    // reads as "?" and not as one of the three expected letters.
    void SetUp() override {
        std::array<velmo::TColor, velmo::kSystemColorCount> table{};
        table.fill(0x00123456);
        // System colour constants are negative, and -c - 1 turns one into its table index: a
        // constant of -1 goes to slot 0, one of -16 to slot 15.
        table[-velmo::clBtnFace - 1] = kFace;
        table[-velmo::clBtnShadow - 1] = kShadow;
        table[-velmo::clBtnHighlight - 1] = kHighlight;
        velmo::SetSystemColorTable(table);
        host_ = std::make_unique<velmo::THostControl>(nullptr);
        host_->SetBounds(0, 0, 8, 7);
        // The host is passed as owner and frees the bevel, so bevel_ stays a plain pointer.
        // SetParent below is a separate step that places the bevel on the host's surface.
        bevel_ = new velmo::TBevel(host_.get());
        bevel_->SetBounds(1, 1, 6, 5);
        bevel_->SetParent(host_.get());
    }
    // The controls go first, while the table they were painted with still stands. The empty colour
    // source then takes the place of the table, which is shared by the whole process and would
    // otherwise reach later tests.
    void TearDown() override {
        host_.reset();
        velmo::SetSystemColorSource({});
    }

    // Gives one line per pixel row, each ended by a newline: 7 lines of 8 letters here. Rendering
    // comes first, so a property write that did not mark the bevel for repainting would show up as
    // the old picture.
    std::string Pixels() {
        velmo::TWidgetBridge::RenderInvalid(*host_);
        const QSize size = velmo::LogicalSize(velmo::TWidgetBridge::Surface(*host_));
        std::string out;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                velmo::TColor c = cltest::SurfacePixel(*host_, x, y);
                out += c == kShadow ? 'D' : c == kHighlight ? 'L' : c == kFace ? '.' : '?';
            }
            out += '\n';
        }
        return out;
    }

    std::unique_ptr<velmo::THostControl> host_;
    velmo::TBevel* bevel_ = nullptr;
};

// The bevel covers columns 1 to 6 and rows 1 to 5. In a lowered box the top right corner belongs
// to the light right edge and the bottom left corner to the dark left edge. A frame is two boxes
// one pixel apart: for bsLowered a dark one over columns 1 to 5 and rows 1 to 4, drawn on top of a
// light one over columns 2 to 6 and rows 2 to 5. The line shapes are two pixels thick and lie
// against their edge.
TEST_F(BevelTest, DrawsEachShapeAndStyleOnItsPixels) {
    struct Row {
        velmo::TBevelShape shape;
        velmo::TBevelStyle style;
        const char* pixels;
    };
    const Row rows[] = {
        {velmo::bsBox, velmo::bsLowered,
         "........\n"
         ".DDDDDL.\n"
         ".D....L.\n"
         ".D....L.\n"
         ".D....L.\n"
         ".DLLLLL.\n"
         "........\n"},
        {velmo::bsBox, velmo::bsRaised,
         "........\n"
         ".LLLLLD.\n"
         ".L....D.\n"
         ".L....D.\n"
         ".L....D.\n"
         ".LDDDDD.\n"
         "........\n"},
        {velmo::bsFrame, velmo::bsLowered,
         "........\n"
         ".DDDDD..\n"
         ".DLLLDL.\n"
         ".DL..DL.\n"
         ".DDDDDL.\n"
         "..LLLLL.\n"
         "........\n"},
        {velmo::bsFrame, velmo::bsRaised,
         "........\n"
         ".LLLLL..\n"
         ".LDDDLD.\n"
         ".LD..LD.\n"
         ".LLLLLD.\n"
         "..DDDDD.\n"
         "........\n"},
        {velmo::bsTopLine, velmo::bsLowered,
         "........\n"
         ".DDDDDD.\n"
         ".LLLLLL.\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {velmo::bsBottomLine, velmo::bsRaised,
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         ".LLLLLL.\n"
         ".DDDDDD.\n"
         "........\n"},
        {velmo::bsLeftLine, velmo::bsLowered,
         "........\n"
         ".DL.....\n"
         ".DL.....\n"
         ".DL.....\n"
         ".DL.....\n"
         ".DL.....\n"
         "........\n"},
        {velmo::bsRightLine, velmo::bsLowered,
         "........\n"
         ".....DL.\n"
         ".....DL.\n"
         ".....DL.\n"
         ".....DL.\n"
         ".....DL.\n"
         "........\n"},
        {velmo::bsSpacer, velmo::bsRaised,
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
    };
    // One bevel for all rows: each write must repaint.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "shape " << int(r.shape) << " style " << int(r.style));
        // The order of the rows matters too: bsSpacer comes last and draws nothing, so it passes
        // only if the line of the row before has been wiped.
        bevel_->SetShape(r.shape);
        bevel_->SetStyle(r.style);
        // The newline in front of both texts starts the drawings on a fresh line in a failure
        // message.
        EXPECT_EQ("\n" + Pixels(), std::string("\n") + r.pixels);
    }
}

// The bevel keeps its initial shape and style, a lowered box. With the shadow and highlight
// colours swapped, its dark edges come out as "L" and its light ones as "D", which looks like a
// raised box.
TEST_F(BevelTest, FollowsTheSystemColoursWhenRedrawn) {
    std::array<velmo::TColor, velmo::kSystemColorCount> table{};
    table[-velmo::clBtnFace - 1] = kFace;
    table[-velmo::clBtnShadow - 1] = kHighlight;
    table[-velmo::clBtnHighlight - 1] = kShadow;
    velmo::SetSystemColorTable(table);
    // The test asks for the repaint itself after changing the table.
    host_->Invalidate();
    EXPECT_EQ(Pixels(),
              "........\n"
              ".LLLLLD.\n"
              ".L....D.\n"
              ".L....D.\n"
              ".L....D.\n"
              ".LDDDDD.\n"
              "........\n");
}

// Bevel1 stores no Shape, Bevel6 no Style and Plain neither. The final comparison covers the whole
// text, so a default written out, a changed order or a changed indent fails it. Bevel1 and Bevel6
// reach beyond the 200 x 100 host, and their bounds must come back unclipped.
TEST(BevelLayout, RoundTripKeepsShapeAndStyleAndLeavesDefaultsOut) {
    const std::string text =
        "object Host: THostControl\n"
        "  Left = 0\n"
        "  Top = 0\n"
        "  Width = 200\n"
        "  Height = 100\n"
        "  Color = clBtnFace\n"
        "  object Bevel1: TBevel\n"
        "    Left = 16\n"
        "    Top = 8\n"
        "    Width = 281\n"
        "    Height = 41\n"
        "    Style = bsRaised\n"
        "  end\n"
        "  object Bevel6: TBevel\n"
        "    Left = 16\n"
        "    Top = 216\n"
        "    Width = 281\n"
        "    Height = 73\n"
        "    Shape = bsFrame\n"
        "  end\n"
        "  object Plain: TBevel\n"
        "    Left = 1\n"
        "    Top = 2\n"
        "    Width = 3\n"
        "    Height = 4\n"
        "    Visible = False\n"
        "  end\n"
        "end\n";
    std::unique_ptr<velmo::TComponent> root(velmo::ReadComponent(text, nullptr));
    // The casts are unchecked: the names and classes must agree with the text above.
    auto* raised = static_cast<velmo::TBevel*>(root->FindComponent("Bevel1"));
    auto* frame = static_cast<velmo::TBevel*>(root->FindComponent("Bevel6"));
    EXPECT_EQ(raised->Shape(), velmo::bsBox);
    EXPECT_EQ(raised->Style(), velmo::bsRaised);
    EXPECT_EQ(frame->Shape(), velmo::bsFrame);
    EXPECT_EQ(frame->Style(), velmo::bsLowered);
    EXPECT_EQ(velmo::WriteLayout(*root), text);
}

}  // namespace
