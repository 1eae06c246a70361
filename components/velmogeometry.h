// SPDX-License-Identifier: MIT
#pragma once

// Where the parts of a TVelmo lie, in pixels from its top-left corner, for a
// LeftSpace L, a LabelWidth W and a text height T: what TVelmo::Paint draws,
// and what the Qt widget's sizes leave room for. Coordinates wrap as signed
// 16-bit numbers do.

#include <velmo/canvas.h>
#include <velmo/classes.h>
#include <velmo/controls.h>

namespace velmo {

struct VelmoGeometry {
    // Rows beyond the text height: the control is rows 0 to T + 5.
    static constexpr int kExtraHeight = 6;
    // Columns the box's frame adds to LabelWidth: the outline on both sides
    // and the outer edge.
    static constexpr int kFrameColumns = 3;
    // Between the frame and the unit text.
    static constexpr int kUnitGap = 6;
    // Between the caption and the box's outline.
    static constexpr int kCaptionGap = 7;
    // Room a value text leaves in the box; a wider one gives way to the indicator.
    static constexpr int kValueMargin = 6;
    // The texts' first cell row.
    static constexpr int kTextTop = 3;

    Integer L = 0;
    Integer W = 0;
    int T = 0;

    static Integer I16(int v) { return static_cast<Integer>(v); }
    static int Height(int textHeight) { return textHeight + kExtraHeight; }
    // L of a control `width` wide: mirrored, the box stands as far from the
    // right edge as it stands from the left one otherwise.
    static Integer BoxLeft(bool rightToLeft, int width, Integer leftSpace, Integer W) {
        return rightToLeft ? I16(width - leftSpace - W - 2) : leftSpace;
    }

    // The box's outline, as Rectangle takes it.
    TRect Outline() const { return Rect(L, 0, I16(L + W + 2), I16(T + 5)); }
    // The inner edge: from the first point up, then right to the last.
    TPoint InnerFirst() const { return {I16(L + 1), I16(T + 3)}; }
    TPoint InnerCorner() const { return {I16(L + 1), 1}; }
    TPoint InnerLast() const { return {I16(L + W + 1), 1}; }
    // The outer edge: from the first point right, then up to the last.
    TPoint OuterFirst() const { return {I16(L + 1), I16(T + 5)}; }
    TPoint OuterCorner() const { return {I16(L + W + 2), I16(T + 5)}; }
    TPoint OuterLast() const { return {I16(L + W + 2), 0}; }
    // Where the value text is drawn and cut; all a new value changes.
    TRect ValueArea() const { return Rect(I16(L + 3), 2, I16(L + W - 1), I16(T + 3)); }
    // The widest value text the box shows.
    int ValueRoom() const { return I16(W - kValueMargin); }
    // x of a value text `tw` wide.
    int ValueX(TAlignment alignment, int tw) const {
        switch (alignment) {
            case taLeftJustify:
                return I16(L + 4);
            case taRightJustify:
                return I16(L + W - 2 - tw);
            case taCenter:
                break;
        }
        return I16(L + 2 + (W - tw) / 2);
    }
    // x of the caption, `tw` wide, and of the unit text.
    int CaptionX(int tw) const { return I16(L - kCaptionGap - tw); }
    int UnitX() const { return I16(L + W + kFrameColumns + kUnitGap); }
};

}  // namespace velmo
