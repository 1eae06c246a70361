#pragma once

#include <velmo/export.h>

// Controls: the common base, graphic controls without a window of their own,
// and windowed controls over QWidget.

#include <memory>
#include <vector>

#include <velmo/classes.h>
#include <velmo/graphics.h>

class QWidget;

namespace velmo {

class TWinControl;
class TControlCanvas;

using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;

// The kind of element a control is to assistive technology.
enum TAccessibleRole : std::uint8_t {
    arClient,      // a plain area
    arStaticText,  // text the user reads but does not edit
};

class VELMO_EXPORT TControl : public TComponent {
    VELMO_DECLARE_CLASS()
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    // Moves the control. A graphic control's old and new areas are redrawn
    // at the parent's next paint; nothing is drawn synchronously.
    virtual void SetBounds(int left, int top, int width, int height);
    /// Right and Bottom stop at the ends of the int range.
    TRect BoundsRect() const {
        return Rect(left_, top_, SaturatingAdd(left_, width_), SaturatingAdd(top_, height_));
    }
    virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font) { font_.Assign(&font); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool value);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor) { cursor_ = cursor; }

    void SetName(const std::string& name) override;

    // What assistive technology is told. A windowed control's widget adds
    // what Qt knows of it; a graphic control has nothing else.
    /// The kind of element (default arClient).
    virtual TAccessibleRole AccessibleRole() const { return arClient; }
    /// As set by SetAccessibleName, else DefaultAccessibleName().
    std::string AccessibleName() const;
    /// Names the element; empty goes back to DefaultAccessibleName().
    void SetAccessibleName(const std::string& name);
    /// The value the element shows, as text (default empty).
    virtual std::string AccessibleValue() const { return {}; }
    /// Help about the element (default the Hint, as a tooltip would give).
    virtual std::string AccessibleDescription() const { return hint_; }
    /// The control that names this one (a labelled-by relation), such as a
    /// readout whose caption stands next to it; null (default) for none.
    /// While code sets no accessible name, this control is named as the
    /// label is. Either control may be destroyed first.
    TControl* AccessibleLabel() const { return accessibleLabel_; }
    /// Null, or this control itself, takes the label away.
    void SetAccessibleLabel(TControl* label);
    /// The controls whose AccessibleLabel this one is.
    const std::vector<TControl*>& AccessibleLabelFor() const { return labelFor_; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Schedules a redraw of the whole control.
    virtual void Invalidate();
    // Redraws the control now.
    virtual void Repaint();
    void Refresh() { Repaint(); }

    // Event entry points used by the message dispatch.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);

    // Property entries of TControl for classes that publish them again.
    static TPropInfo PropFont();
    static TPropInfo PropParentFont();
    static TPropInfo PropColor();
    static TPropInfo PropParentColor();
    static TPropInfo PropVisible();
    static TPropInfo PropEnabled();
    static TPropInfo PropShowHint();
    static TPropInfo PropParentShowHint();
    static TPropInfo PropOnClick();
    static TPropInfo PropOnDblClick();
    static TPropInfo PropOnMouseDown();
    static TPropInfo PropOnMouseMove();
    static TPropInfo PropOnMouseUp();

protected:
    virtual void FontChanged();
    virtual void ColorChanged() { Invalidate(); }
    virtual void VisibleChanged();
    virtual void EnabledChanged() {}
    virtual void ShowHintChanged() {}
    virtual void BoundsChanged(const TRect& old);
    // The parent's font or colour changed; follow it where the Parent* flag says so.
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();
    void ParentShowHintChanged();
    // The name when code set none (default empty: a widget keeps Qt's own).
    virtual std::string DefaultAccessibleName() const { return {}; }
    // Name, Hint, the accessible name or the label's name changed.
    virtual void AccessibleNameChanged() {}
    /// The name this control is known by may have changed, for instance with
    /// a property DefaultAccessibleName reads: it and the controls it labels
    /// hear of it.
    void NotifyAccessibleName();
    friend class TWinControl;

private:
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TWinControl* parent_ = nullptr;
    TFont font_;
    bool parentFont_ = true;
    bool followingParent_ = false;
    TColor color_ = clWindow;
    bool parentColor_ = false;
    std::string hint_;
    std::string accessibleName_;
    TControl* accessibleLabel_ = nullptr;
    std::vector<TControl*> labelFor_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TCursor cursor_ = crDefault;
};

// The canvas of a control: for a graphic control its parent's surface at
// its bounds, for a windowed one its own surface.
class VELMO_EXPORT TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl& control) : control_(control) {}
    // While the parent redraws an area, drawing is limited to it.
    void SetAreaClip(const std::optional<QRect>& area) { area_ = area; }

protected:
    Target Acquire() override;
    void Flushed(const QRect& imageArea) override;

private:
    TControl& control_;
    std::optional<QRect> area_;
};

// The control's bounds in its parent's client area as a QRect that Qt takes
// and computes with safely: edges limited to a few million pixels either way
// (beyond any window), a negative width or height empty.
VELMO_EXPORT QRect ClampedBounds(const TControl& control);

// A control without a window: it draws into its parent's surface.
class VELMO_EXPORT TGraphicControl : public TControl {
    VELMO_DECLARE_CLASS()
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;

    TCanvas& Canvas();
    // Draws the whole control onto Canvas.
    virtual void Paint() {}
    void Repaint() override;
    // Leaving the parent drops the control's accessible interface.
    void SetParent(TWinControl* parent) override;

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

// A control with a QWidget. Derived classes create their widget in their
// constructor and hand it over with SetWidget.
class VELMO_EXPORT TWinControl : public TControl {
    VELMO_DECLARE_CLASS()
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    /// The control's widget; null once Qt has destroyed it.
    QWidget* Widget() const;
    bool HandleAllocated() const { return Widget() != nullptr; }

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(index); }

    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;

    int TabOrder() const;
    virtual void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    /// The help topic of the control (default 0: none).
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    virtual bool CanFocus() const;
    bool Focused() const;
    void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    void Invalidate() override;
    void Repaint() override;

    static TPropInfo PropTabOrder();
    static TPropInfo PropTabStop();
    static TPropInfo PropOnEnter();
    static TPropInfo PropOnExit();

protected:
    void SetWidget(QWidget* widget);
    void FontChanged() override;
    void ColorChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void ShowHintChanged() override;
    // Gives the widget the accessible name.
    void AccessibleNameChanged() override;
    // Applies the tab order of this control's children to the widgets.
    void UpdateTabOrder();
    // Whether a click gives the control the focus (default true). A plain
    // parent (form, group box, host) says no: a click on it leaves the focus
    // with the control that has it.
    virtual bool TakesFocusOnClick() const { return true; }
    virtual void ApplyFont();
    // A child control came, went, moved, resized, appeared or disappeared.
    virtual void ControlsChanged() {}

private:
    friend class TControl;
    friend class TWidgetBridge;
    // The widget, the surface and what of it is to be redrawn.
    struct WidgetState;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void CollectTabOrder(std::vector<TWinControl*>& out) const;
    TWinControl* TopLevel();

    std::unique_ptr<WidgetState> state_;
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
    int helpContext_ = 0;
};

}  // namespace velmo

namespace velmo {
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
extern VELMO_EXPORT const std::vector<std::string_view> kAlignmentNames;
}  // namespace velmo

namespace velmo {

// A windowed parent for components inside any Qt program: a plain widget
// whose surface hosts graphic controls and whose children are windowed
// controls. Place it in an existing window by giving it a Qt parent or by
// adding Widget() to a QLayout.
//
// In a layout the widget asks for the room of its visible controls (their
// bottom-right corner as size hint), and the host's bounds follow the
// geometry the layout gives it while it is shown.
//
// The host is owned as any component is, by its owner or else by the code
// that created it; the Qt parent owns only the widget. Either may go first:
// once the widget is gone, the host and its controls live on without windows.
class VELMO_EXPORT THostControl : public TWinControl {
    VELMO_DECLARE_CLASS()
public:
    explicit THostControl(TComponent* owner, QWidget* qtParent = nullptr);
    ~THostControl() override;

protected:
    void ControlsChanged() override;
    bool TakesFocusOnClick() const override { return false; }
};

}  // namespace velmo
