// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The colour selector TColSel.

#include <velmo/combobox.h>

#include <array>
#include <string>

namespace velmo {

/// The entries of a selector's list: item 0 (user defined) and the 37 named colours.
inline constexpr int kColorEntryCount = 38;

/// Entry 0 is the first UserColor of every selector; 1 to 37 the named colours.
extern VELMO_EXPORT const std::array<TColor, kColorEntryCount> ColorTable;

/// Colour and display text of entry `index` (0 to 37) of a selector's list,
/// entry 0 being "user defined" in `userColor`; both outputs stay as they are
/// for any other index. TColSel::GetColorEntry reads its entries here, and so
/// can a list of the same entries elsewhere.
VELMO_EXPORT void ColorListEntry(Integer index, TColor userColor, TColor& color, std::string& name);
/// The entry a selector selects for `color`: the first of entries 1 to 37 with
/// the same current RGB value, else 0 (the colour becomes the user-defined one).
VELMO_EXPORT Integer ColorListIndex(TColor color);

/// A drop-down list of 38 colours, each shown as a bar in the colour and its
/// name. Item 0 is the selector's own user-defined colour, items 1 to 37 are
/// the named colours of the class layer in their order (ColorNames).
///
/// To assistive technology each item reads as its name, item 0 with its
/// colour as hex RGB (`user defined #DDAA98`); the selector is named by its
/// Hint, else by its Name as words ("Col Sel 1"), unless code names it with
/// SetAccessibleName.
///
/// Its owner deletes it; the selector owns nothing but its list.
class VELMO_EXPORT TColSel : public TCustomComboBox {
    VELMO_DECLARE_CLASS()
public:
    /// An owner-drawn, unsorted drop-down list, empty until Loaded; placed in
    /// `owner` when that is a windowed control.
    explicit TColSel(TComponent* owner);

    /// Fills the list and selects the last entry matching SelColor. The
    /// layout reader calls it; a selector created in code calls it once.
    void Loaded() override;

    /// Colour and display text of entry `AIndex` (0 to 37); both outputs stay
    /// as they are for any other index.
    void GetColorEntry(Integer AIndex, TColor& AColor, std::string& AName) const;

    /// The chosen colour as assigned or as the table holds it (default clBlack).
    TColor SelColor() const { return selColor_; }
    /// Selects the first of entries 1 to 37 with the same current RGB value;
    /// any other colour becomes UserColor and selects item 0. Never notifies.
    void SetSelColor(TColor value);
    /// Width of the colour bar in pixels (default 30); values below 1 are ignored.
    Integer ColorBarWidth() const { return colorBarWidth_; }
    /// Sets ColorBarWidth and redraws; values below 1 are ignored.
    void SetColorBarWidth(Integer value);
    /// The colour of item 0, "user defined"; changed only through SetSelColor.
    TColor UserColor() const { return userColor_; }

    /// A user's choice: SelColor takes the chosen entry's colour, then OnClick fires.
    void Click() override;
    /// Draws entry `Index` into `Rect`: a bar of ColorBarWidth pixels in its
    /// colour, outlined with the pen, then its name (mirrored where
    /// DrawsRightToLeft says so); any other index gets only the background.
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

protected:
    /// The Hint, else the Name as words, else "Colour selector".
    std::string DefaultAccessibleName() const override;
    /// True: DrawItem mirrors an item for a right-to-left language, the bar
    /// at the right end and the name right-aligned before it. False here.
    virtual bool DrawsRightToLeft() const { return false; }

private:
    void FillColorList();
    // What assistive technology reads for entry `index`.
    std::string AccessibleEntryText(Integer index) const;

    Integer colorBarWidth_ = 30;
    TColor selColor_ = clBlack;
    TColor userColor_;
};

}  // namespace velmo
