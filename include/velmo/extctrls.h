// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Extra controls: the bevel.

#include <velmo/controls.h>

#include <string_view>
#include <vector>

namespace velmo {

/// What a TBevel draws; the class describes the pixels of each.
enum TBevelShape : std::uint8_t {
    bsBox,         ///< a box
    bsFrame,       ///< an etched frame
    bsTopLine,     ///< a line along the top edge
    bsBottomLine,  ///< a line along the bottom edge
    bsLeftLine,    ///< a line along the left edge
    bsRightLine,   ///< a line along the right edge
    bsSpacer       ///< nothing
};
/// Whether a TBevel looks sunken or raised.
enum TBevelStyle : std::uint8_t {
    bsLowered,  ///< sunken: shadow first, highlight second
    bsRaised    ///< raised: highlight first, shadow second
};
/// The identifiers of TBevelShape, by ordinal.
extern VELMO_EXPORT const std::vector<std::string_view> kBevelShapeNames;
/// The identifiers of TBevelStyle, by ordinal.
extern VELMO_EXPORT const std::vector<std::string_view> kBevelStyleNames;

/// A decorative bevel, drawn on its parent's window with the system's
/// clBtnShadow and clBtnHighlight; it fills nothing, so what lies below shows
/// through. For a bevel of w x h pixels, with "first" and "second" colour
/// meaning shadow and highlight for bsLowered and the reverse for bsRaised:
///
/// ~~~{.unparsed}
///   bsBox        first:  row 0 from column 0 to w - 2, and column 0 (all rows);
///                second: column w - 1 (all rows), and row h - 1 from column 1
///                to w - 1. A raised box is lit from the top left.
///   bsFrame      an etched frame of two outlines: second colour on the border
///                of columns 1..w-1 and rows 1..h-1, then first colour on the
///                border of columns 0..w-2 and rows 0..h-2, over it. The
///                corners (w - 1, 0) and (0, h - 1) are left as they are.
///   bsTopLine    row 0 first, row 1 second, all columns.
///   bsBottomLine row h - 2 first, row h - 1 second.
///   bsLeftLine   column 0 first, column 1 second, all rows.
///   bsRightLine  column w - 2 first, column w - 1 second.
///   bsSpacer     nothing.
/// ~~~
class VELMO_EXPORT TBevel : public TGraphicControl {
    VELMO_DECLARE_CLASS()
public:
    /// 50 x 50, bsBox, bsLowered.
    explicit TBevel(TComponent* owner);
    ~TBevel() override;

    /// What is drawn (default bsBox).
    TBevelShape Shape() const { return shape_; }
    /// Sets Shape; the bevel is redrawn at the parent's next paint.
    void SetShape(TBevelShape shape);
    /// Sunken or raised (default bsLowered).
    TBevelStyle Style() const { return style_; }
    /// Sets Style; the bevel is redrawn at the parent's next paint.
    void SetStyle(TBevelStyle style);

    void Paint() override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

}  // namespace velmo
