// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Graphic controls, which have no window of their own and draw on their
/// parent's, and the canvas a control draws with.

#include <velmo/canvas.h>
#include <velmo/control.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace velmo {

class TWinControl;

/// What a control's canvas draws on and what has been drawn there: two
/// paints that find equal marks draw on a picture that still holds, where
/// the control may draw, what the first of them drew (see
/// TGraphicControl::PictureMark).
struct VELMO_EXPORT TPictureMark {
    const void* picture = nullptr;  ///< what is drawn on; null promises nothing
    std::uint64_t serial = 0;       ///< changes with what the window drew over its controls
    std::uint64_t damage = 0;       ///< counts what overlapping siblings drew over the control
    QPoint origin;                  ///< where the control's (0, 0) lies on the picture
    QRect clip;                     ///< what the control may draw on, in its own coordinates
    /// Nothing is drawn now: the window draws, at its next paint, what the
    /// control's drawing touches, and the rest of the control with it.
    bool later = false;
    /// Equal when all six are.
    bool operator==(const TPictureMark&) const = default;
};

/// The canvas of a control: for a graphic control its parent's window at
/// its bounds, for a windowed one its own window. While the window paints,
/// that is the picture Qt paints it in; otherwise it is the window's
/// surface, an image of its own made the first time something draws on the
/// window outside a paint. On a window that is not on the screen and has no
/// surface yet nothing is drawn: its first paint draws it whole.
class VELMO_EXPORT TControlCanvas : public TCanvas {
public:
    /// The canvas of `control`, which must outlive it.
    explicit TControlCanvas(TControl& control) : control_(control) {}
    /// While the parent redraws an area, drawing is limited to it.
    void SetAreaClip(const std::optional<QRect>& area) { area_ = area; }

protected:
    /// The parent's window at the control's bounds (or a windowed control's own),
    /// clipped to what shows. Raises EInvalidOperation "Control '%s' has no parent
    /// window" for a graphic control without a parent. While a graphic control
    /// is read from a layout nothing of it shows yet: the clip is empty, and
    /// the control is drawn whole once it is loaded.
    Target Acquire() override;
    /// Asks the widget to show the drawn area, unless a paint is under way.
    void Flushed(const QRect& imageArea) override;

private:
    friend class TGraphicControl;
    // True once when drawing was held back since the last call (see Acquire).
    bool TakeHeldBack() { return std::exchange(heldBack_, false); }
    // The mark of the open painter's picture; no picture outside a Batch.
    TPictureMark Mark();
    // Whether the graphic control overlaps a visible graphic sibling, which
    // its drawing may cover.
    bool Overlaps();

    TControl& control_;
    std::optional<QRect> area_;
    bool heldBack_ = false;
    std::uint64_t damage_ = 0;      // drawings of overlapping siblings over the control
    std::uint64_t layoutSeen_ = 0;  // the parent's layout serial `overlaps_` holds for
    bool overlaps_ = false;
};

/// A control without a window: it draws on its parent's window.
class VELMO_EXPORT TGraphicControl : public TControl {
    VELMO_DECLARE_CLASS()
public:
    /// A graphic control owned by `owner` (null: by the caller), without a parent.
    explicit TGraphicControl(TComponent* owner);
    /// Leaves the parent before the canvas goes.
    ~TGraphicControl() override;

    /// The canvas that draws on the parent's window at the control's bounds.
    TCanvas& Canvas();
    /// Draws the whole control onto Canvas.
    virtual void Paint() {}
    /// Paints the control now when it is visible and has a parent.
    void Repaint() override;
    /// Leaving the parent drops the control's accessible interface.
    void SetParent(TWinControl* parent) override;

protected:
    /// While a TCanvas::Batch on Canvas() is open: the mark of the picture
    /// it draws on. A paint that finds the mark its last paint left can
    /// redraw just what changed: the picture holds the rest as drawn then,
    /// nothing else having drawn there since (no redraw of the parent, no
    /// new surface, no overlapping sibling). Outside a Batch, or with
    /// nothing to draw on, the mark has no picture.
    TPictureMark PictureMark();
    /// True while the parent redraws the control (Paint called for an
    /// exposed or invalidated area), not for a change of the control's own.
    bool InParentRedraw() const;
    /// Draws the control once if it tried to draw while it was read.
    void Loaded() override;
    /// Tells listening assistive technology that the control now shows
    /// `value` (its AccessibleValue, as the paint that calls this has just
    /// drawn it): one text-changed event when it differs from the value last
    /// announced or met, else nothing. Meant for the end of a paint.
    void AnnounceAccessibleValue(std::string_view value);
    /// As AnnounceAccessibleValue(AccessibleValue()), asking AccessibleValue
    /// only while assistive technology listens.
    void AnnounceAccessibleValue();
    /// Whether assistive technology listens, so that a paint need not make
    /// the text it would announce while nobody hears it.
    bool AccessibleValueWanted() const;

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

}  // namespace velmo
