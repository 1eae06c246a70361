// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Standard windowed controls: scroll bar, radio button and group box.

#include <velmo/controls.h>

#include <string>
#include <vector>

namespace velmo {

/// The direction of a TScrollBar.
enum TScrollBarKind : std::uint8_t {
    sbHorizontal,  ///< left to right
    sbVertical     ///< top to bottom
};
/// The identifiers of TScrollBarKind, by ordinal.
extern VELMO_EXPORT const std::vector<std::string_view> kScrollBarKindNames;

/// A scroll bar over QScrollBar.
///
/// OnChange fires after every change of Position that the user makes, with
/// Position already holding the new value: the arrow buttons and the arrow
/// keys step by SmallChange, clicks into the track and PageUp/PageDown by
/// LargeChange, Home and End go to Min and Max, and dragging the thumb
/// reports each position it passes. A step that leaves the position where it
/// is (at either end, or releasing the thumb) fires nothing. Writing Min,
/// Max or Position from code, and so from a layout, changes the position
/// without an event: no handler runs while a form is being built.
class VELMO_EXPORT TScrollBar : public TWinControl {
    VELMO_DECLARE_CLASS()
public:
    /// Horizontal, 121 x 16, Min 0, Max 100, Position 0, both changes 1, a tab stop.
    explicit TScrollBar(TComponent* owner);
    ~TScrollBar() override;

    /// sbHorizontal (default) or sbVertical.
    TScrollBarKind Kind() const { return kind_; }
    /// Sets Kind; the widget turns with it.
    void SetKind(TScrollBarKind kind);
    /// Lowest position (default 0); a Max below it is raised to it.
    int Min() const { return min_; }
    /// Sets Min, limited to -32768..32767; Max and Position follow. Fires nothing.
    void SetMin(int value);
    /// Highest position (default 100); a Min above it is lowered to it.
    int Max() const { return max_; }
    /// Sets Max, limited to -32768..32767; Min and Position follow. Fires nothing.
    void SetMax(int value);
    /// Current position, limited to Min..Max (default 0).
    int Position() const { return position_; }
    /// Sets Position, limited to Min..Max. Fires nothing.
    void SetPosition(int value);
    /// Step of the arrows and arrow keys (default 1, at least 1).
    int SmallChange() const { return smallChange_; }
    /// Sets SmallChange, limited to 1..32767.
    void SetSmallChange(int value);
    /// Step of track clicks and page keys (default 1, at least 1).
    int LargeChange() const { return largeChange_; }
    /// Sets LargeChange, limited to 1..32767.
    void SetLargeChange(int value);

    /// Fires after the user changed Position.
    TNotifyEvent OnChange;

protected:
    /// Runs for each change by the user; fires OnChange.
    virtual void Change();
    /// The Name as words ("SBWidth" reads "SB Width").
    std::string DefaultAccessibleName() const override;

private:
    class ScrollBarWidget;
    void Sync();

    TScrollBarKind kind_ = sbHorizontal;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int smallChange_ = 1;
    int largeChange_ = 1;
    bool syncing_ = false;
};

/// A radio button over QRadioButton. The radio buttons of one parent control
/// form a group in which at most one is checked; the grouping is the class
/// layer's own, not Qt's auto-exclusivity.
///
/// OnClick fires only when the user checks a button that was not checked:
/// by mouse, by Space, or by an arrow key, which moves the focus to the
/// previous (Up, Left) or next (Down, Right) button of the group in tab order,
/// wrapping round, and checks it. Clicking the checked button and writing
/// Checked from code fire nothing.
///
/// Tab stops: writing Checked sets TabStop to the same value, as a group is
/// entered by Tab on its checked button only. A button is reached by Tab when
/// its TabStop is set, or when no button of its group has TabStop and it is the
/// group's first in tab order. The group's focus policies are brought up to
/// date whenever Checked or TabStop is written, a button joins or leaves the
/// group, and at the end of loading.
class VELMO_EXPORT TRadioButton : public TWinControl {
    VELMO_DECLARE_CLASS()
public:
    /// 113 x 17, unchecked, no caption.
    explicit TRadioButton(TComponent* owner);
    ~TRadioButton() override;

    /// Text right of the button; '&' marks the mnemonic, "&&" is a literal '&'.
    const std::string& Caption() const { return caption_; }
    /// Sets Caption.
    void SetCaption(const std::string& caption);
    /// Checking a button unchecks the others of its group (default False).
    bool Checked() const { return checked_; }
    /// Sets Checked (and TabStop with it); checking unchecks the others of the
    /// group. Fires nothing.
    void SetChecked(bool value);
    /// Hides TWinControl::SetTabStop so that the group's tab stops follow.
    void SetTabStop(bool value);
    /// A new place in the tab order can make this the group's first button.
    void SetTabOrder(int order) override;

    /// Joins the group of `parent`; a checked newcomer unchecks the group's checked button.
    void SetParent(TWinControl* parent) override;
    /// Brings the group's tab stops up to date.
    void Loaded() override;

    /// The radio buttons whose parent is `parent`, in tab order.
    static std::vector<TRadioButton*> Group(const TWinControl* parent);

private:
    class RadioWidget;
    void SetCheckedState(bool value);
    static void UpdateGroupFocus(const TWinControl* parent);

    std::string caption_;
    bool checked_ = false;
};

/// A group box over QGroupBox: a framed, titled windowed parent, typically for
/// a group of radio buttons. It is not a tab stop and takes no focus itself;
/// its colour follows its parent's.
class VELMO_EXPORT TGroupBox : public TWinControl {
    VELMO_DECLARE_CLASS()
public:
    /// 185 x 105, no caption.
    explicit TGroupBox(TComponent* owner);
    ~TGroupBox() override;

    /// Title in the frame; '&' marks the mnemonic.
    const std::string& Caption() const { return caption_; }
    /// Sets Caption.
    void SetCaption(const std::string& caption);

protected:
    /// False: a click leaves the focus where it is.
    bool TakesFocusOnClick() const override { return false; }

private:
    std::string caption_;
};

}  // namespace velmo
