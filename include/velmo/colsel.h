#pragma once

#include <velmo/export.h>

// TColSel: a drop-down list of 38 colours, each shown as a bar in the colour
// and its name. Item 0 is the selector's own user-defined colour, items 1 to
// 37 are the named colours of the class layer in their order.
//
// To assistive technology each item reads as its name, item 0 with its
// colour as hex RGB ("user defined #DDAA98"); the selector is named by its
// Hint, else by its Name as words ("Col Sel 1"), unless code names it with
// SetAccessibleName.

#include <array>
#include <string>

#include <velmo/combobox.h>

namespace velmo {

inline constexpr int kColorEntryCount = 38;

// Entry 0 is the first UserColor of every selector; 1 to 37 the named colours.
extern VELMO_EXPORT const std::array<TColor, kColorEntryCount> ColorTable;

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
    void SetColorBarWidth(Integer value);
    /// The colour of item 0, "user defined"; changed only through SetSelColor.
    TColor UserColor() const { return userColor_; }

    /// A user's choice: SelColor takes the chosen entry's colour, then OnClick fires.
    void Click() override;
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

protected:
    /// The Hint, else the Name as words, else "Colour selector".
    std::string DefaultAccessibleName() const override;

private:
    void FillColorList();
    // What assistive technology reads for entry `index`.
    std::string AccessibleEntryText(Integer index) const;

    Integer colorBarWidth_ = 30;
    TColor selColor_ = clBlack;
    TColor userColor_;
};

}  // namespace velmo
