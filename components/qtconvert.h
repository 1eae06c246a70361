// SPDX-License-Identifier: MIT
#pragma once

// Between the components' types and Qt's, for the widgets over them.

#include <velmo/fonts.h>

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace velmo::qtconvert {

// The colour to store for a write of `wanted` over a colour that shows
// `shown`: its RGB value (alpha has no meaning here); nothing for an invalid
// colour or for the one shown already, so that a system colour keeps
// following the palette.
inline std::optional<TColor> NewColor(const QColor& wanted, const QColor& shown) {
    if (!wanted.isValid()) return std::nullopt;
    const QColor rgb = wanted.toRgb();
    if (rgb.red() == shown.red() && rgb.green() == shown.green() && rgb.blue() == shown.blue())
        return std::nullopt;
    return TColor(rgb.red() | rgb.green() << 8 | rgb.blue() << 16);
}

inline QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Qt's int as the components' 16-bit Integer: out-of-range input is limited.
inline Integer ToInteger(int value) {
    return Integer(std::clamp(value, int(INT16_MIN), int(INT16_MAX)));
}

// An enumeration value as the component's 8-bit type; nothing for a value
// that type cannot hold (it has no name either way).
template <class E>
std::optional<E> ToEnum(int value) {
    if (value < 0 || value > UINT8_MAX) return std::nullopt;
    return static_cast<E>(value);
}

// `base` with the face, pixel size and style of a Qt font; its colour stays.
inline void TakeQtFont(TFont& base, const QFont& font) {
    const QFontInfo info(font);
    TFont taken;
    taken.Assign(&base);
    taken.SetName(info.family().toStdString());
    // A negative height is the character height, as a Qt pixel size is.
    taken.SetHeight(-std::max(info.pixelSize(), 1));
    TFontStyles style = 0;
    if (font.bold()) style |= StyleBit(fsBold);
    if (font.italic()) style |= StyleBit(fsItalic);
    if (font.underline()) style |= StyleBit(fsUnderline);
    if (font.strikeOut()) style |= StyleBit(fsStrikeOut);
    taken.SetStyle(style);
    if (!(taken == base)) base.Assign(&taken);
}

}  // namespace velmo::qtconvert
