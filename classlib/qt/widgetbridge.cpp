// SPDX-License-Identifier: MIT
#include "widgetbridge.h"

#include <velmo/controls.h>

#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <vector>

namespace velmo {

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::AltModifier) s |= ssAlt;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// A window's surface holds at most the virtual desktop's extent, but never
// less than this, so that a window larger than a small screen shows whole.
constexpr int kMinSurfaceLimit = 2048;

// The most of a window's client area that its surface holds.
QSize SurfaceLimit(const QWidget* window) {
    QSize limit(kMinSurfaceLimit, kMinSurfaceLimit);
    QScreen* screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr && qGuiApp != nullptr) screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) limit = limit.expandedTo(screen->virtualSize());
    return limit;
}

// Paints the background of an area of a windowed control's surface.
void PaintBackground(const TWinControl& control, QPainter& painter, const QRect& area) {
    painter.fillRect(area, ToQColor(control.Color()));
}

// Paints the background of `area` (client coordinates) on an image on which
// the client area's (0, 0) lies at `origin`.
void PaintBackground(const TWinControl& control, QImage& image, QPoint origin,
                     const QRegion& area) {
    QPainter p(&image);
    p.translate(origin);
    for (const QRect& r : area) PaintBackground(control, p, r);
}

// The topmost visible and enabled graphic child at `point` (client coordinates).
TGraphicControl* GraphicControlAt(const TWinControl& control, const QPoint& point) {
    for (int i = control.ControlCount() - 1; i >= 0; --i) {
        TControl* c = control.Controls(i);
        if (c->Is<TWinControl>() || !c->Visible() || !c->Enabled()) continue;
        if (ClampedBounds(*c).contains(point)) return static_cast<TGraphicControl*>(c);
    }
    return nullptr;
}

// Where the visible graphic children lie (client coordinates).
QRegion GraphicChildrenArea(const TWinControl& control) {
    QRegion area;
    for (int i = 0; i < control.ControlCount(); ++i) {
        const TControl* c = control.Controls(i);
        if (!c->Is<TWinControl>() && c->Visible()) area += ClampedBounds(*c);
    }
    return area;
}

// The part of the client area that can be shown (see TWidgetBridge::Surface).
QRect ShownClientRect(const TWinControl& control) {
    const QWidget* w = control.Widget();
    if (w == nullptr)
        return AreaOf(control.ClientRect()) & QRect(QPoint(0, 0), SurfaceLimit(nullptr));
    // Qt draws a widget only inside its parents, and a window whole.
    QRect shown = w->rect();
    QPoint offset(0, 0);  // of this widget in the coordinates of `w`
    for (; !w->isWindow() && w->parentWidget() != nullptr; w = w->parentWidget()) {
        offset += w->pos();
        shown &= QRect(-offset, w->parentWidget()->size());
        if (shown.isEmpty()) return {};
    }
    const QSize window = w->size();
    if (window.width() <= kMinSurfaceLimit && window.height() <= kMinSurfaceLimit) return shown;
    return shown & QRect(-offset, SurfaceLimit(w));
}

}  // namespace

// --- the surface and the widget's events ---------------------------------

std::uint64_t NewPictureSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

Qt::FocusPolicy TWidgetBridge::FocusPolicy(const TWinControl& control) {
    if (control.TakesFocusOnClick()) return control.tabStop_ ? Qt::StrongFocus : Qt::ClickFocus;
    return control.tabStop_ ? Qt::TabFocus : Qt::NoFocus;
}

bool TWidgetBridge::EnsureSurface(TWinControl& control) {
    TWidgetState& s = *control.state_;
    QRect area = ShownClientRect(control);
    if (area.isEmpty()) area = QRect(0, 0, 1, 1);
    // At the ratio of the screen the widget is on now: it changes when the
    // window moves to a screen of another density.
    const double ratio = s.widget != nullptr ? s.widget->devicePixelRatioF() : ScreenPixelRatio();
    if (area == s.surfaceRect && !s.surface.isNull() && s.surface.devicePixelRatio() == ratio)
        return false;
    QImage fresh(DeviceSize(area.size(), ratio), QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    PaintBackground(control, fresh, -area.topLeft(), QRegion(area));
    s.surface = std::move(fresh);
    s.pictureSerial = NewPictureSerial();
    s.surfaceRect = area;
    s.invalid = QRegion(area);
    return true;
}

QImage& TWidgetBridge::Surface(TWinControl& control) {
    if (EnsureSurface(control)) RenderInvalid(control);
    return control.state_->surface;
}

TDrawingPlace TWidgetBridge::DrawingPlace(TWinControl& control) {
    TWidgetState& s = *control.state_;
    if (s.paintImage != nullptr)
        return {s.paintImage, s.paintOrigin, s.widget->rect(), false, s.paintPainter};
    // Nothing drawn on a window off the screen would be seen: its first
    // paint draws it all.
    if (s.surface.isNull() && (s.widget == nullptr || !s.widget->isVisible())) return {};
    if (s.surface.isNull() && s.paintsOnly) return {nullptr, QPoint(0, 0), s.widget->rect(), true};
    EnsureSurface(control);
    return {&s.surface, -s.surfaceRect.topLeft(), s.surfaceRect};
}

namespace {

// The widgets of the program's own and the controls they show.
QHash<const QWidget*, TWinControl*>& ShownControls() {
    static QHash<const QWidget*, TWinControl*> shown;
    return shown;
}

}  // namespace

void TWidgetBridge::ShowIn(TWinControl& control, QWidget& widget) {
    TWidgetState& s = *control.state_;
    s.widget = &widget;
    s.foreign = true;
    s.paintsOnly = true;
    ShownControls().insert(&widget, &control);
}

TWinControl* TWidgetBridge::ShownIn(const QWidget* widget) {
    TWinControl* control = ShownControls().value(widget, nullptr);
    // A widget gone and another at its address shows nothing of the control.
    return control != nullptr && control->Widget() == widget ? control : nullptr;
}

void TWidgetBridge::LetGo(TWinControl& control) {
    for (auto it = ShownControls().begin(); it != ShownControls().end();)
        it = it.value() == &control ? ShownControls().erase(it) : std::next(it);
}

void TWidgetBridge::SetPaintsOnly(TWinControl& control, bool on) {
    control.state_->paintsOnly = on;
}

QPoint TWidgetBridge::ImageOrigin(const TWinControl& control) {
    const TWidgetState& s = *control.state_;
    return s.paintImage != nullptr ? s.paintOrigin : -s.surfaceRect.topLeft();
}

QRect TWidgetBridge::SurfaceRect(const TWinControl& control) {
    return control.state_->surfaceRect;
}

void TWidgetBridge::InvalidateRect(TWinControl& control, const QRect& area) {
    if (area.isEmpty()) return;
    TWidgetState& s = *control.state_;
    // While a window is read, each control placed in it or moved would add
    // a piece to the region, at a cost that grows with the pieces; it is
    // all redrawn once read anyway.
    if (control.IsLoading()) {
        if (s.allInvalid) return;
        s.allInvalid = true;
        if (s.widget != nullptr) s.widget->update();
        return;
    }
    s.invalid += area;
    if (s.widget != nullptr) s.widget->update(area);
}

void TWidgetBridge::PaintGraphicChildren(TWinControl& control, const QRegion& area) {
    std::vector<TControl*> snapshot = control.controls_;
    for (TControl* c : snapshot) {
        if (c->Is<TWinControl>() || !c->Visible()) continue;
        if (std::find(control.controls_.begin(), control.controls_.end(), c) ==
            control.controls_.end())
            continue;
        auto* g = static_cast<TGraphicControl*>(c);
        QRect bounds = ClampedBounds(*g);
        for (const QRect& r : area) {
            QRect part = r & bounds;
            if (part.isEmpty()) continue;
            auto& canvas = static_cast<TControlCanvas&>(g->Canvas());
            canvas.SetAreaClip(part);
            try {
                g->Paint();
            } catch (...) {
                canvas.Release();
                canvas.SetAreaClip(std::nullopt);
                HandleCurrentException();
                continue;
            }
            canvas.Release();
            canvas.SetAreaClip(std::nullopt);
        }
    }
}

void TWidgetBridge::RenderInvalid(TWinControl& control) {
    EnsureSurface(control);
    TWidgetState& s = *control.state_;
    // Painting a control may change its height and invalidate more; take
    // what is invalid now and leave the rest for the next paint.
    QRegion todo = s.allInvalid ? QRegion(s.surfaceRect) : s.invalid & QRegion(s.surfaceRect);
    s.invalid = QRegion();
    s.allInvalid = false;
    if (todo.isEmpty()) return;
    s.pictureSerial = NewPictureSerial();
    PaintBackground(control, s.surface, -s.surfaceRect.topLeft(), todo);
    PaintGraphicChildren(control, todo);
}

bool TWidgetBridge::PaintStraight(TWinControl& control, QWidget& widget, const QRegion& region,
                                  bool surfaceIsBackground) {
    QRegion todo = region & widget.rect();
    if (!surfaceIsBackground) todo &= GraphicChildrenArea(control);
    // The image Qt paints the widget in (the window's backing store, or a
    // grab's), and the widget's place on it.
    QPainter painter(&widget);
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) return false;
    auto* image = static_cast<QImage*>(device);
    const QTransform t = painter.deviceTransform();
    const double ratio = image->devicePixelRatio();
    if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio) return false;
    const QPointF at(t.dx() / ratio, t.dy() / ratio);
    const QPoint origin = at.toPoint();
    // The canvases draw at whole logical pixels.
    if (std::abs(at.x() - origin.x()) > 1e-6 || std::abs(at.y() - origin.y()) > 1e-6) return false;
    // A painter of the caller's holds it (QWidget::render into a painter):
    // the widget's painter is that one.
    if (painter.paintEngine()->painter() != &painter) return false;
    if (todo.isEmpty()) return true;
    TWidgetState& s = *control.state_;
    s.pictureSerial = NewPictureSerial();
    for (const QRect& r : todo) PaintBackground(control, painter, r);
    // The controls draw with the same painter.
    painter.setRenderHint(QPainter::Antialiasing, false);
    s.paintImage = image;
    s.paintOrigin = origin;
    s.paintPainter = &painter;
    // What was invalid is Qt's to repaint now; a surface made later starts
    // all invalid.
    s.invalid = QRegion();
    s.allInvalid = false;
    struct Done {
        TWidgetState& s;
        ~Done() {
            s.paintImage = nullptr;
            s.paintPainter = nullptr;
        }
    } done{s};
    PaintGraphicChildren(control, todo);
    return true;
}

void TWidgetBridge::Paint(TWinControl& control, QWidget& widget, const QRegion& region,
                          bool surfaceIsBackground) {
    if (control.state_->surface.isNull() &&
        PaintStraight(control, widget, region, surfaceIsBackground))
        return;
    RenderInvalid(control);
    const TWidgetState& s = *control.state_;
    QPainter p(&widget);
    // The source is in the surface's device pixels; at the widget's own ratio
    // they are copied one to one.
    const double ratio = s.surface.devicePixelRatio();
    const QRect held = s.surfaceRect;
    auto blit = [&](const QRect& area) {
        const QRect part = area & held;
        if (part.isEmpty()) return;
        p.drawImage(QRectF(part), s.surface,
                    QRectF((part.x() - held.x()) * ratio, (part.y() - held.y()) * ratio,
                           part.width() * ratio, part.height() * ratio));
    };
    if (surfaceIsBackground) {
        for (const QRect& r : region) {
            blit(r);
            // Beyond what the surface holds a window larger than the limit
            // shows only its background.
            if (!held.contains(r))
                for (const QRect& rest : QRegion(r) - QRegion(held))
                    PaintBackground(control, p, rest);
        }
        return;
    }
    const QRegion children = region & GraphicChildrenArea(control);
    for (const QRect& r : children) blit(r);
}

void TWidgetBridge::Resized(TWinControl& control) {
    // A window without a surface paints what Qt asks of it at its new size.
    if (!control.state_->surface.isNull()) EnsureSurface(control);
}

bool TWidgetBridge::Mouse(TWinControl& control, QEvent& event) {
    TControl*& capture = control.state_->mouseCapture;
    auto* me = static_cast<QMouseEvent*>(&event);
    QPoint pos = me->position().toPoint();
    TControl* target = capture != nullptr ? capture : GraphicControlAt(control, pos);
    if (target == nullptr) return false;
    int x = ClampToInt(qint64{pos.x()} - target->Left());
    int y = ClampToInt(qint64{pos.y()} - target->Top());
    TShiftState shift = ShiftOf(me->modifiers(), me->buttons());
    try {
        switch (event.type()) {
            case QEvent::MouseButtonPress:
                capture = target;
                target->MouseDown(ButtonOf(me->button()), shift, x, y);
                break;
            case QEvent::MouseButtonDblClick:
                target->DblClick();
                target->MouseDown(ButtonOf(me->button()), shift | ssDouble, x, y);
                break;
            case QEvent::MouseButtonRelease:
                capture = nullptr;
                if (me->button() == Qt::LeftButton && x >= 0 && y >= 0 && x < target->Width() &&
                    y < target->Height())
                    target->Click();
                target->MouseUp(ButtonOf(me->button()), shift, x, y);
                break;
            case QEvent::MouseMove:
                target->MouseMove(shift, x, y);
                break;
            default:
                return false;
        }
    } catch (...) {
        HandleCurrentException();
    }
    return true;
}

void TWidgetBridge::Focus(TWinControl& control, bool in) {
    // A control on its way out, alone or with a parent, hears nothing of the
    // focus leaving it: its handlers may belong to what is already gone.
    for (const TWinControl* c = &control; c != nullptr; c = c->Parent())
        if (c->IsDestroying()) return;
    try {
        if (in)
            control.OnEnter(&control);
        else
            control.OnExit(&control);
    } catch (...) {
        HandleCurrentException();
    }
}

// --- widgets ---------------------------------------------------------------

bool DispatchCommonEvent(TWinControl& control, QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return TWidgetBridge::Mouse(control, event);
        case QEvent::FocusIn:
            TWidgetBridge::Focus(control, true);
            return false;
        case QEvent::FocusOut:
            TWidgetBridge::Focus(control, false);
            return false;
        case QEvent::ApplicationPaletteChange:
        case QEvent::PaletteChange:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        case QEvent::DevicePixelRatioChange:  // before 6.6 the next paint finds the new ratio
#endif
            control.Invalidate();
            return false;
        default:
            return false;
    }
}

THostWidget::THostWidget(TWinControl& control, QWidget* parent)
    : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void THostWidget::paintEvent(QPaintEvent* event) {
    TWidgetBridge::Paint(control_, *this, event->region(), true);
}

void THostWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    TWidgetBridge::Resized(control_);
}

bool THostWidget::event(QEvent* event) {
    if (DispatchCommonEvent(control_, *event)) return true;
    return QWidget::event(event);
}

}  // namespace velmo
