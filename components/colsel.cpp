// SPDX-License-Identifier: MIT
#include <velmo/colsel.h>

#include <cstdio>

namespace velmo {

namespace {

// Bar geometry inside an item: left margin, bands above and below, and the
// gap between bar and text.
constexpr int kBarMargin = 3;
constexpr int kBarBand = 2;
constexpr int kTextGap = 3;

// Fills entry 0 of ColorTable and, through the constructor, userColor_, until SetSelColor receives
// a colour that no named entry matches.
constexpr TColor kFirstUserColor = 0x0098AADD;
// Named entries start at 1 because 0 belongs to the user's colour, which lets ColorListIndex
// return 0 for a colour without a name.
constexpr Integer kFirstNamedEntry = 1;
constexpr Integer kLastNamedEntry = kColorEntryCount - 1;
const char* const kUserDefinedName = "user defined";
const char* const kUnnamedSelector = "Colour selector";
// Display texts are short strings.
constexpr std::size_t kNameMax = 255;

// Compares resolved colours, so a system colour equals a fixed one whenever both currently come to
// the same RGB value.
bool Matches(TColor a, TColor b) {
    return ColorToRGB(a) == ColorToRGB(b);
}

}  // namespace

// A position here is also the item index in the list and the index that drawing and clicking use,
// so reordering entries changes what an index means. ColorListEntry does not read entry 0; it
// answers with the user colour instead.
const std::array<TColor, kColorEntryCount> ColorTable = {{
    kFirstUserColor,
    clBlack,
    clMaroon,
    clGreen,
    clOlive,
    clNavy,
    clPurple,
    clTeal,
    clGray,
    clSilver,
    clRed,
    clLime,
    clYellow,
    clBlue,
    clFuchsia,
    clAqua,
    clWhite,
    clScrollBar,
    clBackground,
    clActiveCaption,
    clInactiveCaption,
    clMenu,
    clWindow,
    clWindowFrame,
    clMenuText,
    clWindowText,
    clCaptionText,
    clActiveBorder,
    clInactiveBorder,
    clAppWorkSpace,
    clHighlight,
    clHighlightText,
    clBtnFace,
    clBtnShadow,
    clGrayText,
    clBtnText,
    clInactiveCaptionText,
    clBtnHighlight,
}};

// The description is built on the first call and shared from then on. WithDefault gives Color and
// TabStop this class's own defaults, the values at which WriteLayout leaves a property out.
const TClassInfo& TColSel::StaticClass() {
    static const TClassInfo info(
        "TColSel", &TCustomComboBox::StaticClass(), &Construct<TColSel>,
        {
            props::WithDefault(TControl::PropColor(), clWindow),
            props::Integer("ColorBarWidth", &TColSel::ColorBarWidth, &TColSel::SetColorBarWidth),
            TCustomComboBox::PropDropDownCount(),
            TControl::PropEnabled(),
            TControl::PropFont(),
            TControl::PropParentColor(),
            TControl::PropParentFont(),
            TControl::PropParentShowHint(),
            props::Color("SelColor", &TColSel::SelColor, &TColSel::SetSelColor),
            TControl::PropShowHint(),
            TWinControl::PropTabOrder(),
            props::WithDefault(TWinControl::PropTabStop(), 1),
            TControl::PropVisible(),
            TCustomComboBox::PropOnChange(),
            TControl::PropOnClick(),
            TControl::PropOnDblClick(),
            TCustomComboBox::PropOnDropDown(),
            TWinControl::PropOnEnter(),
            TWinControl::PropOnExit(),
        });
    return info;
}

// An owner that is a window control also becomes the parent. The entries are not added here but in
// Loaded.
TColSel::TColSel(TComponent* owner)
    : TCustomComboBox(owner, csOwnerDrawFixed), userColor_(ColorTable[0]) {
    if (owner != nullptr && owner->Is<TWinControl>()) SetParent(static_cast<TWinControl*>(owner));
    // Sorting would move the items away from their ColorTable positions.
    SetSorted(false);  // the style, csOwnerDrawFixed, is the base's from the start
    AccessibleNameChanged();
}

std::string TColSel::DefaultAccessibleName() const {
    if (!Hint().empty()) return Hint();
    if (!Name().empty()) return NameAsWords();
    return kUnnamedSelector;
}

std::string TColSel::AccessibleEntryText(Integer index) const {
    TColor color = clBlack;
    std::string name;
    GetColorEntry(index, color, name);
    // A named entry is told by its name alone. The user entry has the same name for any colour, so
    // its value is added: red is the low byte, and 0x0098AADD reads as user defined #DDAA98.
    if (index != 0) return name;
    const TColor rgb = ColorToRGB(color);
    char hex[8];
    const auto bits = static_cast<std::uint32_t>(rgb);
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", bits & 0xFFu, (bits >> 8) & 0xFFu,
                  (bits >> 16) & 0xFFu);
    return name + " " + hex;
}

// For an index outside the list both outputs keep what they held, so callers set them beforehand.
// Index 0 yields the colour passed in as userColor; the others come from the table with the
// leading cl cut off, clBlack becoming Black.
void ColorListEntry(Integer index, TColor userColor, TColor& color, std::string& name) {
    if (index >= kFirstNamedEntry && index <= kLastNamedEntry) {
        color = ColorTable[static_cast<std::size_t>(index)];
        name = ColorToString(color);
        if (name.starts_with("cl")) name.erase(0, 2);
    } else if (index == 0) {
        color = userColor;
        name = kUserDefinedName;
    } else {
        return;
    }
    if (name.size() > kNameMax) name.resize(kNameMax);
}

// Returns the lowest named entry that matches, or 0 if none does. The user colour passed along is
// a dummy, as index 0 is not asked for.
Integer ColorListIndex(TColor color) {
    for (Integer i = kFirstNamedEntry; i <= kLastNamedEntry; ++i) {
        TColor entry = clBlack;
        std::string name;
        ColorListEntry(i, 0, entry, name);
        if (Matches(entry, color)) return i;
    }
    return 0;
}

void TColSel::GetColorEntry(Integer AIndex, TColor& AColor, std::string& AName) const {
    ColorListEntry(AIndex, userColor_, AColor, AName);
}

// The list is filled after the base has finished loading, and the selection then follows the
// selColor_ held at that point.
void TColSel::Loaded() {
    TCustomComboBox::Loaded();
    FillColorList();
}

void TColSel::FillColorList() {
    // Stays -1, no selection, when neither a named entry nor the user colour matches selColor_.
    int found = -1;
    Items().Clear();
    for (Integer i = 0; i < kColorEntryCount; ++i) {
        TColor color = clBlack;
        std::string name;
        GetColorEntry(i, color, name);
        Items().SetAccessibleText(Items().Add(name), AccessibleEntryText(i));
        // No break: the last matching entry is the one selected.
        if (Matches(color, selColor_)) found = i;
    }
    SetItemIndex(found);
}

// A colour with a named entry selects that entry and leaves userColor_ alone; any other becomes
// the user colour at entry 0.
void TColSel::SetSelColor(TColor value) {
    selColor_ = value;
    if (const Integer i = ColorListIndex(value); i != 0) {
        SetItemIndex(i);
        return;
    }
    SetItemIndex(0);
    userColor_ = value;
    // Before Loaded the list is empty and there is no item to label; FillColorList does it later.
    // userColor_ has to be set first, because the text is built from it. The repaint is needed
    // because entry 0 may have been selected already, with only its colour changing.
    if (Items().Count() > 0) Items().SetAccessibleText(0, AccessibleEntryText(0));
    Refresh();
}

// A width of zero or less is ignored and the old one stays.
void TColSel::SetColorBarWidth(Integer value) {
    if (value <= 0 || value == colorBarWidth_) return;
    colorBarWidth_ = value;
    Refresh();
}

// The new colour is stored before the base Click runs, so whatever that sets off already reads it
// from SelColor. With no item selected the colour stays as it was.
void TColSel::Click() {
    int index = ItemIndex();
    if (index >= 0) {
        std::string name;
        GetColorEntry(static_cast<Integer>(index), selColor_, name);
    }
    TCustomComboBox::Click();
}

void TColSel::DrawItem(int Index, const TRect& Rect, TOwnerDrawState) {
    TCanvas& c = Canvas();
    if (Index < 0 || Index > kLastNamedEntry) {
        // Not an entry of the list: nothing to show but the background.
        c.FillRect(Rect);
        return;
    }
    TColor color = clBlack;
    std::string name;
    GetColorEntry(static_cast<Integer>(Index), color, name);

    TRect r = Rect;
    const int w = colorBarWidth_;
    const bool mirrored = DrawsRightToLeft();
    c.Brush().SetStyle(bsSolid);
    TColor saved = c.Brush().Color();
    c.Brush().SetColor(color);
    // In a row from 0 to 100 with a bar 20 wide, the bar spans 3 to 23 and the text starts at 26.
    // Mirrored, the bar spans 77 to 97 and the text ends at 74.
    const int barLeft = mirrored ? r.Right - kBarMargin - w : r.Left + kBarMargin;
    c.Rectangle(barLeft, r.Top + kBarBand, barLeft + w, r.Bottom - kBarBand);
    // Put back before the text is drawn, so that the entry's colour does not stay in the brush.
    c.Brush().SetColor(saved);

    const int h = c.TextHeight(name);
    // Centres the text in the row: a height of 12 in a row of 16 starts 2 below the top.
    const int y = r.Top + (r.Bottom - r.Top - h) / 2;
    if (mirrored) {
        r.Right -= kBarMargin + w;
        c.TextRect(r, r.Right - kTextGap - c.TextWidth(name), y, name);
    } else {
        r.Left += kBarMargin + w;
        c.TextRect(r, r.Left + kTextGap, y, name);
    }
}

}  // namespace velmo
