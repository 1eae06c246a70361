// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The combo box: a windowed control over QComboBox with an item list,
/// owner drawing through a canvas and the user-change notifications.

#include <velmo/controls.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

namespace velmo {

/// How a combo box looks and whether DrawItem draws its items.
enum TComboBoxStyle : std::uint8_t {
    csDropDown,           ///< editable field with a drop-down list
    csSimple,             ///< editable field; shown as csDropDown
    csDropDownList,       ///< drop-down list without an edit field
    csOwnerDrawFixed,     ///< as csDropDownList; DrawItem draws items of one height
    csOwnerDrawVariable,  ///< as csOwnerDrawFixed
};

/// Bits of TOwnerDrawState: how an item is to be drawn.
enum TOwnerDrawFlag : std::uint8_t {
    odSelected = 1,       ///< the item is selected
    odGrayed = 2,         ///< the control is disabled (always with odDisabled)
    odDisabled = 4,       ///< the control is disabled
    odChecked = 8,        ///< not set by the control; for derived classes
    odFocused = 16,       ///< the item has the focus
    odComboBoxEdit = 32,  ///< the closed control's selection field, not a list item
};
using TOwnerDrawState = std::uint8_t;  ///< TOwnerDrawFlag bits

class TCustomComboBox;

/// The strings of a combo box's list.
class VELMO_EXPORT TComboBoxStrings {
public:
    /// The list of `combo`; a combo box makes its own (see TCustomComboBox::Items).
    explicit TComboBoxStrings(TCustomComboBox& combo) : combo_(combo) {}
    TComboBoxStrings(const TComboBoxStrings&) = delete;
    TComboBoxStrings& operator=(const TComboBoxStrings&) = delete;

    /// Appends `s` (or inserts it in order when the combo box is sorted) and
    /// returns its index; the selection stays. Raises EOutOfResources
    /// "Unable to insert a line" when the list is full (32767 strings). Once the widget is
    /// gone the list, the selection and the text live on in the control.
    int Add(const std::string& s);
    /// Removes every string; nothing is selected afterwards.
    void Clear();
    /// The number of strings.
    int Count() const;
    /// The string at `index`; raises EInvalidOperation "List index out of bounds" outside the list.
    std::string Strings(int index) const;
    /// What assistive technology reads for the item at `index` in place of
    /// its string; empty reads the string. Raises as Strings does.
    void SetAccessibleText(int index, const std::string& text);

private:
    TCustomComboBox& combo_;
};

/// The base of combo boxes: a QComboBox with the class layer's item list,
/// styles, owner drawing and notifications. The widget is the control's; the
/// strings, the selection and the text outlive it.
class VELMO_EXPORT TCustomComboBox : public TWinControl {
    VELMO_DECLARE_CLASS()
public:
    /// Bounds 145 x 25, Color clWindow, TabStop True, style csDropDown,
    /// DropDownCount 8, item height 16, unsorted, empty.
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    /// How the control looks and whether DrawItem draws its items.
    TComboBoxStyle Style() const { return style_; }
    /// Sets Style; the edit field comes and goes with it.
    void SetStyle(TComboBoxStyle style);
    /// The strings of the list.
    TComboBoxStrings& Items() { return items_; }
    /// The strings of the list.
    const TComboBoxStrings& Items() const { return items_; }
    /// The selected index, or -1. Writing selects that item, or none for an
    /// index outside the list, and notifies nobody.
    int ItemIndex() const;
    /// Sets ItemIndex.
    void SetItemIndex(int index);
    /// The field's text: the selected item's string in the list styles.
    std::string Text() const;
    /// Edit styles: sets the field's text; list styles: selects the item with
    /// that string (case-insensitive), or none. Notifies nobody.
    void SetText(const std::string& text);
    /// True: strings are kept in case-insensitive order (default False).
    bool Sorted() const { return sorted_; }
    /// Sets Sorted; True sorts the strings now, keeping the selected one selected.
    void SetSorted(bool value);
    /// Most items the open list shows at once (default 8).
    Integer DropDownCount() const { return dropDownCount_; }
    /// Sets DropDownCount; the open list shows at least one item whatever it is.
    void SetDropDownCount(Integer value);
    /// Height of every item and of the selection field in the owner-draw styles (default 16).
    int ItemHeight() const { return itemHeight_; }
    /// Sets ItemHeight; values below 1 are ignored.
    void SetItemHeight(int value);

    /// The canvas DrawItem draws on; prepared before each call (see PaintItem).
    TCanvas& Canvas();
    /// Draws one item of an owner-draw style into Canvas at `Rect`, in the
    /// coordinates of the surface it is shown on. The base fills `Rect` and
    /// writes the item's string two pixels in from its left edge.
    virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);

    /// Draws an item as the window system asks for it and returns the pixels
    /// of `rect` at the widget's device pixel ratio: the surface starts as the
    /// control's background (Color), the canvas gets the control's font and a
    /// solid brush of Color (clHighlight and clHighlightText for a selected
    /// item), DrawItem runs for an index of 0 and above while -1 fills `rect`,
    /// and a focused item gets a focus rectangle afterwards. The pen is not
    /// touched.
    QImage PaintItem(int index, const TRect& rect, TOwnerDrawState state);
    /// Where the closed control shows its selection field, in its client coordinates.
    TRect FieldRect() const;

    // A user's choice, once the text shows the chosen item, runs Click
    // (firing OnClick) and then Change.

    /// Runs after Click for a user's choice; fires OnChange.
    virtual void Change();
    /// Runs before the list opens; fires OnDropDown.
    virtual void DropDown();

    /// Fires after a user's choice, and when the user edits the text of an edit style.
    TNotifyEvent OnChange;
    /// Fires before the list opens.
    TNotifyEvent OnDropDown;

    static TPropInfo PropDropDownCount();  ///< DropDownCount, default 8.
    static TPropInfo PropOnChange();       ///< OnChange.
    static TPropInfo PropOnDropDown();     ///< OnDropDown.

protected:
    /// As above but in `style` from the start, for a class that always sets
    /// its own: the edit field of csDropDown is then never made for nothing.
    TCustomComboBox(TComponent* owner, TComboBoxStyle style);
    /// The palette whose colours the system colours show while the control
    /// paints its field and items (see TSystemColorScope); null (default):
    /// the application's.
    virtual const QPalette* SystemColorPalette() const { return nullptr; }

private:
    friend class TComboBoxStrings;
    class ComboWidget;
    class ItemCanvas;
    class ItemDelegate;
    // PaintItem for a device of `ratio` device pixels per logical pixel.
    QImage PaintItemAt(int index, const TRect& rect, TOwnerDrawState state, double ratio);
    bool OwnerDraw() const { return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable; }
    // Null once the widget is gone.
    ComboWidget* Combo() const;
    void ApplyStyle();
    // The widget is being destroyed by its Qt parent: keep what it held.
    void WidgetGone(const ComboWidget& widget);
    bool Editable() const { return style_ == csDropDown || style_ == csSimple; }

    // The list without a widget: the strings with their accessible texts,
    // the selected index and the edit field's text.
    struct KeptItem {
        std::string text;
        std::string accessibleText;
    };
    std::vector<KeptItem> kept_;
    int keptIndex_ = -1;
    std::string keptText_;

    TComboBoxStrings items_;
    std::unique_ptr<ItemCanvas> canvas_;
    TComboBoxStyle style_ = csDropDown;
    bool sorted_ = false;
    Integer dropDownCount_ = 8;
    int itemHeight_ = 16;
};

}  // namespace velmo
