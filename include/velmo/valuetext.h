// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// The value text of a numeric readout.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

/// The notation in which a numeric label writes its value.
enum TDisplay : std::uint8_t {
    dtFloat,    ///< general: Precision significant digits (at least 2), in exponent form if need be
    dtFixP,     ///< fixed point with Precision decimals
    dtExp,      ///< exponent form, d.ddE+ddd, with Precision significant digits (at least 2)
    dtHex,      ///< the rounded value's last Precision hexadecimal digits (at most 8)
    dtZeroInt,  ///< the rounded value with at least Precision digits, zero-padded
    dtInt       ///< the rounded value
};

/// `Value` written in `DisplayType` with `Precision` digits (limited to 0..15),
/// the decimal separator being DecimalSeparator(). NaN gives "NAN" and an
/// infinity "INF"; dtHex and dtZeroInt give `OverflowIndicator` for a value
/// beyond the 32-bit integers; a `DisplayType` without a name gives "".
VELMO_EXPORT std::string FormatValueText(double Value, TDisplay DisplayType, int Precision,
                                         const std::string& OverflowIndicator);

/// Where FormatValueText writes a text without the heap. Reuse one for many
/// calls: each call overwrites what the last one wrote.
struct VELMO_EXPORT TValueTextBuffer {
    /// The text, not terminated: any number text with a decimal separator of
    /// up to 4 bytes.
    char text[64];
    /// The text with a longer decimal separator; only this one takes the heap.
    std::string longText;
};

/// The same text as FormatValueText, in `buffer`, or `OverflowIndicator`
/// itself ("NAN" and "INF" are static). Valid while both are, until the next
/// call with `buffer`.
VELMO_EXPORT std::string_view FormatValueText(TValueTextBuffer& buffer, double Value,
                                              TDisplay DisplayType, int Precision,
                                              std::string_view OverflowIndicator);
/// The same with `DecimalSeparator` (any UTF-8 text) in place of
/// DecimalSeparator(): for a face that writes the separator of a locale of
/// its own.
VELMO_EXPORT std::string_view FormatValueText(TValueTextBuffer& buffer, double Value,
                                              TDisplay DisplayType, int Precision,
                                              std::string_view OverflowIndicator,
                                              std::string_view DecimalSeparator);

}  // namespace velmo
