// SPDX-License-Identifier: MIT
#pragma once

// The class layer's side of its Qt widgets, what all windowed controls
// share: the widget that hosts graphic controls, the dispatch of the common
// events into the controls, and the surfaces that windowed controls and
// their graphic children are drawn in. Only the libraries and their tests
// see this; the public headers name no widget.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <optional>

class QEvent;
class QPainter;

namespace velmo {

class TControl;
class TWinControl;
struct TRect;

// A number no picture serial has had before: a picture that takes the place
// of another (a new surface, a new window at the old one's address) is
// never taken for it.
std::uint64_t NewPictureSerial();

// What a windowed control keeps of its widget: the widget, the surface and
// what of it is to be redrawn.
struct TWidgetState {
    QPointer<QWidget> widget;
    QImage surface;  // none until something draws outside the widget's paint
    QRect surfaceRect;
    // While the widget paints without a surface: the image Qt paints it in,
    // and where the client area's (0, 0) lies on it.
    QImage* paintImage = nullptr;
    QPoint paintOrigin;
    // The painter Qt's picture is painted with meanwhile, the widget's (0, 0)
    // at paintOrigin.
    QPainter* paintPainter = nullptr;
    QRegion invalid;
    bool allInvalid = false;  // the whole client area, whatever `invalid` holds
    // Drawn only in the widget's paint, without a surface: drawing outside
    // it asks for a paint of the area drawn on.
    bool paintsOnly = false;
    // The widget is the program's own (TWidgetBridge::ShowIn).
    bool foreign = false;
    // Counts what was drawn over the graphic children's pictures: a new
    // surface, a background painted, the control's own drawing.
    std::uint64_t pictureSerial = NewPictureSerial();
    // Counts the children's comings, goings and moves.
    std::uint64_t layoutSerial = 1;
    TControl* mouseCapture = nullptr;  // a graphic child
    // The font and text colour ApplyFont gave the widget; none while it
    // shows its parent's.
    std::optional<QFont> font;
    std::optional<QColor> textColor;
};

// A value limited to the range of int.
int ClampToInt(qint64 v);
// The area of `r` with its edges limited as ClampedBounds limits a control's.
QRect AreaOf(const TRect& r);

// A widget that shows its control's graphic children; to assistive
// technology they are its children.
class TGraphicHost {
public:
    virtual TWinControl& HostControl() const = 0;

protected:
    ~TGraphicHost() = default;
};

// A widget that shows one windowed control, for the control's role, name and
// label to assistive technology.
class TControlWidget {
public:
    // Null once the control has let go of the widget.
    virtual TWinControl* ShownControl() const = 0;

protected:
    ~TControlWidget() = default;
};

// A plain QWidget that hosts graphic controls: its client area is its surface.
class THostWidget : public QWidget, public TGraphicHost {
public:
    THostWidget(TWinControl& control, QWidget* parent = nullptr);
    TWinControl& Control() const { return control_; }
    TWinControl& HostControl() const override { return control_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    TWinControl& control_;
};

// Forwards the events every windowed control handles the same way (focus,
// mouse for graphic children) from a QWidget subclass to its control.
bool DispatchCommonEvent(TWinControl& control, QEvent& event);

// Where a windowed control's client area is drawn now: `held` (client
// coordinates) lies on `image` at `origin`. No image: nothing shows.
struct TDrawingPlace {
    QImage* image = nullptr;
    QPoint origin;  // of the client area's (0, 0) on the image, logical pixels
    QRect held;
    // No image: what is drawn on `held` is drawn at the widget's next paint.
    bool later = false;
    // An open painter on the image, its (0, 0) at `origin`: drawn with in
    // place of one of the canvas's own.
    QPainter* painter = nullptr;
};

// What every windowed control's widget calls in its control (paint, mouse,
// focus, size), and what the class layer does with a windowed control's
// surface. A control's own entry points (a click, a value, a choice) live
// with its widget class, beside the control. TWinControl befriends the
// bridge; nothing here is for programs that use the class layer.
class TWidgetBridge {
public:
    TWidgetBridge() = delete;

    // --- the surface of a windowed control ---------------------------------

    // The image that the control and its graphic children are drawn in, in
    // logical pixels at the widget's device pixel ratio. It holds SurfaceRect
    // of the client area: all of it as long as it can be seen, and otherwise
    // only the part inside the parents' areas and the largest window, so that
    // an oversized control costs no more memory than one that fills the screen.
    // A window has none until something draws on it outside its paint, or
    // this is called: one made here holds the whole picture at once.
    static QImage& Surface(TWinControl& control);
    // Where the control's client area is drawn now: on the window's own
    // image while it paints without a surface; else on the surface, made if
    // need be, unless the window is not on the screen and has none yet, or
    // draws only in its paint (then later, at the next paint).
    static TDrawingPlace DrawingPlace(TWinControl& control);
    // --- a widget of the program's own showing a control --------------------

    // `widget` shows `control` and its graphic children, and stands for
    // them to assistive technology, as a host's widget does; it hands the
    // bridge its paint, resize and common events (Paint, Resized,
    // DispatchCommonEvent). It stays the program's: the control leaves its
    // geometry, font, visibility, enabled state, tool tip, accessible name
    // and life alone, and keeps no surface (SetPaintsOnly). Called once,
    // on a control without a widget, after InstallAccessibility.
    static void ShowIn(TWinControl& control, QWidget& widget);
    // The control that `widget` shows through ShowIn; null for any other.
    static TWinControl* ShownIn(const QWidget* widget);
    // The control goes: its widget shows it no longer.
    static void LetGo(TWinControl& control);

    // The window keeps no surface of its own unless asked for one
    // (Surface): outside its paint, what its controls draw is drawn at the
    // next paint instead.
    static void SetPaintsOnly(TWinControl& control, bool on);
    // Where the client area's (0, 0) lies on the image last drawn on, as
    // DrawingPlace gave it; makes nothing.
    static QPoint ImageOrigin(const TWinControl& control);
    // The part of the client area the surface holds, as Surface() last made
    // it: the surface's pixel (0, 0) is the rect's top-left.
    static QRect SurfaceRect(const TWinControl& control);
    // Marks an area (client coordinates) to be redrawn at the next paint.
    static void InvalidateRect(TWinControl& control, const QRect& area);
    // Redraws everything marked invalid into the surface now.
    static void RenderInvalid(TWinControl& control);
    // The widget's focus policy from TabStop and TakesFocusOnClick.
    static Qt::FocusPolicy FocusPolicy(const TWinControl& control);

    // --- called by the widgets ---------------------------------------------

    // Shows the surface in `region` of `widget`: all of it where the surface
    // is the widget's background, else only the graphic children's areas.
    static void Paint(TWinControl& control, QWidget& widget, const QRegion& region,
                      bool surfaceIsBackground);
    // A mouse event over the client area; true when a graphic child took it.
    static bool Mouse(TWinControl& control, QEvent& event);
    static void Resized(TWinControl& control);
    static void Focus(TWinControl& control, bool in);

private:
    // Makes the surface when there is none or its area or ratio changed; the
    // new one shows the background and is marked invalid. True when made.
    static bool EnsureSurface(TWinControl& control);
    // Paints `region` of the widget straight into the image Qt paints it
    // in, without a surface; false when that image cannot be drawn on.
    static bool PaintStraight(TWinControl& control, QWidget& widget, const QRegion& region,
                              bool surfaceIsBackground);
    // Paints the visible graphic children into the parts of `area` (client
    // coordinates) they cover, each clipped to its part.
    static void PaintGraphicChildren(TWinControl& control, const QRegion& area);
};

}  // namespace velmo
