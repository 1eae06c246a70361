#pragma once

#include <velmo/export.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

// The notation in which a numeric label writes its value.
enum TDisplay : std::uint8_t { dtFloat, dtFixP, dtExp, dtHex, dtZeroInt, dtInt };

// `Value` written in `DisplayType` with `Precision` digits; `OverflowIndicator` when out of range.
VELMO_EXPORT std::string FormatValueText(double Value, TDisplay DisplayType, int Precision,
                            const std::string& OverflowIndicator);

// Where FormatValueText writes a text without the heap.
struct TValueTextBuffer {
    char text[64];
    std::string longText;  // only with a decimal separator of more than 4 bytes
};

// The same text as FormatValueText, in `buffer`, or `OverflowIndicator` itself;
// valid while both are.
std::string_view FormatValueText(TValueTextBuffer& buffer, double Value, TDisplay DisplayType,
                                 int Precision, std::string_view OverflowIndicator);

}  // namespace velmo
