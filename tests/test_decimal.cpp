// SPDX-License-Identifier: MIT
// ToDecimal, the digits that the value text lays out, on its own: against
// rows worked out by hand and against the plain reference in tests/support.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "decimal.h"
#include "testvalues.h"
#include "valuetext_reference.h"

namespace {

using velmo::DecimalForm;
using velmo::ToDecimal;

constexpr int kNoDecimalLimit = 9999;

std::string DigitsOf(const DecimalForm& f) {
    return std::string(f.digits, static_cast<std::size_t>(f.count));
}

std::string Describe(double v, int digits, int decimals) {
    char text[96];
    std::snprintf(text, sizeof text, "%a (%.17g), %d digits, %d decimals", v, v, digits, decimals);
    return text;
}

TEST(Decimal, RoundsHalfAwayFromZeroOnTheFirstEighteenDigits) {
    const struct {
        double value;
        int digits;
        int decimals;
        bool strip;
        const char* kept;
        int point;
    } rows[] = {
        {0.0, 15, kNoDecimalLimit, true, "", 0},
        {-0.0, 15, kNoDecimalLimit, true, "", 0},
        {1555.25, 5, kNoDecimalLimit, true, "15553", 4},  // an exact tie goes away from zero
        {-1555.25, 5, kNoDecimalLimit, true, "15553", 4},
        {0.125, 2, kNoDecimalLimit, true, "13", 0},
        // 9.99499999999999957...: below the tie in its 18 digits.
        {9.995, 3, kNoDecimalLimit, true, "999", 1},
        // 1.05849999999999999964... has the 18 digits 1.05850000000000000, a tie.
        {1.0585, 4, kNoDecimalLimit, true, "1059", 1},
        {99.96, 3, kNoDecimalLimit, true, "1", 3},  // the carry makes 100
        {0.0004, 15, 3, true, "", 0},               // below half the last decimal
        {0.0005, 15, 3, true, "1", -2},             // half of it rounds up to 0.001
        {1234.5678, 18, 2, true, "123457", 4},      // the decimals limit first
        {1.5, 4, kNoDecimalLimit, false, "1500", 1},
        {100.0, 18, 0, false, "100", 3},
        {DBL_MAX, 18, kNoDecimalLimit, true, "179769313486231571", 309},
        {std::numeric_limits<double>::denorm_min(), 18, kNoDecimalLimit, true, "494065645841246544",
         -323},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(Describe(r.value, r.digits, r.decimals));
        const DecimalForm f = ToDecimal(r.value, r.digits, r.decimals, r.strip);
        EXPECT_EQ(DigitsOf(f), r.kept);
        if (f.count > 0) {
            EXPECT_EQ(f.point, r.point);
            EXPECT_EQ(f.negative, r.value < 0);
        }
    }
}

// Every limit of digits and decimals that the notations use, over the edges
// and seeded values of every exponent; unstripped, the same digits with the
// zeros the limits leave.
TEST(Decimal, AgreesWithThePlainReferenceAcrossTheRange) {
    std::vector<double> values;
    for (double v : cltest::BoundaryValues())
        if (std::isfinite(v)) values.push_back(v);
    cltest::RandomValues random(20240611);
    for (int i = 0; i < 5000; ++i) values.push_back(random.Next());

    long compared = 0;
    int failures = 0;
    for (double v : values) {
        for (int digits : {1, 2, 4, 9, 15, 17, 18}) {
            for (int decimals : {0, 3, 15, kNoDecimalLimit}) {
                const cltest::RoundedDecimal want = cltest::ReferenceDecimal(v, digits, decimals);
                const DecimalForm got = ToDecimal(v, digits, decimals);
                std::string padded = DigitsOf(ToDecimal(v, digits, decimals, false));
                while (!padded.empty() && padded.back() == '0') padded.pop_back();
                const bool same = DigitsOf(got) == want.digits && padded == want.digits &&
                                  (want.digits.empty() ||
                                   (got.point == want.point && got.negative == want.negative));
                ++compared;
                if (!same && ++failures <= 10)
                    ADD_FAILURE() << Describe(v, digits, decimals) << ": got " << DigitsOf(got)
                                  << " x 10^" << got.point << " (unstripped " << padded
                                  << "), want " << want.digits << " x 10^" << want.point;
            }
        }
    }
    EXPECT_EQ(failures, 0) << "of " << compared;
}

}  // namespace
