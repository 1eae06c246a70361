// SPDX-License-Identifier: MIT
#include <velmo/colors.h>
#include <velmo/sysutils.h>

#include <QGuiApplication>
#include <QPalette>
#include <cstdio>

namespace velmo {

// Converts colours between names, integers and Qt's QColor, and resolves system colours, which are
// the negative values, to plain RGB. ColorToRGB does the resolving: it turns a negative value into
// an index and asks the installed source, or without one the palette of the innermost scope, or
// else the application's palette. The source and the scope's palette are shared by all callers, so
// setting either changes what later conversions return.
const std::array<TColorName, 37> ColorNames = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
}};

namespace {

// Created on first use, so it can be set during static initialisation. It starts empty, which
// ColorToRGB takes as a sign to use a palette.
TSystemColorSource& Source() {
    static TSystemColorSource source;
    return source;
}

// The palette of the innermost TSystemColorScope, if any.
const QPalette* scopePalette = nullptr;

struct PaletteRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

}  // namespace

std::string ColorToString(TColor color) {
    for (const TColorName& entry : ColorNames)
        if (entry.value == color) return entry.name;
    // A dollar sign, eight digits and the terminator need 10 bytes. The unsigned cast prints a
    // negative value as its bit pattern, so an unnamed -256 becomes $FFFFFF00.
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%.8X", static_cast<std::uint32_t>(color));
    return buf;
}

std::optional<TColor> StringToColor(std::string_view text) {
    for (const TColorName& entry : ColorNames)
        if (SameText(entry.name, text)) return entry.value;
    // Names are tried first, and other text must parse as an integer. Failure is reported as
    // nullopt, since every TColor, black included, could be a real result.
    std::optional<std::int64_t> value = ParseInteger(text, 32);
    if (!value) return std::nullopt;
    return static_cast<TColor>(*value);
}

// The palette role behind each system colour index (0..20):
//   ScrollBar Button, Background Dark, ActiveCaption Highlight,
//   InactiveCaption Inactive/Highlight, Menu Window, Window Base,
//   WindowFrame Shadow, MenuText WindowText, WindowText Text,
//   CaptionText HighlightedText, ActiveBorder Window, InactiveBorder Window,
//   AppWorkSpace Mid, Highlight Highlight, HighlightText HighlightedText,
//   BtnFace Button, BtnShadow Dark, GrayText Disabled/Text, BtnText ButtonText,
//   InactiveCaptionText Inactive/HighlightedText, BtnHighlight Light.
TColor PaletteSystemColor(int index) {
    // Before the application object exists there is no application palette to ask, so a default
    // one stands in.
    QPalette palette = qGuiApp != nullptr ? QGuiApplication::palette() : QPalette();
    palette.setCurrentColorGroup(QPalette::Active);
    return PaletteSystemColor(palette, index);
}

TColor PaletteSystemColor(const QPalette& palette, int index) {
    // The order is the index order: entry i answers for colour value -(i + 1), so a new row can
    // only go where its index puts it.
    static constexpr std::array<PaletteRole, kSystemColorCount> kRoles = {{
        {QPalette::Active, QPalette::Button},
        {QPalette::Active, QPalette::Dark},
        {QPalette::Active, QPalette::Highlight},
        {QPalette::Inactive, QPalette::Highlight},
        {QPalette::Active, QPalette::Window},
        {QPalette::Active, QPalette::Base},
        {QPalette::Active, QPalette::Shadow},
        {QPalette::Active, QPalette::WindowText},
        {QPalette::Active, QPalette::Text},
        {QPalette::Active, QPalette::HighlightedText},
        {QPalette::Active, QPalette::Window},
        {QPalette::Active, QPalette::Window},
        {QPalette::Active, QPalette::Mid},
        {QPalette::Active, QPalette::Highlight},
        {QPalette::Active, QPalette::HighlightedText},
        {QPalette::Active, QPalette::Button},
        {QPalette::Active, QPalette::Dark},
        {QPalette::Disabled, QPalette::Text},
        {QPalette::Active, QPalette::ButtonText},
        {QPalette::Inactive, QPalette::HighlightedText},
        {QPalette::Active, QPalette::Light},
    }};
    if (index < 0 || index >= kSystemColorCount) return clBlack;
    const PaletteRole& r = kRoles[static_cast<std::size_t>(index)];
    // Active here means whichever group the palette is currently set to, so a palette set to
    // Disabled gives its disabled Button colour for index 15. The Inactive and Disabled rows keep
    // their own group regardless.
    const QPalette::ColorGroup group =
        r.group == QPalette::Active ? palette.currentColorGroup() : r.group;
    return FromQColor(palette.color(group, r.role));
}

// Only the address is kept, so the palette must outlive the scope. Scopes nest like a stack: each
// remembers the one before and puts it back, which works only if they end in reverse order.
TSystemColorScope::TSystemColorScope(const QPalette& palette) : outer_(scopePalette) {
    scopePalette = &palette;
}

TSystemColorScope::~TSystemColorScope() {
    scopePalette = outer_;
}

// Passing an empty source brings the palette lookup back.
void SetSystemColorSource(TSystemColorSource source) {
    Source() = std::move(source);
}

void SetSystemColorTable(const std::array<TColor, kSystemColorCount>& table) {
    // The table is captured by value, so the caller's array need not live on. The index goes
    // unchecked because ColorToRGB has already limited it to the table's range.
    Source() = [table](int index) { return table[static_cast<std::size_t>(index)]; };
}

TColor ColorToRGB(TColor color) {
    if (color >= 0) return color;
    // Compared before negating: -INT32_MIN does not exist.
    if (color < -kSystemColorCount) return clBlack;
    // Maps -1 to 0 and -18 to 17, the GrayText row.
    int index = -color - 1;
    // An installed source wins even inside a TSystemColorScope.
    if (Source()) return Source()(index);
    return scopePalette != nullptr ? PaletteSystemColor(*scopePalette, index)
                                   : PaletteSystemColor(index);
}

QColor ToQColor(TColor color) {
    auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
    // Red sits in the lowest byte and blue in the third; the top byte is ignored.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor FromQColor(const QColor& c) {
    // Red 0x12, green 0x34 and blue 0x56 give 0x563412. Alpha is dropped, and the result is never
    // negative, so it cannot be mistaken for a system colour.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

}  // namespace velmo
