// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/sysutils.h>
#include <velmo/valuetext.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

using velmo::FormatValueText;

// No formatted number looks like this, so the random test can tell an overflow from a number by
// comparing with it.
const std::string kOverflow = "###";
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The smallest positive double, about 4.94E-324, for the rows at the lower end of the range.
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

// What precision means depends on the type: digits after the point for dtFixP, significant digits
// for dtFloat and dtExp, the least number of digits for dtZeroInt, and the number of low hex
// digits kept for dtHex, at most eight. dtInt ignores it, so 2.5 gives "3" with 0 and with 15.
struct Row {
    double value;
    velmo::TDisplay type;
    int precision;
    const char* expected;
};

// Restores the default separator whatever a test does.
class ValueTextTest : public ::testing::Test {
protected:
    // The separator belongs to the whole program. Setting the point, and not the start-up value,
    // makes the expected texts hold under any locale.
    void SetUp() override { velmo::SetDecimalSeparator("."); }
    // Without this, a comma set by one test would reach tests that do not use this fixture.
    void TearDown() override { velmo::SetDecimalSeparator("."); }
};

// Each row is one call with the text it must give. Hex output is the 32-bit two's complement cut
// to its low digits: -3110.5 rounds to -3110, which is FFFFF3DA, and four digits leave F3DA. For
// the same reason 4096 with two digits is "00" and not an overflow.
TEST_F(ValueTextTest, WritesEachNotation) {
    // General notation picks its form after rounding: -0.00009996 with three digits becomes
    // -0.0001, which is no longer below the limit and stays plain. 12345 with four digits has five
    // integer digits, so it turns into 1.235E4. Fixed notation from 1E18 upwards falls back to
    // scientific form with up to 18 significant digits, whatever the precision. dtFloat drops
    // trailing zeros and writes a short exponent; dtExp keeps the zeros and writes a sign and
    // three exponent digits.
    const Row rows[] = {
        // Reference behaviour of the six notations.
        {1555.25, velmo::dtFloat, 4, "1555"},
        {1555.25, velmo::dtFixP, 4, "1555.2500"},
        {1555.25, velmo::dtExp, 4, "1.555E+003"},
        {1555.25, velmo::dtHex, 4, "0613"},
        {1555.25, velmo::dtZeroInt, 4, "1555"},
        {1555.25, velmo::dtInt, 4, "1555"},
        {3110.5, velmo::dtFloat, 4, "3111"},
        {3110.5, velmo::dtZeroInt, 4, "3110"},
        {-3110.5, velmo::dtHex, 4, "F3DA"},
        {-1555.25, velmo::dtHex, 8, "FFFFF9ED"},
        {-1555.25, velmo::dtZeroInt, 6, "-001555"},
        {-1555.25, velmo::dtExp, 2, "-1.6E+003"},
        {0.0, velmo::dtFloat, 2, "0"},
        {0.0, velmo::dtFixP, 2, "0.00"},
        {0.0, velmo::dtExp, 2, "0.0E+000"},
        {0.0, velmo::dtHex, 2, "00"},
        {0.125, velmo::dtFixP, 2, "0.13"},
        {-0.001, velmo::dtFixP, 2, "0.00"},
        {99.996, velmo::dtFixP, 2, "100.00"},
        {2.5, velmo::dtInt, 0, "3"},
        {2.5, velmo::dtInt, 15, "3"},
        {2.5, velmo::dtZeroInt, 0, "2"},
        {123456, velmo::dtFloat, 4, "1.235E5"},
        {250, velmo::dtFloat, 2, "2.5E2"},
        {250, velmo::dtFloat, 3, "250"},
        {9.96, velmo::dtFloat, 2, "10"},
        {0.0001, velmo::dtFloat, 4, "0.0001"},
        {0.00001234, velmo::dtFloat, 4, "1.234E-5"},
        {1555.25, velmo::dtFloat, 0, "1.6E3"},
        {1555.25, velmo::dtExp, 0, "1.6E+003"},
        {0.00001, velmo::dtExp, 3, "1.00E-005"},
        {1E20, velmo::dtFixP, 2, "1E20"},
        {4096, velmo::dtHex, 2, "00"},
        {255, velmo::dtHex, 1, "F"},
        {1555.25, velmo::dtHex, 0, ""},
        {2147483647.0, velmo::dtHex, 8, "7FFFFFFF"},
        {-2147483648.0, velmo::dtZeroInt, 0, "-2147483648"},
        {2147483647.4, velmo::dtZeroInt, 2, "###"},
        {kInf, velmo::dtFixP, 2, "INF"},

        // Ties on the decimal digits go away from zero.
        {-0.005, velmo::dtFixP, 2, "-0.01"},
        {0.5, velmo::dtInt, 0, "1"},
        {-2.5, velmo::dtInt, 0, "-3"},
        {99.96, velmo::dtExp, 3, "1.00E+002"},
        // The 18 digits are correctly rounded, an exact tie there going to even.
        {100.0000152587890625, velmo::dtFixP, 15, "100.000015258789062"},
        {100.0000457763671875, velmo::dtFixP, 15, "100.000045776367188"},
        {0.49999999999999994, velmo::dtInt, 0, "0"},

        // A value that rounds to zero has no sign.
        {-0.4, velmo::dtInt, 0, "0"},
        {-0.0, velmo::dtFloat, 2, "0"},
        {-0.0, velmo::dtFixP, 2, "0.00"},
        {-0.0, velmo::dtExp, 2, "0.0E+000"},
        {-0.0, velmo::dtZeroInt, 3, "000"},
        {-0.4, velmo::dtZeroInt, 0, "0"},
        {-kDenormMin, velmo::dtFixP, 15, "0.000000000000000"},

        // The integer notations tie to even.
        {-2.5, velmo::dtZeroInt, 0, "-2"},
        {3.5, velmo::dtZeroInt, 0, "4"},
        {2147483646.5, velmo::dtZeroInt, 0, "2147483646"},
        {-0.5, velmo::dtHex, 2, "00"},

        // General and exponent notation show at least two digits.
        {1555.25, velmo::dtFloat, 1, "1.6E3"},
        {1555.25, velmo::dtExp, 1, "1.6E+003"},

        // General notation goes scientific above P integer digits and below 0.0001.
        {1234, velmo::dtFloat, 4, "1234"},
        {12345, velmo::dtFloat, 4, "1.235E4"},
        {1200, velmo::dtFloat, 4, "1200"},
        {3.5, velmo::dtFloat, 2, "3.5"},
        {0.000123456, velmo::dtFloat, 4, "0.0001235"},
        {0.00001, velmo::dtFloat, 4, "1E-5"},
        {-0.00009996, velmo::dtFloat, 3, "-0.0001"},

        // Fixed notation holds at most 18 integer digits.
        {std::nextafter(1E18, 0.0), velmo::dtFixP, 2, "999999999999999872.00"},
        {1E18, velmo::dtFixP, 2, "1E18"},
        {1E18, velmo::dtInt, 0, "1E18"},
        {std::nextafter(1E19, 0.0), velmo::dtFixP, 2, "9.99999999999999795E18"},
        {1E19, velmo::dtFixP, 2, "1E19"},
        {std::nextafter(1E19, kInf), velmo::dtFixP, 2, "1.0000000000000002E19"},

        // The range test looks at the double, not at its rounded value.
        {2147483647.4, velmo::dtHex, 8, "###"},
        {-2147483648.5, velmo::dtZeroInt, 0, "###"},
        {-2147483648.0, velmo::dtHex, 8, "80000000"},
        {-2147483648.0, velmo::dtHex, 3, "000"},
        {-1, velmo::dtHex, 8, "FFFFFFFF"},
        {-42, velmo::dtZeroInt, 4, "-0042"},
        {255, velmo::dtHex, 15, "000000FF"},

        // Non-finite values.
        {kNaN, velmo::dtFloat, 4, "NAN"},
        {kNaN, velmo::dtFixP, 4, "NAN"},
        {kNaN, velmo::dtExp, 4, "NAN"},
        {kNaN, velmo::dtInt, 4, "NAN"},
        {kNaN, velmo::dtHex, 4, "###"},
        {kNaN, velmo::dtZeroInt, 4, "###"},
        {-kInf, velmo::dtFloat, 4, "INF"},
        {-kInf, velmo::dtExp, 4, "INF"},
        {-kInf, velmo::dtInt, 0, "INF"},
        {-kInf, velmo::dtZeroInt, 4, "###"},
        {kInf, velmo::dtHex, 4, "###"},

        // Extremes of the double range.
        {DBL_MAX, velmo::dtFixP, 15, "1.79769313486231571E308"},
        {-DBL_MAX, velmo::dtFloat, 15, "-1.79769313486232E308"},
        {DBL_MAX, velmo::dtExp, 15, "1.79769313486232E+308"},
        {DBL_MAX, velmo::dtHex, 8, "###"},
        {kDenormMin, velmo::dtFloat, 15, "4.94065645841247E-324"},
        {kDenormMin, velmo::dtExp, 2, "4.9E-324"},
        {DBL_MIN, velmo::dtExp, 15, "2.22507385850720E-308"},

        // A precision outside 0..15 is limited.
        {1.5, velmo::dtFixP, -3, "2"},
        {1.5, velmo::dtFixP, 40, "1.500000000000000"},
        {1.0 / 3.0, velmo::dtExp, 99, "3.33333333333333E-001"},
    };
    for (const Row& r : rows) {
        // EXPECT lets the remaining rows run after a failure. The type is printed as its number in
        // TDisplay.
        EXPECT_EQ(FormatValueText(r.value, r.type, r.precision, kOverflow), r.expected)
            << "value " << r.value << ", type " << int(r.type) << ", precision " << r.precision;
    }
}

// Both values lie outside the 32-bit range of the integer notations, one above and one below. The
// indicator comes back as given, neither cut nor padded to the precision.
TEST_F(ValueTextTest, OverflowIndicatorIsReturnedWhole) {
    EXPECT_EQ(FormatValueText(3e9, velmo::dtZeroInt, 4, ""), "");
    // Longer than the 35 characters the random test allows for a number, so that bound does not
    // cover the indicator.
    const std::string longIndicator(50, '*');
    EXPECT_EQ(FormatValueText(-3e9, velmo::dtHex, 4, longIndicator), longIndicator);
}

// The separator appears exactly where the point would, copied whole.
void ExpectSeparatorUsed(const std::string& sep) {
    // Changes the separator for the whole program and does not put it back, so call this only from
    // ValueTextTest tests, whose TearDown does.
    velmo::SetDecimalSeparator(sep);
    EXPECT_EQ(FormatValueText(1555.25, velmo::dtFixP, 4, kOverflow), "1555" + sep + "2500");
    EXPECT_EQ(FormatValueText(1555.25, velmo::dtExp, 4, kOverflow), "1" + sep + "555E+003");
    // Precision 0 is raised to two significant digits, so there is a separator even here.
    EXPECT_EQ(FormatValueText(1555.25, velmo::dtFloat, 0, kOverflow), "1" + sep + "6E3");
    // Not below 0.0001, so the value stays in plain form and the separator follows a lone zero.
    EXPECT_EQ(FormatValueText(0.00012, velmo::dtFloat, 2, kOverflow), "0" + sep + "00012");
    // No fraction is written, so no separator may appear.
    EXPECT_EQ(FormatValueText(1555.25, velmo::dtInt, 4, kOverflow), "1555");
}

TEST_F(ValueTextTest, UsesCommaSeparator) {
    ExpectSeparatorUsed(",");
}

TEST_F(ValueTextTest, UsesMultiByteSeparator) {
    // These two bytes are one character, so copying only the first would leave broken UTF-8.
    ExpectSeparatorUsed("\xD9\xAB");
}  // U+066B

// Covers the overload that takes a buffer and a separator: that separator applies to the one call,
// and the program's own stays a point.
TEST_F(ValueTextTest, ASeparatorGivenWithTheCallLeavesTheProgramsAlone) {
    velmo::SetDecimalSeparator(".");
    // Shared by all calls below, so a short result must not show remains of a longer one: "-0042"
    // follows the exponent text in the same buffer.
    velmo::TValueTextBuffer buffer;
    for (const std::string sep : {",", "\xD9\xAB", "<dec>"}) {  // one, two and five bytes
        SCOPED_TRACE(sep);
        EXPECT_EQ(velmo::FormatValueText(buffer, 1555.25, velmo::dtFixP, 4, kOverflow, sep),
                  "1555" + sep + "2500");
        EXPECT_EQ(velmo::FormatValueText(buffer, 1555.25, velmo::dtExp, 4, kOverflow, sep),
                  "1" + sep + "555E+003");
        EXPECT_EQ(velmo::FormatValueText(buffer, -42, velmo::dtZeroInt, 4, kOverflow, sep),
                  "-0042");
        // Comes after the calls with sep, so a separator that leaked into the program's setting
        // would show up here.
        EXPECT_EQ(FormatValueText(1555.25, velmo::dtFixP, 4, kOverflow), "1555.2500");
    }
}

// Checks properties instead of fixed texts: a length limit, agreement between two notations, and
// reading back.
TEST_F(ValueTextTest, RandomValuesGiveBoundedConsistentTexts) {
    // The fixed seed repeats the same values on every run, so a failure can be reproduced with the
    // same standard library.
    std::mt19937_64 rng(20240531);
    std::uniform_real_distribution<double> moderate(-1e7, 1e7);
    const velmo::TDisplay types[] = {velmo::dtFloat, velmo::dtFixP,    velmo::dtExp,
                                     velmo::dtHex,   velmo::dtZeroInt, velmo::dtInt};
    for (int i = 0; i < 4000; ++i) {
        // Half arbitrary bit patterns (every exponent, subnormals, NaNs), half ordinary values.
        const double v = i % 2 == 0 ? std::bit_cast<double>(rng()) : moderate(rng);
        for (velmo::TDisplay type : types) {
            // Covers the whole accepted range of precisions; values outside it are limited, as the
            // table above shows.
            for (int p = 0; p <= 15; ++p) {
                const std::string text = FormatValueText(v, type, p, kOverflow);
                if (text != kOverflow) {
                    // The longest number is a fixed one: a sign, 18 integer digits, the separator
                    // and 15 decimals make 1 + 18 + 1 + 15 = 35. ASSERT stops at the first breach,
                    // which avoids a flood of messages from the nested loops.
                    ASSERT_LE(text.size(), 35u) << v << " " << int(type) << " " << p;
                }
            }
        }
        // Fixed notation without decimals and dtInt must agree for every value, including NaN and
        // those too large for fixed form. The 7 has no effect, since dtInt ignores its precision.
        EXPECT_EQ(FormatValueText(v, velmo::dtFixP, 0, kOverflow),
                  FormatValueText(v, velmo::dtInt, 7, kOverflow));
        // Leaves out zero, which would be a division by zero, infinities and NaN, which give
        // words, and subnormals, which have too few bits for a relative comparison this tight.
        if (std::isnormal(v)) {
            // 15 significant digits must read back to the value itself.
            const std::string exp = FormatValueText(v, velmo::dtExp, 15, kOverflow);
            // Rounding to 15 significant digits moves a value by at most 5e-15 of itself, which is
            // within the 1e-14 allowed. strtod must find the separator it expects, the point in
            // the C locale, or it stops after the first digit.
            EXPECT_NEAR(std::strtod(exp.c_str(), nullptr) / v, 1.0, 1e-14) << exp;
        }
    }
}

}  // namespace
