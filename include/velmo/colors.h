// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Colours: RGB values, the named colours and the system colours, which
/// follow the application's Qt palette.

#include <QColor>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QPalette;

namespace velmo {

/// $00BBGGRR for an RGB colour; -1..-21 name the system colours.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;    ///< black
inline constexpr TColor clMaroon = 0x000080;   ///< dark red
inline constexpr TColor clGreen = 0x008000;    ///< dark green
inline constexpr TColor clOlive = 0x008080;    ///< dark yellow
inline constexpr TColor clNavy = 0x800000;     ///< dark blue
inline constexpr TColor clPurple = 0x800080;   ///< purple
inline constexpr TColor clTeal = 0x808000;     ///< dark cyan
inline constexpr TColor clGray = 0x808080;     ///< dark gray
inline constexpr TColor clSilver = 0xC0C0C0;   ///< light gray
inline constexpr TColor clRed = 0x0000FF;      ///< red
inline constexpr TColor clLime = 0x00FF00;     ///< green
inline constexpr TColor clYellow = 0x00FFFF;   ///< yellow
inline constexpr TColor clBlue = 0xFF0000;     ///< blue
inline constexpr TColor clFuchsia = 0xFF00FF;  ///< magenta
inline constexpr TColor clAqua = 0xFFFF00;     ///< cyan
inline constexpr TColor clWhite = 0xFFFFFF;    ///< white

// System colours, named after what they colour. Each follows the colour role
// of the application's Qt palette given here (see PaletteSystemColor).
inline constexpr TColor clScrollBar = -1;             ///< palette Button
inline constexpr TColor clBackground = -2;            ///< palette Dark
inline constexpr TColor clActiveCaption = -3;         ///< palette Highlight
inline constexpr TColor clInactiveCaption = -4;       ///< palette inactive Highlight
inline constexpr TColor clMenu = -5;                  ///< palette Window
inline constexpr TColor clWindow = -6;                ///< palette Base
inline constexpr TColor clWindowFrame = -7;           ///< palette Shadow
inline constexpr TColor clMenuText = -8;              ///< palette WindowText
inline constexpr TColor clWindowText = -9;            ///< palette Text
inline constexpr TColor clCaptionText = -10;          ///< palette HighlightedText
inline constexpr TColor clActiveBorder = -11;         ///< palette Window
inline constexpr TColor clInactiveBorder = -12;       ///< palette Window
inline constexpr TColor clAppWorkSpace = -13;         ///< palette Mid
inline constexpr TColor clHighlight = -14;            ///< palette Highlight
inline constexpr TColor clHighlightText = -15;        ///< palette HighlightedText
inline constexpr TColor clBtnFace = -16;              ///< palette Button
inline constexpr TColor clBtnShadow = -17;            ///< palette Dark
inline constexpr TColor clGrayText = -18;             ///< palette disabled Text
inline constexpr TColor clBtnText = -19;              ///< palette ButtonText
inline constexpr TColor clInactiveCaptionText = -20;  ///< palette inactive HighlightedText
inline constexpr TColor clBtnHighlight = -21;         ///< palette Light

/// The number of system colours, clScrollBar (-1) down to clBtnHighlight (-21).
inline constexpr int kSystemColorCount = 21;

/// A named colour and its identifier.
struct VELMO_EXPORT TColorName {
    TColor value;      ///< The colour.
    const char* name;  ///< Its identifier, as layouts write it ("clRed").
};
/// The 37 named colours: 16 standard, then the 21 system colours.
extern VELMO_EXPORT const std::array<TColorName, 37> ColorNames;

/// The identifier of the first named colour equal to `color`, else "$00BBGGRR".
VELMO_EXPORT std::string ColorToString(TColor color);
/// Parses an identifier ("clRed") or a number as ParseInteger reads a 32-bit
/// one ("$0000FF", "255"); nullopt if neither.
VELMO_EXPORT std::optional<TColor> StringToColor(std::string_view text);
/// A system colour's current RGB value; other negative values give clBlack; an
/// RGB colour is returned unchanged.
VELMO_EXPORT TColor ColorToRGB(TColor color);
/// The colour as a Qt colour, a system colour resolved as ColorToRGB does.
VELMO_EXPORT QColor ToQColor(TColor color);
/// The RGB value of a Qt colour; its alpha is dropped.
VELMO_EXPORT TColor FromQColor(const QColor& color);

/// Where system colours come from. The default reads the application's
/// current Qt palette; tests install a fixed table.
using TSystemColorSource = std::function<TColor(int index)>;
/// Installs `source` for the system colours; an empty one goes back to the palette.
VELMO_EXPORT void SetSystemColorSource(TSystemColorSource source);
/// Installs a fixed table of the system colours, clScrollBar first.
VELMO_EXPORT void SetSystemColorTable(const std::array<TColor, kSystemColorCount>& table);
/// The system colour of `index` (0 for clScrollBar to 20 for clBtnHighlight)
/// read from the application's current Qt palette; clBlack outside that range.
VELMO_EXPORT TColor PaletteSystemColor(int index);
/// The same read from `palette`, where the roles of the active colour group
/// are taken from its current group (a disabled widget's palette gives its
/// Disabled colours); the inactive and disabled roles stay as named.
VELMO_EXPORT TColor PaletteSystemColor(const QPalette& palette, int index);

/// While it lives, the system colours are those of a palette of its own
/// (read as PaletteSystemColor(palette, index) does), not the application's;
/// an installed source (SetSystemColorSource) still comes first. For a face
/// that draws controls in its own widget's colours: open one around the
/// drawing. Scopes nest; the innermost holds. GUI thread only.
class VELMO_EXPORT TSystemColorScope {
public:
    /// `palette` must outlive the scope.
    explicit TSystemColorScope(const QPalette& palette);
    /// A temporary palette would be gone before the scope.
    explicit TSystemColorScope(QPalette&&) = delete;
    /// The palette of the scope around this one holds again.
    ~TSystemColorScope();
    TSystemColorScope(const TSystemColorScope&) = delete;
    TSystemColorScope& operator=(const TSystemColorScope&) = delete;

private:
    const QPalette* outer_;
};

}  // namespace velmo
