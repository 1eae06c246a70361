// SPDX-License-Identifier: MIT
#pragma once

// A second, deliberately plain implementation of the value text: the exact
// decimal expansion of the double from a small big-integer routine, then the
// notation rules applied one step at a time on digit strings. Slow and
// obviously right; the tests and the fuzzer compare FormatValueText with it.

#include <velmo/valuetext.h>

#include <string>

namespace cltest {

// Every decimal digit of |v| for a finite, non-zero v: |v| = 0.digits x 10^point,
// no leading or trailing zeros.
struct ExactDecimal {
    std::string digits;
    int point = 0;
};
ExactDecimal ExactDecimalOf(double v);

// |v| = 0.digits x 10^point as the value text rounds it: half away from zero,
// from the first 18 correctly rounded digits, to at most p significant digits
// and d decimals. No trailing zeros; digits empty for zero.
struct RoundedDecimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};
RoundedDecimal ReferenceDecimal(double v, int p, int d);

// The text of `value` in `type` with `precision` (0 to 15), the decimal
// separator given explicitly.
std::string ReferenceValueText(double value, velmo::TDisplay type, int precision,
                               const std::string& overflowIndicator, const std::string& separator);

}  // namespace cltest
