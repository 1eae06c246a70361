#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "sysutils.h"
#include "valuetext.h"

namespace {

using cl::FormatValueText;

const std::string kOverflow = "###";
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

struct Row {
    double value;
    cl::TDisplay type;
    int precision;
    const char* expected;
};

// Restores the default separator whatever a test does.
class ValueTextTest : public ::testing::Test {
protected:
    void SetUp() override { cl::SetDecimalSeparator("."); }
    void TearDown() override { cl::SetDecimalSeparator("."); }
};

TEST_F(ValueTextTest, WritesEachNotation) {
    const Row rows[] = {
        // Reference behaviour of the six notations.
        {1555.25, cl::dtFloat, 4, "1555"},
        {1555.25, cl::dtFixP, 4, "1555.2500"},
        {1555.25, cl::dtExp, 4, "1.555E+003"},
        {1555.25, cl::dtHex, 4, "0613"},
        {1555.25, cl::dtZeroInt, 4, "1555"},
        {1555.25, cl::dtInt, 4, "1555"},
        {3110.5, cl::dtFloat, 4, "3111"},
        {3110.5, cl::dtZeroInt, 4, "3110"},
        {-3110.5, cl::dtHex, 4, "F3DA"},
        {-1555.25, cl::dtHex, 8, "FFFFF9ED"},
        {-1555.25, cl::dtZeroInt, 6, "-001555"},
        {-1555.25, cl::dtExp, 2, "-1.6E+003"},
        {0.0, cl::dtFloat, 2, "0"},
        {0.0, cl::dtFixP, 2, "0.00"},
        {0.0, cl::dtExp, 2, "0.0E+000"},
        {0.0, cl::dtHex, 2, "00"},
        {0.125, cl::dtFixP, 2, "0.13"},
        {-0.001, cl::dtFixP, 2, "0.00"},
        {99.996, cl::dtFixP, 2, "100.00"},
        {2.5, cl::dtInt, 0, "3"},
        {2.5, cl::dtInt, 15, "3"},
        {2.5, cl::dtZeroInt, 0, "2"},
        {123456, cl::dtFloat, 4, "1.235E5"},
        {250, cl::dtFloat, 2, "2.5E2"},
        {250, cl::dtFloat, 3, "250"},
        {9.96, cl::dtFloat, 2, "10"},
        {0.0001, cl::dtFloat, 4, "0.0001"},
        {0.00001234, cl::dtFloat, 4, "1.234E-5"},
        {1555.25, cl::dtFloat, 0, "1.6E3"},
        {1555.25, cl::dtExp, 0, "1.6E+003"},
        {0.00001, cl::dtExp, 3, "1.00E-005"},
        {1E20, cl::dtFixP, 2, "1E20"},
        {4096, cl::dtHex, 2, "00"},
        {255, cl::dtHex, 1, "F"},
        {1555.25, cl::dtHex, 0, ""},
        {2147483647.0, cl::dtHex, 8, "7FFFFFFF"},
        {-2147483648.0, cl::dtZeroInt, 0, "-2147483648"},
        {2147483647.4, cl::dtZeroInt, 2, "###"},
        {kInf, cl::dtFixP, 2, "INF"},

        // Ties on the decimal digits go away from zero.
        {-0.005, cl::dtFixP, 2, "-0.01"},
        {0.5, cl::dtInt, 0, "1"},
        {-2.5, cl::dtInt, 0, "-3"},
        {99.96, cl::dtExp, 3, "1.00E+002"},
        // The 18 digits are correctly rounded, an exact tie there going to even.
        {100.0000152587890625, cl::dtFixP, 15, "100.000015258789062"},
        {100.0000457763671875, cl::dtFixP, 15, "100.000045776367188"},
        {0.49999999999999994, cl::dtInt, 0, "0"},

        // A value that rounds to zero has no sign.
        {-0.4, cl::dtInt, 0, "0"},
        {-0.0, cl::dtFloat, 2, "0"},
        {-0.0, cl::dtFixP, 2, "0.00"},
        {-0.0, cl::dtExp, 2, "0.0E+000"},
        {-0.0, cl::dtZeroInt, 3, "000"},
        {-0.4, cl::dtZeroInt, 0, "0"},
        {-kDenormMin, cl::dtFixP, 15, "0.000000000000000"},

        // The integer notations tie to even.
        {-2.5, cl::dtZeroInt, 0, "-2"},
        {3.5, cl::dtZeroInt, 0, "4"},
        {2147483646.5, cl::dtZeroInt, 0, "2147483646"},
        {-0.5, cl::dtHex, 2, "00"},

        // General and exponent notation show at least two digits.
        {1555.25, cl::dtFloat, 1, "1.6E3"},
        {1555.25, cl::dtExp, 1, "1.6E+003"},

        // General notation goes scientific above P integer digits and below 0.0001.
        {1234, cl::dtFloat, 4, "1234"},
        {12345, cl::dtFloat, 4, "1.235E4"},
        {1200, cl::dtFloat, 4, "1200"},
        {3.5, cl::dtFloat, 2, "3.5"},
        {0.000123456, cl::dtFloat, 4, "0.0001235"},
        {0.00001, cl::dtFloat, 4, "1E-5"},
        {-0.00009996, cl::dtFloat, 3, "-0.0001"},

        // Fixed notation holds at most 18 integer digits.
        {std::nextafter(1E18, 0.0), cl::dtFixP, 2, "999999999999999872.00"},
        {1E18, cl::dtFixP, 2, "1E18"},
        {1E18, cl::dtInt, 0, "1E18"},
        {std::nextafter(1E19, 0.0), cl::dtFixP, 2, "9.99999999999999795E18"},
        {1E19, cl::dtFixP, 2, "1E19"},
        {std::nextafter(1E19, kInf), cl::dtFixP, 2, "1.0000000000000002E19"},

        // The range test looks at the double, not at its rounded value.
        {2147483647.4, cl::dtHex, 8, "###"},
        {-2147483648.5, cl::dtZeroInt, 0, "###"},
        {-2147483648.0, cl::dtHex, 8, "80000000"},
        {-2147483648.0, cl::dtHex, 3, "000"},
        {-1, cl::dtHex, 8, "FFFFFFFF"},
        {-42, cl::dtZeroInt, 4, "-0042"},
        {255, cl::dtHex, 15, "000000FF"},

        // Non-finite values.
        {kNaN, cl::dtFloat, 4, "NAN"},
        {kNaN, cl::dtFixP, 4, "NAN"},
        {kNaN, cl::dtExp, 4, "NAN"},
        {kNaN, cl::dtInt, 4, "NAN"},
        {kNaN, cl::dtHex, 4, "###"},
        {kNaN, cl::dtZeroInt, 4, "###"},
        {-kInf, cl::dtFloat, 4, "INF"},
        {-kInf, cl::dtExp, 4, "INF"},
        {-kInf, cl::dtInt, 0, "INF"},
        {-kInf, cl::dtZeroInt, 4, "###"},
        {kInf, cl::dtHex, 4, "###"},

        // Extremes of the double range.
        {DBL_MAX, cl::dtFixP, 15, "1.79769313486231571E308"},
        {-DBL_MAX, cl::dtFloat, 15, "-1.79769313486232E308"},
        {DBL_MAX, cl::dtExp, 15, "1.79769313486232E+308"},
        {DBL_MAX, cl::dtHex, 8, "###"},
        {kDenormMin, cl::dtFloat, 15, "4.94065645841247E-324"},
        {kDenormMin, cl::dtExp, 2, "4.9E-324"},
        {DBL_MIN, cl::dtExp, 15, "2.22507385850720E-308"},

        // A precision outside 0..15 is limited.
        {1.5, cl::dtFixP, -3, "2"},
        {1.5, cl::dtFixP, 40, "1.500000000000000"},
        {1.0 / 3.0, cl::dtExp, 99, "3.33333333333333E-001"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FormatValueText(r.value, r.type, r.precision, kOverflow), r.expected)
            << "value " << r.value << ", type " << int(r.type) << ", precision " << r.precision;
    }
}

TEST_F(ValueTextTest, OverflowIndicatorIsReturnedWhole) {
    EXPECT_EQ(FormatValueText(3e9, cl::dtZeroInt, 4, ""), "");
    const std::string longIndicator(50, '*');
    EXPECT_EQ(FormatValueText(-3e9, cl::dtHex, 4, longIndicator), longIndicator);
}

// The separator appears exactly where the point would, copied whole.
void ExpectSeparatorUsed(const std::string& sep) {
    cl::SetDecimalSeparator(sep);
    EXPECT_EQ(FormatValueText(1555.25, cl::dtFixP, 4, kOverflow), "1555" + sep + "2500");
    EXPECT_EQ(FormatValueText(1555.25, cl::dtExp, 4, kOverflow), "1" + sep + "555E+003");
    EXPECT_EQ(FormatValueText(1555.25, cl::dtFloat, 0, kOverflow), "1" + sep + "6E3");
    EXPECT_EQ(FormatValueText(0.00012, cl::dtFloat, 2, kOverflow), "0" + sep + "00012");
    EXPECT_EQ(FormatValueText(1555.25, cl::dtInt, 4, kOverflow), "1555");
}

TEST_F(ValueTextTest, UsesCommaSeparator) {
    ExpectSeparatorUsed(",");
}

TEST_F(ValueTextTest, UsesMultiByteSeparator) {
    ExpectSeparatorUsed("\xD9\xAB");
}  // U+066B

TEST_F(ValueTextTest, RandomValuesGiveBoundedConsistentTexts) {
    std::mt19937_64 rng(20240531);
    std::uniform_real_distribution<double> moderate(-1e7, 1e7);
    const cl::TDisplay types[] = {cl::dtFloat, cl::dtFixP,    cl::dtExp,
                                  cl::dtHex,   cl::dtZeroInt, cl::dtInt};
    for (int i = 0; i < 4000; ++i) {
        // Half arbitrary bit patterns (every exponent, subnormals, NaNs), half ordinary values.
        const double v = i % 2 == 0 ? std::bit_cast<double>(rng()) : moderate(rng);
        for (cl::TDisplay type : types) {
            for (int p = 0; p <= 15; ++p) {
                const std::string text = FormatValueText(v, type, p, kOverflow);
                if (text != kOverflow) {
                    ASSERT_LE(text.size(), 35u) << v << " " << int(type) << " " << p;
                }
            }
        }
        EXPECT_EQ(FormatValueText(v, cl::dtFixP, 0, kOverflow),
                  FormatValueText(v, cl::dtInt, 7, kOverflow));
        if (std::isnormal(v)) {
            // 15 significant digits must read back to the value itself.
            const std::string exp = FormatValueText(v, cl::dtExp, 15, kOverflow);
            EXPECT_NEAR(std::strtod(exp.c_str(), nullptr) / v, 1.0, 1e-14) << exp;
        }
    }
}

}  // namespace
