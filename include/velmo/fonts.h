// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Fonts, the faces that stand in for those of the original window system,
/// and the common base of fonts, pens and brushes.

#include <velmo/classes.h>
#include <velmo/colors.h>

#include <QFont>
#include <cstdint>
#include <optional>
#include <string>

namespace velmo {

/// A pen, brush or font: a persistent object that reports its changes.
class VELMO_EXPORT TGraphicsObject : public TPersistent {
public:
    /// Fires after each change of an attribute, with the object as sender.
    TNotifyEvent OnChange;

protected:
    /// Fires OnChange.
    void Changed() { OnChange(this); }
    /// Stores `value` in `field` and fires OnChange, unless they are equal.
    template <class T>
    void Store(T& field, T value) {
        if (field == value) return;
        field = value;
        Changed();
    }
};

/// A style of a font; TFontStyles holds them as bits.
enum TFontStyle : std::uint8_t {
    fsBold,       ///< bold
    fsItalic,     ///< italic
    fsUnderline,  ///< underlined
    fsStrikeOut   ///< struck out
};
/// A set of TFontStyle members, each as bit (1 << style).
using TFontStyles = std::uint8_t;
/// The bit of `s` in TFontStyles.
inline constexpr TFontStyles StyleBit(TFontStyle s) {
    return TFontStyles(1u << s);
}

/// A font: face name, height, styles and colour. Every change fires OnChange.
class VELMO_EXPORT TFont : public TGraphicsObject {
    VELMO_DECLARE_CLASS()
public:
    /// "MS Sans Serif" (drawn with a free face of the same metrics), height -11,
    /// no style, clWindowText.
    TFont();
    /// Copies another TFont; other sources as TPersistent::Assign does.
    void Assign(const TPersistent* source) override;

    /// The face name (default "MS Sans Serif"); see SubstituteFamily.
    const std::string& Name() const { return name_; }
    /// Takes any name; one without a face falls back to Qt's choice.
    void SetName(const std::string& name);
    /// Negative: character height without internal leading; positive: cell
    /// height; 0: 13 pixels. Default -11.
    int Height() const { return height_; }
    /// Limited to -32768..32767, as layouts store 16 bits.
    void SetHeight(int height);
    /// The styles (default none).
    TFontStyles Style() const { return style_; }
    /// Sets the styles.
    void SetStyle(TFontStyles style);
    /// The text colour (default clWindowText).
    TColor Color() const { return color_; }
    /// Sets the text colour.
    void SetColor(TColor color);

    /// True when face name, height, styles and colour are equal.
    bool operator==(const TFont& other) const;
    /// The Qt font for the current attributes, built on first use after a change.
    const QFont& Handle() const;

private:
    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    mutable std::optional<QFont> handle_;
};

/// The face that stands in for a family name of the original window system.
VELMO_EXPORT QString SubstituteFamily(const std::string& name);

}  // namespace velmo
