// SPDX-License-Identifier: MIT
#include <velmo/extctrls.h>

namespace velmo {

// Draws a two-tone box, frame or edge line, chosen by a shape and a style that are both published
// as properties. The setters store a changed value and call Invalidate, and Paint reads both
// fields afresh to pick its colours and coordinates, so no drawing state needs to be kept in step
// with them.
const std::vector<std::string_view> kBevelShapeNames = {
    "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"};
const std::vector<std::string_view> kBevelStyleNames = {"bsLowered", "bsRaised"};

const TClassInfo& TBevel::StaticClass() {
    static const TClassInfo info(
        "TBevel", &TGraphicControl::StaticClass(), &Construct<TBevel>,
        {
            props::WithDefault(
                props::Enum("Shape", &TBevel::Shape, &TBevel::SetShape, kBevelShapeNames), bsBox),
            props::WithDefault(
                props::Enum("Style", &TBevel::Style, &TBevel::SetStyle, kBevelStyleNames),
                bsLowered),
            TControl::PropVisible(),
        });
    return info;
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 50, 50);
}

TBevel::~TBevel() = default;

void TBevel::SetShape(TBevelShape shape) {
    // Setting the value it already has returns here, so it costs no redraw.
    if (shape == shape_) return;
    shape_ = shape;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
    if (style == style_) return;
    style_ = style;
    Invalidate();
}

void TBevel::Paint() {
    const int w = Width();
    const int h = Height();
    if (w <= 0 || h <= 0) return;
    // The style only swaps the two colours: lowered puts the shadow first and the highlight
    // second, raised the reverse. The shapes below need no style check of their own.
    const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    TCanvas& c = Canvas();
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    auto line = [&c](TColor color, int x1, int y1, int x2, int y2) {
        c.Pen().SetColor(color);
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    switch (shape_) {
        case bsBox:
            c.Pen().SetColor(first);
            c.MoveTo(0, h - 1);
            c.LineTo(0, 0);
            c.LineTo(w - 1, 0);
            c.Pen().SetColor(second);
            c.MoveTo(w - 1, 0);
            c.LineTo(w - 1, h - 1);
            c.LineTo(0, h - 1);
            break;
        case bsFrame:
            // A clear brush keeps the second rectangle from filling over the first. The two are
            // offset by one pixel, and the one in the first colour is drawn last, so it wins where
            // the outlines cross.
            c.Brush().SetStyle(bsClear);
            c.Pen().SetColor(second);
            c.Rectangle(1, 1, w, h);
            c.Pen().SetColor(first);
            c.Rectangle(0, 0, w - 1, h - 1);
            c.Brush().SetStyle(bsSolid);
            break;
        case bsTopLine:
            line(first, 0, 0, w, 0);
            line(second, 0, 1, w, 1);
            break;
        case bsBottomLine:
            // The pair takes the bottom two rows: at height 50, y = 48 and y = 49.
            line(first, 0, h - 2, w, h - 2);
            line(second, 0, h - 1, w, h - 1);
            break;
        case bsLeftLine:
            line(first, 0, 0, 0, h);
            line(second, 1, 0, 1, h);
            break;
        case bsRightLine:
            line(first, w - 2, 0, w - 2, h);
            line(second, w - 1, 0, w - 1, h);
            break;
        // A spacer takes up room in the layout but draws nothing.
        case bsSpacer:
            break;
    }
}

}  // namespace velmo
