// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// TControl, the common base of all controls, and TWinControl, the control
/// over a QWidget that other controls are placed on.

#include <velmo/canvas.h>
#include <velmo/classes.h>
#include <velmo/colors.h>
#include <velmo/fonts.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace velmo {

class TWinControl;
class TControlCanvas;
struct TWidgetState;

/// A mouse cursor shape; 0 is the default one.
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;  ///< the window system's default cursor

/// The kind of element a control is to assistive technology.
enum TAccessibleRole : std::uint8_t {
    arClient,      ///< a plain area
    arStaticText,  ///< text the user reads but does not edit
};

/// The common base of all controls: bounds in the parent's client area,
/// visibility, font, colour, hint and the mouse events.
///
/// A control's owner (TComponent::Owner) deletes it. Its Parent only shows it:
/// the parent is not an owner, but a windowed parent that is destroyed first
/// deletes the controls still placed on it.
class VELMO_EXPORT TControl : public TComponent {
    VELMO_DECLARE_CLASS()
public:
    /// A visible, enabled control of 0 x 0 pixels at (0, 0) without a parent,
    /// owned by `owner` (null: by the caller). Font follows the parent, Color
    /// clWindow, no hint.
    explicit TControl(TComponent* owner);
    /// Leaves the parent.
    ~TControl() override;

    /// x of the left edge in the parent's client area (default 0).
    int Left() const { return left_; }
    /// y of the top edge in the parent's client area (default 0).
    int Top() const { return top_; }
    /// Width in pixels (default 0).
    int Width() const { return width_; }
    /// Height in pixels (default 0).
    int Height() const { return height_; }
    /// As SetBounds with a new Left.
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    /// As SetBounds with a new Top.
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    /// As SetBounds with a new Width.
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    /// As SetBounds with a new Height.
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    /// Moves the control. A graphic control's old and new areas are redrawn
    /// at the parent's next paint; nothing is drawn synchronously.
    virtual void SetBounds(int left, int top, int width, int height);
    /// The bounds in the parent's client area; Right and Bottom stop at the ends
    /// of the int range.
    TRect BoundsRect() const {
        return Rect(left_, top_, SaturatingAdd(left_, width_), SaturatingAdd(top_, height_));
    }
    /// The area controls inside it draw in, in its own coordinates: (0, 0) to
    /// Width x Height unless a derived class says otherwise.
    virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }

    /// Whether the control shows (default True).
    bool Visible() const { return visible_; }
    /// Shows or hides the control.
    void SetVisible(bool visible);
    /// Whether the control takes input (default True).
    bool Enabled() const { return enabled_; }
    /// Enables or disables the control.
    void SetEnabled(bool enabled);

    /// The windowed control it is shown on; null (default) shows it nowhere.
    TWinControl* Parent() const { return parent_; }
    /// Moves the control onto `parent` (null: off any) and follows its font,
    /// colour and hint setting where the Parent* flags say so. Does not change
    /// the owner. Raises EInvalidOperation when `parent` is the control or lies
    /// inside it.
    virtual void SetParent(TWinControl* parent);

    /// The font of its text (default: the parent's). A change clears ParentFont.
    TFont& Font() { return font_; }
    /// The font of its text.
    const TFont& Font() const { return font_; }
    /// Copies `font` into Font, which clears ParentFont.
    void SetFont(const TFont& font) { font_.Assign(&font); }
    /// True (default): Font follows the parent's font.
    bool ParentFont() const { return parentFont_; }
    /// True takes the parent's font now.
    void SetParentFont(bool value);
    /// The background colour (default clWindow).
    TColor Color() const { return color_; }
    /// Sets the colour and clears ParentColor.
    void SetColor(TColor color);
    /// True: Color follows the parent's colour (default False).
    bool ParentColor() const { return parentColor_; }
    /// True takes the parent's colour now.
    void SetParentColor(bool value);

    /// The help text (default empty); shown as a tooltip when ShowHint is True.
    const std::string& Hint() const { return hint_; }
    /// Sets the hint, which also describes the control to assistive technology.
    void SetHint(const std::string& hint);
    /// Whether the hint shows as a tooltip (default False).
    bool ShowHint() const { return showHint_; }
    /// Sets ShowHint and clears ParentShowHint.
    void SetShowHint(bool value);
    /// True (default): ShowHint follows the parent's.
    bool ParentShowHint() const { return parentShowHint_; }
    /// True takes the parent's ShowHint now.
    void SetParentShowHint(bool value);
    /// The mouse cursor shape (default crDefault); stored in layouts only, the
    /// widget's cursor stays as it is.
    TCursor Cursor() const { return cursor_; }
    /// Sets Cursor.
    void SetCursor(TCursor cursor) { cursor_ = cursor; }

    /// As TComponent::SetName; the name may also change the accessible name.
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
    /// The Qt widget that stands for this control in a program, such as a
    /// widget class built around it; null (default) for none. To assistive
    /// technology its accessible name, else the text of a QLabel whose buddy
    /// it is, names the control ahead of AccessibleName, and its accessible
    /// description, else its tool tip, describes it ahead of
    /// AccessibleDescription; such a label labels the control.
    virtual QWidget* AccessibleFace() const { return nullptr; }

    /// Fires when the control is clicked; for a graphic control, a left button
    /// press and release inside it.
    TNotifyEvent OnClick;
    /// Fires on a double click, before the second press's OnMouseDown.
    TNotifyEvent OnDblClick;
    /// Fires when a mouse button goes down over the control.
    TMouseEvent OnMouseDown;
    /// Fires when a mouse button pressed on the control comes up, wherever the
    /// mouse is then.
    TMouseEvent OnMouseUp;
    /// Fires when the mouse moves over the control, or anywhere while a button
    /// pressed on it is held.
    TMouseMoveEvent OnMouseMove;

    /// Schedules a redraw of the whole control.
    virtual void Invalidate();
    /// Redraws the control now.
    virtual void Repaint();
    /// Same as Repaint.
    void Refresh() { Repaint(); }

    // Event entry points used by the message dispatch.
    /// Fires OnClick.
    virtual void Click();
    /// Fires OnDblClick.
    virtual void DblClick();
    /// Fires OnMouseDown.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    /// Fires OnMouseUp.
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    /// Fires OnMouseMove.
    virtual void MouseMove(TShiftState shift, int x, int y);

    // Property entries of TControl for classes that publish them again.
    static TPropInfo PropFont();            ///< Font, stored only when ParentFont is False.
    static TPropInfo PropParentFont();      ///< ParentFont, default True.
    static TPropInfo PropColor();           ///< Color, stored only when ParentColor is False.
    static TPropInfo PropParentColor();     ///< ParentColor, default False.
    static TPropInfo PropVisible();         ///< Visible, default True.
    static TPropInfo PropEnabled();         ///< Enabled, default True.
    static TPropInfo PropShowHint();        ///< ShowHint, stored only when ParentShowHint is False.
    static TPropInfo PropParentShowHint();  ///< ParentShowHint, default True.
    static TPropInfo PropOnClick();         ///< OnClick.
    static TPropInfo PropOnDblClick();      ///< OnDblClick.
    static TPropInfo PropOnMouseDown();     ///< OnMouseDown; no method of a layout binds to it.
    static TPropInfo PropOnMouseMove();     ///< OnMouseMove; no method of a layout binds to it.
    static TPropInfo PropOnMouseUp();       ///< OnMouseUp; no method of a layout binds to it.

protected:
    /// Font changed: clears ParentFont unless the parent's font was taken, and redraws.
    virtual void FontChanged();
    /// Color changed; redraws.
    virtual void ColorChanged() { Invalidate(); }
    /// Visible changed; redraws the control's area of the parent.
    virtual void VisibleChanged();
    /// Enabled changed; the base does nothing.
    virtual void EnabledChanged() {}
    /// ShowHint changed; the base does nothing.
    virtual void ShowHintChanged() {}
    /// The bounds changed from `old`; a graphic control's old and new areas are redrawn.
    virtual void BoundsChanged(const TRect& old);
    /// The parent's font changed; follow it when ParentFont is set.
    virtual void ParentFontChanged();
    /// The parent's colour changed; follow it when ParentColor is set.
    virtual void ParentColorChanged();
    /// Takes the parent's ShowHint when ParentShowHint is set.
    void ParentShowHintChanged();
    /// The name when code set none (default empty: a widget keeps Qt's own).
    virtual std::string DefaultAccessibleName() const { return {}; }
    /// Name as words, "ColSel1" as "Col Sel 1", for a DefaultAccessibleName
    /// that has nothing better.
    std::string NameAsWords() const;
    /// Name, Hint, the accessible name or the label's name changed.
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

/// The control's bounds in its parent's client area as a QRect that Qt takes
/// and computes with safely: edges limited to a few million pixels either way
/// (beyond any window), a negative width or height empty.
VELMO_EXPORT QRect ClampedBounds(const TControl& control);

/// A control with a QWidget. Derived classes create their widget in their
/// constructor and hand it over with SetWidget.
class VELMO_EXPORT TWinControl : public TControl {
    VELMO_DECLARE_CLASS()
public:
    /// A windowed control owned by `owner` (null: by the caller), not a tab stop,
    /// without a widget until the derived class sets one.
    explicit TWinControl(TComponent* owner);
    /// Deletes its widget (hidden first while placed on a parent), and with it
    /// the widgets of the controls placed on it, as Qt deletes child widgets;
    /// then deletes the controls still placed on it, newest first, and leaves
    /// the parent.
    ~TWinControl() override;

    /// The control's widget; null once Qt has destroyed it.
    QWidget* Widget() const;
    /// True while the widget exists.
    bool HandleAllocated() const { return Widget() != nullptr; }

    /// How many controls are placed on it.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    /// The placed control at `index`, in order of placing; raises std::out_of_range
    /// outside 0 .. ControlCount() - 1.
    TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }

    /// As TControl::SetParent; the widget moves into the parent's widget, or
    /// leaves it (hidden) for a null parent.
    void SetParent(TWinControl* parent) override;
    /// Moves the control and its widget.
    void SetBounds(int left, int top, int width, int height) override;
    /// Sets the window's tab order once the window's whole layout is read.
    void Loaded() override;

    /// Place among the parent's windowed controls in tab order, from 0; -1
    /// without a parent.
    int TabOrder() const;
    /// Moves the control to `order` in its parent's tab order; a negative or
    /// too large value puts it last. Does nothing without a parent.
    virtual void SetTabOrder(int order);
    /// Whether Tab reaches the control (default False).
    bool TabStop() const { return tabStop_; }
    /// Sets TabStop.
    void SetTabStop(bool value);
    /// The help topic of the control (default 0: none).
    int HelpContext() const { return helpContext_; }
    /// Sets HelpContext.
    void SetHelpContext(int value) { helpContext_ = value; }
    /// True when the widget exists and the control and all its parents are visible and enabled.
    virtual bool CanFocus() const;
    /// True when the widget has the keyboard focus.
    bool Focused() const;
    /// Gives the widget the keyboard focus; raises EInvalidOperation "Cannot
    /// focus a disabled or invisible window" when CanFocus is false. Does
    /// nothing without a widget.
    void SetFocus();

    /// Fires when the control gets the keyboard focus. Neither focus event
    /// fires while the control or one of its parents is being destroyed.
    TNotifyEvent OnEnter;
    /// Fires when the control loses the keyboard focus.
    TNotifyEvent OnExit;

    /// Schedules a redraw of the whole widget.
    void Invalidate() override;
    /// Redraws the widget now.
    void Repaint() override;

    static TPropInfo PropTabOrder();  ///< TabOrder, default -1.
    static TPropInfo PropTabStop();   ///< TabStop.
    static TPropInfo PropOnEnter();   ///< OnEnter.
    static TPropInfo PropOnExit();    ///< OnExit.

protected:
    /// Takes `widget` as the control's widget; the control deletes it unless Qt
    /// has already (a Qt parent of the widget may delete it first).
    void SetWidget(QWidget* widget);
    /// Font changed; applies it to the widget and to the children that follow it.
    void FontChanged() override;
    /// Color changed; redraws and passes it to the children that follow it.
    void ColorChanged() override;
    /// Shows or hides the widget, once it lies in its parent's widget.
    void VisibleChanged() override;
    /// Enables or disables the widget.
    void EnabledChanged() override;
    /// Sets or clears the widget's tooltip and passes ShowHint to the children that follow it.
    void ShowHintChanged() override;
    /// Gives the widget the accessible name.
    void AccessibleNameChanged() override;
    /// Applies the tab order of this control's children to the widgets.
    void UpdateTabOrder();
    /// Whether a click gives the control the focus (default true). A plain
    /// parent (form, group box, host) says no: a click on it leaves the focus
    /// with the control that has it.
    virtual bool TakesFocusOnClick() const { return true; }
    /// Gives the widget the font and its text colour, where it does not
    /// show them by inheritance, and does the same for the children.
    virtual void ApplyFont();
    /// A child control came, went, moved, resized, appeared or disappeared.
    virtual void ControlsChanged() {}
    /// The picture the control and its graphic children are drawn in, with
    /// everything waiting to be drawn drawn now; made whole the first time.
    /// For a control without a widget it is the only place they show. In
    /// logical pixels, at the widget's (else the screen's) pixel ratio.
    QImage& Surface();

private:
    friend class TControl;
    friend class TControlCanvas;
    friend class TWidgetBridge;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void CollectTabOrder(std::vector<TWinControl*>& out) const;
    // Gives the controls at [first, end) of the tab list their places.
    void NumberTabList(int first, int end);
    TWinControl* TopLevel();
    // The widget, unless it is a widget of the program's own that shows the
    // control (TWidgetBridge::ShowIn), which the control leaves as it is.
    QWidget* OwnWidget() const;

    std::unique_ptr<TWidgetState> state_;  // the widget, the surface and what is to be redrawn
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    int tabIndex_ = -1;  // the place in the parent's tabList_, while it has a parent
    bool tabStop_ = false;
    int helpContext_ = 0;
};

/// How text is placed horizontally.
enum TAlignment : std::uint8_t {
    taLeftJustify,   ///< at the left edge
    taRightJustify,  ///< at the right edge
    taCenter         ///< centred
};
/// The identifiers of TAlignment, by ordinal.
extern VELMO_EXPORT const std::vector<std::string_view> kAlignmentNames;

}  // namespace velmo
