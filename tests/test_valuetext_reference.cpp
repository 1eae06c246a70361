// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/sysutils.h>
#include <velmo/valuetext.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "testvalues.h"
#include "valuetext_reference.h"

// FormatValueText against the plain reference in tests/support. CI compares
// a seeded share of the values; VELMO_REFERENCE_FULL=1 (scripts/reference.sh)
// compares a million.

namespace {

using cltest::BoundaryValues;
using cltest::RandomValues;
using cltest::ReferenceValueText;

// Holds nothing but '#', so it cannot be mistaken for a number text. Comparison::Check relies on
// this when it leaves overflows out of the longest length.
const std::string kOverflow = "###";
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr velmo::TDisplay kTypes[] = {velmo::dtFloat, velmo::dtFixP,    velmo::dtExp,
                                      velmo::dtHex,   velmo::dtZeroInt, velmo::dtInt};
const std::vector<std::string> kSeparators = {".", ","};
// A separator of several bytes still counts as one character.
const std::vector<std::string> kAllSeparators = {".", ",", "\u066B"};
// A sign, 18 digits, the separator and 15 decimals make 1 + 18 + 1 + 15 = 35 characters. 1e18,
// which would need a 19th digit, already turns into "1E18".
constexpr std::size_t kLongestNumberText = 35;

// Comparison::Check leaves the last separator it tried in force, so TearDown puts the point back
// for the tests that follow.
class ValueTextReferenceTest : public ::testing::Test {
protected:
    void TearDown() override { velmo::SetDecimalSeparator("."); }
};

// The digits are read as a fraction, 0.digits times ten to the power of point: 0.1 has point 0,
// and 1e22 is 0.1 times 10^23, hence point 23. Trailing zeros are dropped.
TEST_F(ValueTextReferenceTest, ExactExpansionHasEveryDigit) {
    const cltest::ExactDecimal tenth = cltest::ExactDecimalOf(0.1);
    EXPECT_EQ(tenth.digits, "1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(tenth.point, 0);

    // The sign does not appear in the digits. The value is 2^-1074, that is 5^1074 / 10^1074;
    // 5^1074 has 751 digits, and 751 - 1074 gives the point -323.
    const cltest::ExactDecimal tiny =
        cltest::ExactDecimalOf(-std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(tiny.digits.substr(0, 17), "49406564584124654");
    EXPECT_EQ(tiny.digits.size(), 751u);
    EXPECT_EQ(tiny.point, -323);

    const cltest::ExactDecimal huge = cltest::ExactDecimalOf(DBL_MAX);
    EXPECT_EQ(huge.digits.substr(0, 17), "17976931348623157");
    EXPECT_EQ(huge.point, 309);

    const cltest::ExactDecimal whole = cltest::ExactDecimalOf(1e22);
    EXPECT_EQ(whole.digits, "1");
    EXPECT_EQ(whole.point, 23);
}

// The reference on its own, against texts worked out by hand from the rules.
TEST_F(ValueTextReferenceTest, ReferenceFollowsTheRules) {
    struct Row {
        double value;
        velmo::TDisplay type;
        int precision;
        const char* separator;
        const char* text;
    };
    // Precision counts significant digits for dtFloat and dtExp, decimals for dtFixP, and the
    // least number of digits for dtHex and dtZeroInt. Integer ties go to even: -3110.5 becomes
    // -3110, whose low 16 bits are F3DA. 2147483647.4 overflows although it would round to
    // 2147483647, so the upper limit applies before rounding. A negative value that rounds to zero
    // loses its sign, as does negative infinity.
    const Row rows[] = {
        {1555.25, velmo::dtFloat, 4, ".", "1555"},
        {1555.25, velmo::dtFixP, 4, ",", "1555,2500"},
        {1555.25, velmo::dtExp, 4, ",", "1,555E+003"},
        {1555.25, velmo::dtHex, 4, ".", "0613"},
        {-1555.25, velmo::dtZeroInt, 6, ".", "-001555"},
        {1555.25, velmo::dtInt, 4, ".", "1555"},
        {0.125, velmo::dtFixP, 2, ".", "0.13"},
        {-0.001, velmo::dtFixP, 2, ".", "0.00"},
        {99.996, velmo::dtFixP, 2, ".", "100.00"},
        {1e18, velmo::dtFixP, 2, ".", "1E18"},
        {0.00001, velmo::dtExp, 3, ".", "1.00E-005"},
        {0.00001234, velmo::dtFloat, 4, ".", "1.234E-5"},
        {0.0, velmo::dtExp, 0, ".", "0.0E+000"},
        {-3110.5, velmo::dtHex, 4, ".", "F3DA"},
        {-2147483647.5, velmo::dtZeroInt, 0, ".", "-2147483648"},
        {2147483647.4, velmo::dtZeroInt, 2, ".", "###"},
        {-kInf, velmo::dtExp, 2, ".", "INF"},
        // Its 18 digits are 100000000000000.062: a tie at the 19th goes to even.
        {100000000000000.0625, velmo::dtFixP, 15, ".", "100000000000000.062000000000000"},
        // 1.0585 is 1.05849999999999999964... below the tie, but its 18 digits
        // round up to 1.05850000000000000, and that string decides.
        {1.0585, velmo::dtFixP, 3, ".", "1.059"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ReferenceValueText(r.value, r.type, r.precision, kOverflow, r.separator), r.text);
    }
}

// Counts characters instead of bytes, so the two-byte separator U+066B does not push a text past
// the limit of 35.
std::size_t CharacterCount(const std::string& s) {
    return velmo::Utf8Length(s);
}

// Gathers the results of many Check calls. A mismatch fails the test only once Report runs, so a
// run has to end with it.
struct Comparison {
    long values = 0;
    long texts = 0;
    long mismatches = 0;
    std::size_t longest = 0;
    std::vector<std::string> examples;

    // Six types at 16 precisions make 96 texts for each separator: 192 per value with the default
    // list, 288 with all three.
    void Check(double v, const std::vector<std::string>& separators = kSeparators) {
        ++values;
        for (const std::string& sep : separators) {
            // FormatValueText reads the separator from shared state while the reference gets it as
            // an argument, so both must be given the same one here.
            velmo::SetDecimalSeparator(sep);
            for (velmo::TDisplay type : kTypes) {
                for (int precision = 0; precision <= 15; ++precision) {
                    const std::string got = velmo::FormatValueText(v, type, precision, kOverflow);
                    const std::string want = ReferenceValueText(v, type, precision, kOverflow, sep);
                    ++texts;
                    if (got != want) {
                        ++mismatches;
                        // Ten examples are kept so that a broad failure stays readable; mismatches
                        // still counts the rest.
                        if (examples.size() < 10)
                            examples.push_back(Describe(v, type, precision, sep, got, want));
                    }
                    if (got != kOverflow) longest = std::max(longest, CharacterCount(got));
                }
            }
        }
    }

    static std::string Describe(double v, velmo::TDisplay type, int precision,
                                const std::string& sep, const std::string& got,
                                const std::string& want) {
        char value[64];
        // %a shows the exact bits and %.17g a decimal that reads back to the same double. Together
        // they take at most about 50 characters, within the 64 of the array.
        std::snprintf(value, sizeof value, "%a (%.17g)", v, v);
        return std::string(value) + " type " + std::to_string(type) + " precision " +
               std::to_string(precision) + " separator '" + sep + "': got '" + got + "', want '" +
               want + "'";
    }

    void Report(const char* what) const {
        // The summary is printed on success too, so a run shows how much it compared.
        std::printf(
            "%s: %ld values, %ld texts, %ld mismatches, longest number text %zu characters\n", what,
            values, texts, mismatches, longest);
        for (const std::string& e : examples) ADD_FAILURE() << e;
        EXPECT_EQ(mismatches, 0);
        EXPECT_LE(longest, kLongestNumberText);
    }
};

TEST_F(ValueTextReferenceTest, BoundariesMatch) {
    Comparison c;
    for (double v : BoundaryValues()) c.Check(v, kAllSeparators);
    c.Report("boundaries");
}

TEST_F(ValueTextReferenceTest, SeededRandomValuesMatch) {
    const char* full = std::getenv("VELMO_REFERENCE_FULL");
    // Only the exact value "1" selects the full run; an unset variable is caught before the string
    // is built. 20000 values give 3,840,000 texts, a million give 192,000,000.
    const long count = full != nullptr && std::string(full) == "1" ? 1000000 : 20000;
    // A fixed seed gives the same values on each run, so a reported mismatch can be repeated.
    RandomValues values(20240611);
    Comparison c;
    for (long i = 0; i < count; ++i) c.Check(values.Next());
    c.Report("random");
}

}  // namespace
