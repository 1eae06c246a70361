#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sysutils.h"
#include "valuetext.h"

// FormatValueText against the first implementation, which took its 18
// digits from std::to_chars. Any faster method must give the same text, byte
// for byte, for every value.

namespace {

namespace oracle {

constexpr int kSignificant = 18;  // digits kept from the binary value
constexpr int kMaxPrecision = 15;
constexpr int kNoDecimalLimit = 9999;
constexpr int kMaxHexDigits = 8;

// |v| = 0.d1 d2 ... dk * 10^point, no trailing zeros; count 0 means zero.
struct DecimalForm {
    char digits[kSignificant];
    int count = 0;
    int point = 0;
    bool negative = false;
};

// Rounds half away from zero on the 18 correctly rounded digits of v, keeping at most
// maxDigits significant digits and maxDecimals places after the point.
DecimalForm ToDecimal(double v, int maxDigits, int maxDecimals) {
    DecimalForm f;
    if (v == 0.0) return f;

    // Layout: d.ddddddddddddddddde[+-]xx[x]; 17 decimals always fit in 32 chars.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v),
                                   std::chars_format::scientific, kSignificant - 1);
    f.digits[0] = buf[0];
    std::memcpy(f.digits + 1, buf + 2, kSignificant - 1);
    int exponent = 0;
    for (const char* p = buf + kSignificant + 3; p < res.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (buf[kSignificant + 2] == '-') exponent = -exponent;
    int point = exponent + 1;

    int keep = maxDecimals + point;
    if (keep < 0) return f;
    keep = std::min(keep, maxDigits);
    int count = kSignificant;
    if (keep < kSignificant) {
        count = keep;
        if (f.digits[keep] >= '5') {
            int i = keep - 1;
            while (i >= 0 && f.digits[i] == '9') f.digits[i--] = '0';
            if (i < 0) {
                f.digits[0] = '1';
                count = 1;
                ++point;
            } else {
                ++f.digits[i];
            }
        }
    }
    while (count > 0 && f.digits[count - 1] == '0') --count;
    if (count == 0) return f;

    f.count = count;
    f.point = point;
    f.negative = v < 0.0;
    return f;
}

// Collects a number text on the stack. The separator position is only marked, so that a
// separator of several bytes is copied once, into a string allocated at its final size.
class TextBuffer {
public:
    void Put(char c) { buf_[len_++] = c; }
    void Put(const char* s, int n) {
        if (n <= 0) return;
        std::memcpy(buf_ + len_, s, static_cast<std::size_t>(n));
        len_ += n;
    }
    void PutRepeated(char c, int n) {
        if (n <= 0) return;
        std::memset(buf_ + len_, c, static_cast<std::size_t>(n));
        len_ += n;
    }
    void PutUnsigned(std::uint64_t n, int minDigits) {
        char tmp[20];
        int k = 0;
        do {
            tmp[k++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        PutRepeated('0', minDigits - k);
        while (k > 0) buf_[len_++] = tmp[--k];
    }
    void PutSeparator() { sepAt_ = len_; }

    std::string Text() const {
        if (sepAt_ < 0) return std::string(buf_, static_cast<std::size_t>(len_));
        const std::string& sep = cl::DecimalSeparator();
        std::string out;
        out.reserve(static_cast<std::size_t>(len_) + sep.size());
        out.append(buf_, static_cast<std::size_t>(sepAt_));
        out.append(sep);
        out.append(buf_ + sepAt_, static_cast<std::size_t>(len_ - sepAt_));
        return out;
    }

private:
    // The longest text is 35 characters: sign, 18 integer digits, 15 decimals, separator.
    char buf_[48];
    int len_ = 0;
    int sepAt_ = -1;
};

void PutGeneral(TextBuffer& t, const DecimalForm& f, int p) {
    if (f.negative) t.Put('-');
    if (f.point > p || f.point < -3) {
        t.Put(f.digits[0]);
        if (f.count > 1) {
            t.PutSeparator();
            t.Put(f.digits + 1, f.count - 1);
        }
        t.Put('E');
        const int e = f.point - 1;
        if (e < 0) t.Put('-');
        t.PutUnsigned(static_cast<std::uint64_t>(std::abs(e)), 1);
    } else if (f.point <= 0) {
        t.Put('0');
        if (f.count > 0) {
            t.PutSeparator();
            t.PutRepeated('0', -f.point);
            t.Put(f.digits, f.count);
        }
    } else {
        const int whole = std::min(f.count, f.point);
        t.Put(f.digits, whole);
        t.PutRepeated('0', f.point - whole);
        if (f.count > f.point) {
            t.PutSeparator();
            t.Put(f.digits + f.point, f.count - f.point);
        }
    }
}

void PutExponent(TextBuffer& t, const DecimalForm& f, int p) {
    if (f.negative) t.Put('-');
    t.Put(f.count > 0 ? f.digits[0] : '0');
    t.PutSeparator();
    const int rest = std::max(f.count - 1, 0);
    t.Put(f.digits + 1, rest);
    t.PutRepeated('0', p - 1 - rest);
    t.Put('E');
    const int e = f.count > 0 ? f.point - 1 : 0;
    t.Put(e < 0 ? '-' : '+');
    t.PutUnsigned(static_cast<std::uint64_t>(std::abs(e)), 3);
}

void PutFixed(TextBuffer& t, const DecimalForm& f, int d) {
    if (f.point > kSignificant) {
        PutGeneral(t, f, kSignificant);
        return;
    }
    if (f.negative) t.Put('-');
    if (f.point <= 0) {
        t.Put('0');
    } else {
        const int whole = std::min(f.count, f.point);
        t.Put(f.digits, whole);
        t.PutRepeated('0', f.point - whole);
    }
    if (d > 0) {
        t.PutSeparator();
        const int lead = f.point < 0 ? std::min(-f.point, d) : 0;
        t.PutRepeated('0', lead);
        const int from = std::max(f.point, 0);
        const int shown = std::min(std::max(f.count - from, 0), d - lead);
        t.Put(f.digits + from, shown);
        t.PutRepeated('0', d - lead - shown);
    }
}

// NaN compares false and so fails the test.
bool FitsInt32(double v) {
    return v >= -2147483648.0 && v <= 2147483647.0;
}

// Ties go to the even neighbour. Works on |v| so that v - floor(v) is exact and the
// result does not depend on the floating-point rounding mode.
std::int64_t RoundHalfEven(double v) {
    const double a = std::fabs(v);
    const double whole = std::floor(a);
    const double frac = a - whole;
    auto n = static_cast<std::int64_t>(whole);
    if (frac > 0.5 || (frac == 0.5 && (n & 1) != 0)) ++n;
    return v < 0.0 ? -n : n;
}

std::string HexText(std::int64_t n, int h) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Only the last h digits survive, so the zero-padded low h nibbles are the whole answer.
    const auto u = static_cast<std::uint32_t>(n);
    char buf[kMaxHexDigits];
    for (int i = 0; i < h; ++i) buf[h - 1 - i] = kHex[(u >> (4 * i)) & 0xF];
    return std::string(buf, static_cast<std::size_t>(h));
}

std::string ZeroIntText(std::int64_t n, int p) {
    TextBuffer t;
    if (n < 0) t.Put('-');
    t.PutUnsigned(static_cast<std::uint64_t>(n < 0 ? -n : n), p);
    return t.Text();
}

std::string OracleText(double Value, cl::TDisplay DisplayType, int Precision,
                       const std::string& OverflowIndicator) {
    const int precision = std::clamp(Precision, 0, kMaxPrecision);

    switch (DisplayType) {
        case cl::dtHex:
        case cl::dtZeroInt: {
            if (!FitsInt32(Value)) return OverflowIndicator;
            const std::int64_t n = RoundHalfEven(Value);
            return DisplayType == cl::dtHex ? HexText(n, std::min(precision, kMaxHexDigits))
                                            : ZeroIntText(n, precision);
        }
        case cl::dtFloat:
        case cl::dtFixP:
        case cl::dtExp:
        case cl::dtInt:
            break;
        default:
            return {};
    }

    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return "INF";

    TextBuffer t;
    const int digits = std::max(precision, 2);
    switch (DisplayType) {
        case cl::dtFloat:
            PutGeneral(t, ToDecimal(Value, digits, kNoDecimalLimit), digits);
            break;
        case cl::dtExp:
            PutExponent(t, ToDecimal(Value, digits, kNoDecimalLimit), digits);
            break;
        case cl::dtFixP:
            PutFixed(t, ToDecimal(Value, kSignificant, precision), precision);
            break;
        default:  // dtInt
            PutFixed(t, ToDecimal(Value, kSignificant, 0), 0);
            break;
    }
    return t.Text();
}

}  // namespace oracle

const std::string kOverflow = "###";

// The decimal notations at every precision, the integer ones at a few, compared with the
// oracle; the first difference is reported.
void ExpectSameTexts(double v) {
    struct Case {
        cl::TDisplay type;
        std::vector<int> precisions;
    };
    static const std::vector<int> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    static const Case kCases[] = {{cl::dtFloat, kAll},        {cl::dtExp, kAll},
                                  {cl::dtFixP, kAll},         {cl::dtInt, {0}},
                                  {cl::dtHex, {0, 3, 8, 15}}, {cl::dtZeroInt, {0, 3, 8, 15}}};
    for (const Case& c : kCases) {
        for (int p : c.precisions) {
            const std::string expected = oracle::OracleText(v, c.type, p, kOverflow);
            const std::string actual = cl::FormatValueText(v, c.type, p, kOverflow);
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
    void SetUp() override { cl::SetDecimalSeparator("."); }
    void TearDown() override { cl::SetDecimalSeparator("."); }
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
    cl::SetDecimalSeparator("\xD9\xAB");
    for (double v : {1555.25, -0.00012, 1e20, 123456.0, 0.0}) ExpectSameTexts(v);
}

}  // namespace
