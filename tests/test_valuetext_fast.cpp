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
#include <vector>

#include "valuetext_reference.h"

// FormatValueText against the exact reference, byte for byte, on the values
// where a fast method goes wrong first: digit-count changes, the exponent
// range's edges, exact ties and random bit patterns.

namespace {

const std::string kOverflow = "###";

// The decimal notations at every precision, the integer ones at a few, compared with the
// reference; the first difference is reported.
void ExpectSameTexts(double v) {
    struct Case {
        velmo::TDisplay type;
        std::vector<int> precisions;
    };
    static const std::vector<int> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    static const Case kCases[] = {{velmo::dtFloat, kAll},        {velmo::dtExp, kAll},
                                  {velmo::dtFixP, kAll},         {velmo::dtInt, {0}},
                                  {velmo::dtHex, {0, 3, 8, 15}}, {velmo::dtZeroInt, {0, 3, 8, 15}}};
    for (const Case& c : kCases) {
        for (int p : c.precisions) {
            const std::string expected =
                cltest::ReferenceValueText(v, c.type, p, kOverflow, velmo::DecimalSeparator());
            const std::string actual = velmo::FormatValueText(v, c.type, p, kOverflow);
            if (actual != expected) {
                char bits[32];
                std::snprintf(bits, sizeof bits, "%a", v);
                ADD_FAILURE() << "value " << bits << ", type " << int(c.type) << ", precision " << p
                              << ": \"" << actual << "\", expected \"" << expected << "\"";
                return;
            }
        }
    }
}

// The double nearest to 10^k, from its decimal text.
double PowerOfTen(int k) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", k);
    return std::strtod(text, nullptr);
}

// A value and its neighbours up to `steps` places away on either side.
void ExpectSameAround(double v, int steps) {
    double up = v;
    double down = v;
    ExpectSameTexts(v);
    for (int i = 0; i < steps; ++i) {
        up = std::nextafter(up, HUGE_VAL);
        down = std::nextafter(down, 0.0);
        ExpectSameTexts(up);
        ExpectSameTexts(down);
    }
}

class ValueTextFastTest : public ::testing::Test {
protected:
    void SetUp() override { velmo::SetDecimalSeparator("."); }
    void TearDown() override { velmo::SetDecimalSeparator("."); }
};

TEST_F(ValueTextFastTest, SpecialValues) {
    const double values[] = {0.0,
                             -0.0,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::denorm_min(),
                             DBL_MIN,
                             DBL_MAX,
                             0.5,
                             1.0,
                             1555.25,
                             3110.5,
                             2147483647.0,
                             2147483647.5,
                             2147483648.0,
                             2147483646.5,
                             9007199254740992.0,
                             18446744073709551616.0,
                             340282366920938463463374607431768211456.0};
    for (double v : values) {
        ExpectSameAround(v, 3);
        ExpectSameAround(-v, 3);
    }
}

// Where the number of digits changes, and across the whole exponent range:
// subnormals, the edges of the integer method (about 1e-38 and 2^127), DBL_MAX.
TEST_F(ValueTextFastTest, PowersOfTenAndTwo) {
    for (int k = -325; k <= 308; ++k) {
        ExpectSameAround(PowerOfTen(k), 2);
        ExpectSameAround(5.0 * PowerOfTen(k), 1);
    }
    for (int e = -1074; e <= 1023; ++e) ExpectSameAround(std::ldexp(1.0, e), 1);
}

// Odd multiples of 2^-j end in a 5 at the j-th decimal: exact ties for
// every rounding position, the 18th significant digit included.
TEST_F(ValueTextFastTest, ExactTies) {
    std::mt19937_64 rng(77);
    for (int j = 1; j <= 80; ++j) {
        for (int bits = 1; bits <= 53; bits += 4) {
            const std::uint64_t top = std::uint64_t{1} << (bits - 1);
            const std::uint64_t m = (top | (rng() & (top - 1))) | 1;
            ExpectSameAround(std::ldexp(double(m), -j), 1);
        }
    }
    // Ties on the 18th significant digit: odd m / 2^j with 19 significant digits.
    for (int j = 3; j <= 60; ++j) {
        const double low = PowerOfTen(18 - j);
        for (int i = 0; i < 40; ++i) {
            const double scaled = std::ldexp(low * (1.0 + 8.0 * double(rng() >> 11) * 0x1p-53), j);
            const double m = std::floor(scaled / 2.0) * 2.0 + 1.0;
            if (m >= 0x1p53) continue;
            ExpectSameAround(std::ldexp(m, -j), 1);
        }
    }
}

TEST_F(ValueTextFastTest, RandomValues) {
    std::mt19937_64 rng(20250101);
    std::uniform_real_distribution<double> exponent(-45.0, 45.0);
    for (int i = 0; i < 5000; ++i) {
        const double v = std::pow(10.0, exponent(rng));
        ExpectSameTexts(i % 2 == 0 ? v : -v);
        ExpectSameTexts(std::bit_cast<double>(rng()));
        ExpectSameTexts(double(static_cast<std::int64_t>(rng()) >> (rng() % 64)));
    }
}

TEST_F(ValueTextFastTest, SeparatorOfSeveralBytes) {
    velmo::SetDecimalSeparator("\xD9\xAB");
    for (double v : {1555.25, -0.00012, 1e20, 123456.0, 0.0}) ExpectSameTexts(v);
}

}  // namespace
