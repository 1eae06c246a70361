// SPDX-License-Identifier: MIT
// Positions and sizes at the ends of the int range, as a setter or a layout
// may give them. Run under the sanitizer build, any signed overflow in the
// class layer's coordinate arithmetic stops the test.

#include <gtest/gtest.h>
#include <velmo/buttons.h>
#include <velmo/colsel.h>
#include <velmo/extctrls.h>
#include <velmo/forms.h>
#include <velmo/hostcontrol.h>
#include <velmo/layout.h>
#include <velmo/stdctrls.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <climits>
#include <memory>
#include <string>

#include "fixtures.h"
#include "widgetbridge.h"

namespace {

// Feeds extreme positions and sizes to controls, a button's glyph and caption layout, a form and
// layout texts, and checks that stored values survive while derived ones are clamped. The fixture
// keeps one exposed host window, and Make puts controls into it or into a container inside it.
// Many calls discard their results: they are there to run the painting, measuring, hit-testing and
// accessibility code on these bounds.
constexpr int kBoundValues[] = {INT_MIN, INT_MIN + 1, -16777216,   -1,     0,
                                1,       16777216,    INT_MAX - 1, INT_MAX};

class ControlBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<velmo::THostControl>(nullptr);
        host_->SetBounds(0, 0, 300, 200);
        host_->Widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_->Widget()));
    }

    template <class T>
    T* Make(velmo::TWinControl* parent) {
        // The host is passed as owner whatever the parent is, as with the bevel inside the group
        // box. Tests use the returned pointer without deleting it.
        auto* c = new T(host_.get());
        c->SetParent(parent);
        return c;
    }

    // Declared before host_, so it is constructed first and destroyed last: the host and its
    // controls live entirely under the fixed colours.
    cltest::FixedSystemColors colors_;
    std::unique_ptr<velmo::THostControl> host_;
};

TEST_F(ControlBoundsTest, AnyPositionAndSizeKeepTheirValuesAndComputeWithoutOverflow) {
    auto* box = Make<velmo::TGroupBox>(host_.get());
    box->SetBounds(150, 10, 140, 180);
    auto* inner = Make<velmo::TBevel>(box);  // gives the box a surface of its own
    velmo::TControl* const controls[] = {
        Make<velmo::TBevel>(host_.get()),       Make<velmo::TScrollBar>(host_.get()),
        Make<velmo::TRadioButton>(host_.get()), Make<velmo::TBitBtn>(host_.get()),
        Make<velmo::TColSel>(host_.get()),      Make<velmo::TGroupBox>(host_.get()),
        Make<velmo::THostControl>(host_.get()), inner,
    };
    QWidget& window = *host_->Widget();
    for (velmo::TControl* c : controls) {
        SCOPED_TRACE(c->ClassName());
        for (int left : kBoundValues)
            for (int width : kBoundValues) {
                SCOPED_TRACE(testing::Message() << "left " << left << ", width " << width);
                // Each value serves on both axes: left is also the height and width is also the
                // top. The nine by nine pairs thus cover horizontal and vertical arithmetic in one
                // pass.
                c->SetBounds(left, width, width, left);
                EXPECT_EQ(c->Left(), left);
                EXPECT_EQ(c->Top(), width);
                EXPECT_EQ(c->Width(), width);
                EXPECT_EQ(c->Height(), left);
                const velmo::TRect r = c->BoundsRect();
                // The sum is formed in 64 bits and then clamped. For left = INT_MAX and width = 1
                // the right edge stays INT_MAX; for left = -1 and width = INT_MIN it stays
                // INT_MIN.
                EXPECT_EQ(r.Right, static_cast<int>(std::clamp<long long>(
                                       static_cast<long long>(left) + width, INT_MIN, INT_MAX)));
                c->Invalidate();
                velmo::TWidgetBridge::RenderInvalid(*host_);
                velmo::TWidgetBridge::RenderInvalid(*box);
                window.sizeHint();
                QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&window);
                // The interface may be null, which the loop condition covers by doing nothing.
                for (int i = 0; iface != nullptr && i < iface->childCount(); ++i)
                    iface->child(i)->rect();
            }
        window.repaint();
        // Back to ordinary bounds, so the next control is not tried beside a sibling that still
        // has extreme ones.
        c->SetBounds(10, 10, 50, 20);
    }
}

TEST_F(ControlBoundsTest, ButtonPlacesGlyphAndCaptionAtAnySize) {
    auto* button = Make<velmo::TBitBtn>(host_.get());
    button->SetCaption("Exit");
    velmo::TBitmap glyph;
    glyph.SetSize(16, 16);
    button->SetGlyph(glyph);
    for (int width : kBoundValues)
        for (int height : kBoundValues) {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            button->SetBounds(0, 0, width, height);
            const velmo::TRect g = button->GlyphRect();
            const velmo::TRect t = button->CaptionRect();
            // The glyph keeps its 16 pixels even where the button's width is zero or negative, and
            // the caption never begins left of the glyph's right edge.
            EXPECT_EQ(g.Width(), 16);
            EXPECT_LE(g.Right, t.Left);
        }
}

TEST_F(ControlBoundsTest, FormTakesAnyBounds) {
    velmo::TForm form(nullptr);
    for (int v : kBoundValues) {
        SCOPED_TRACE(v);
        form.SetBounds(v, v, v, v);
        form.SetClientWidth(v);
        form.SetClientHeight(v);
        // The client width is not expected to read back as v: a negative request must still give
        // zero or more.
        EXPECT_GE(form.ClientWidth(), 0);
    }
    // Half the free space, but not below 0. INT_MAX - INT_MIN is 4294967295, whose half rounds
    // down to exactly INT_MAX; the reverse case is negative and gives 0; (800 - 447) / 2 is 176.5
    // and gives 176.
    EXPECT_EQ(velmo::CenteredOrigin(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(velmo::CenteredOrigin(INT_MIN, INT_MAX), 0);
    EXPECT_EQ(velmo::CenteredOrigin(800, 447), 176);
}

// The texts also seed the layout fuzzer (fuzz/corpus/layout/overflow_*.lay).
TEST(ControlBoundsLayout, ExtremeBoundsReadWriteAndReadBack) {
    cltest::FixedSystemColors colors;
    const char* const texts[] = {
        "object H: THostControl\n  object B: TBevel\n    Left = 2147483647\n  end\n"
        "  object G: TGroupBox\n    Left = 2147483647\n    object V: TBevel\n    end\n  end\nend\n",
        "object H: THostControl\n  object B: TBevel\n    Width = -2147483648\n  end\n"
        "  object G: TGroupBox\n    Width = -2147483648\n    Height = -2147483648\n"
        "    object V: TBevel\n    end\n  end\nend\n",
        "object H: THostControl\n  object S: TScrollBar\n    Left = 2147483600\n"
        "    Width = 2147483600\n  end\nend\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::unique_ptr<velmo::TComponent> root(velmo::ReadComponent(text, nullptr));
        // The cast is unchecked, so every text in the table needs a THostControl as its root.
        auto& host = static_cast<velmo::THostControl&>(*root);
        host.Widget()->show();
        host.Widget()->repaint();
        velmo::TWidgetBridge::RenderInvalid(host);
        const std::string written = velmo::WriteLayout(*root);
        std::unique_ptr<velmo::TComponent> again(velmo::ReadComponent(written, nullptr));
        // Compares the second writing with the first, not with the source text, so the writer may
        // lay out or order things differently from the input as long as its own output reads back
        // to the same result.
        EXPECT_EQ(velmo::WriteLayout(*again), written);
    }
}

}  // namespace
