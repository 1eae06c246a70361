#pragma once

#include <velmo/export.h>

#include <cstdint>
#include <string>

namespace velmo {

// The notation in which a numeric label writes its value.
enum TDisplay : std::uint8_t { dtFloat, dtFixP, dtExp, dtHex, dtZeroInt, dtInt };

// `Value` written in `DisplayType` with `Precision` digits; `OverflowIndicator` when out of range.
VELMO_EXPORT std::string FormatValueText(double Value, TDisplay DisplayType, int Precision,
                            const std::string& OverflowIndicator);

}  // namespace velmo
