// SPDX-License-Identifier: MIT
#include <velmo/graphiccontrol.h>

#include <QWidget>
#include <algorithm>

#include "accessible.h"
#include "widgetbridge.h"

namespace velmo {

// --- TControlCanvas --------------------------------------------------------

TCanvas::Target TControlCanvas::Acquire() {
    TWinControl* host =
        control_.Is<TWinControl>() ? static_cast<TWinControl*>(&control_) : control_.Parent();
    if (host == nullptr)
        throw EInvalidOperation(
            FormatMessage("Control '%s' has no parent window", {control_.Name()}));
    // Each stored value it is given repaints a control: only the last picture
    // would ever be seen, so it is drawn once, when loaded.
    if (host != &control_ && control_.IsLoading()) {
        heldBack_ = true;
        return Target{nullptr, QPoint(0, 0), QRect()};
    }
    const TDrawingPlace place = TWidgetBridge::DrawingPlace(*host);
    if (place.image == nullptr && !place.later) return Target{nullptr, QPoint(0, 0), QRect()};
    // The control's place in the host's client area, and what of the client
    // area can be drawn on: the part the image holds, and the area being redrawn.
    const qint64 left = host == &control_ ? 0 : control_.Left();
    const qint64 top = host == &control_ ? 0 : control_.Top();
    QRect open = place.held;
    if (area_) open &= *area_;
    // In the control's own coordinates, computed wide: it may lie far out.
    const qint64 x0 = std::max<qint64>(open.left() - left, 0);
    const qint64 y0 = std::max<qint64>(open.top() - top, 0);
    const qint64 x1 = std::min<qint64>(open.left() + qint64{open.width()} - left, control_.Width());
    const qint64 y1 = std::min<qint64>(open.top() + qint64{open.height()} - top, control_.Height());
    // Nothing of it shows: an empty clip at an origin that nothing overflows.
    if (open.isEmpty() || x0 >= x1 || y0 >= y1) return Target{place.image, QPoint(0, 0), QRect()};
    const QPoint origin(ClampToInt(left + place.origin.x()), ClampToInt(top + place.origin.y()));
    return Target{place.image,
                  origin,
                  QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                        static_cast<int>(y1 - y0)),
                  place.later,
                  place.painter,
                  place.origin};
}

void TControlCanvas::Flushed(const QRect& imageArea) {
    TWinControl* host =
        control_.Is<TWinControl>() ? static_cast<TWinControl*>(&control_) : control_.Parent();
    if (host == nullptr) return;
    // From the image's coordinates (the surface's, or the window's own
    // picture while it paints) to the client area's.
    const QRect area = imageArea.translated(-TWidgetBridge::ImageOrigin(*host));
    if (host == &control_) {
        // The window's own drawing may cover any of its graphic children.
        host->state_->pictureSerial = NewPictureSerial();
    } else if (Overlaps()) {
        for (int i = 0; i < host->ControlCount(); ++i) {
            TControl* c = host->Controls(i);
            if (c == &control_ || c->Is<TWinControl>() || !ClampedBounds(*c).intersects(area))
                continue;
            ++static_cast<TControlCanvas&>(static_cast<TGraphicControl*>(c)->Canvas()).damage_;
        }
    }
    if (host->Widget() == nullptr || area_) return;
    host->Widget()->update(area);
}

bool TControlCanvas::Overlaps() {
    TWinControl* parent = control_.Parent();
    if (parent == nullptr || control_.Is<TWinControl>()) return false;
    const std::uint64_t layout = parent->state_->layoutSerial;
    if (layoutSeen_ == layout) return overlaps_;
    layoutSeen_ = layout;
    overlaps_ = false;
    const QRect bounds = ClampedBounds(control_);
    for (int i = 0; i < parent->ControlCount() && !overlaps_; ++i) {
        const TControl* c = parent->Controls(i);
        overlaps_ = c != &control_ && !c->Is<TWinControl>() && c->Visible() &&
                    ClampedBounds(*c).intersects(bounds);
    }
    return overlaps_;
}

TPictureMark TControlCanvas::Mark() {
    const Target* t = OpenTarget();
    TWinControl* parent = control_.Parent();
    if (t == nullptr || parent == nullptr) return {};
    if (t->later) return TPictureMark{nullptr, 0, 0, QPoint(), QRect(), true};
    if (t->image == nullptr) return {};
    return TPictureMark{t->image, parent->state_->pictureSerial, damage_, t->origin, t->clip};
}

// --- TGraphicControl -------------------------------------------------------

const TClassInfo& TGraphicControl::StaticClass() {
    static const TClassInfo info("TGraphicControl", &TControl::StaticClass(), nullptr);
    return info;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TCanvas& TGraphicControl::Canvas() {
    // Made when first drawn with: a form may hold thousands that never are.
    if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(*this);
    return *canvas_;
}

TGraphicControl::~TGraphicControl() {
    // Leave the parent before the canvas goes, so nothing draws with it.
    SetState(csDestroying);
    if (Parent() != nullptr) SetParent(nullptr);
    ReleaseAccessibleInterface(*this);
}

void TGraphicControl::SetParent(TWinControl* parent) {
    if (parent != Parent()) ReleaseAccessibleInterface(*this);
    TControl::SetParent(parent);
}

void TGraphicControl::Loaded() {
    TControl::Loaded();
    if (canvas_ && canvas_->TakeHeldBack()) Repaint();
}

void TGraphicControl::AnnounceAccessibleValue(std::string_view value) {
    NotifyAccessibleValue(*this, value);
}

void TGraphicControl::AnnounceAccessibleValue() {
    if (AccessibilityListening()) NotifyAccessibleValue(*this, AccessibleValue());
}

bool TGraphicControl::AccessibleValueWanted() const {
    return AccessibilityListening();
}

TPictureMark TGraphicControl::PictureMark() {
    return static_cast<TControlCanvas&>(Canvas()).Mark();
}

bool TGraphicControl::InParentRedraw() const {
    return canvas_ && canvas_->area_.has_value();
}

void TGraphicControl::Repaint() {
    if (Parent() == nullptr || !Visible()) return;
    Paint();
}

}  // namespace velmo
