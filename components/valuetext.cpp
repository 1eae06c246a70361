#include <velmo/valuetext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <velmo/sysutils.h>

namespace velmo {

namespace {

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

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t kTen17 = 100000000000000000ull;
constexpr std::uint64_t kTen18 = 1000000000000000000ull;

// Largest k with 5^k below 2^128, and largest j with 10^j used in a division.
constexpr int kMaxPow5 = 55;
constexpr int kMaxPow10 = 21;

constexpr std::array<u128, kMaxPow5 + 1> kPow5 = [] {
    std::array<u128, kMaxPow5 + 1> t{};
    t[0] = 1;
    for (int i = 1; i <= kMaxPow5; ++i) t[i] = t[i - 1] * 5;
    return t;
}();

constexpr std::array<u128, kMaxPow10 + 1> kPow10 = [] {
    std::array<u128, kMaxPow10 + 1> t{};
    t[0] = 1;
    for (int i = 1; i <= kMaxPow10; ++i) t[i] = t[i - 1] * 10;
    return t;
}();

// The first 18 significant digits of a value, correctly rounded (an exact tie
// goes to the even neighbour): 10^17 <= digits < 10^18, value = 0.digits * 10^point.
struct Digits18 {
    std::uint64_t digits;
    int point;
};

// Where the value lies against the unit of the truncated digits.
struct Remainder {
    bool aboveHalf = false;
    bool half = false;     // exactly one half
    bool nonzero = false;  // anything at all
};

// t and the remainder hold a * 10^k for a digit count of 18 or 19; one
// rounding to 18 digits, decided on the exact remainder.
Digits18 Round18(std::uint64_t t, const Remainder& r, int point) {
    bool up;
    if (t >= kTen18) {
        const auto last = static_cast<int>(t % 10);
        t /= 10;
        ++point;
        up = last > 5 || (last == 5 && (r.nonzero || (t & 1) != 0));
    } else {
        up = r.aboveHalf || (r.half && (t & 1) != 0);
    }
    if (up && ++t == kTen18) {
        t = kTen17;
        ++point;
    }
    return {t, point};
}

// Exact for normal values from about 1e-38 up to 2^127: a = m * 2^e is scaled by
// 10^k = 5^k * 2^k with integer arithmetic of at most 192 bits. Outside that
// range it returns false.
bool ScaledDigits(double a, Digits18& out) {
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0) return false;  // subnormal
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e = biased - 1075;   // a = m * 2^e
    const int e2 = biased - 1023;  // 2^e2 <= a < 2^(e2 + 1)
    // floor(e2 * log10(2)) + 1: the point position, or one less.
    const int point = ((e2 * 78913) >> 18) + 1;
    const int k = kSignificant - point;

    std::uint64_t t = 0;
    Remainder r;
    if (k < 0) {
        // a >= 1e18 is an integer; divide it by 10^-k.
        if (e > 127 - 53 || -k > kMaxPow10) return false;
        const u128 n = u128{m} << e;
        const u128 unit = kPow10[static_cast<std::size_t>(-k)];
        t = static_cast<std::uint64_t>(n / unit);
        const u128 rest = n % unit;
        const u128 half = unit / 2;
        r = {rest > half, rest == half, rest != 0};
    } else {
        if (k > kMaxPow5) return false;
        const u128 p5 = kPow5[static_cast<std::size_t>(k)];
        const int shift = e + k;  // a * 10^k = m * 5^k * 2^shift
        if (shift >= 0) {
            t = static_cast<std::uint64_t>((u128{m} * p5) << shift);
        } else {
            // m * 5^k as three 64-bit limbs, then shifted right by s bits.
            const u128 lo = u128{m} * static_cast<std::uint64_t>(p5);
            const u128 hi = u128{m} * static_cast<std::uint64_t>(p5 >> 64) + (lo >> 64);
            const std::uint64_t limb[3] = {static_cast<std::uint64_t>(lo),
                                           static_cast<std::uint64_t>(hi),
                                           static_cast<std::uint64_t>(hi >> 64)};
            const int s = -shift;
            if (s >= 192) return false;
            // Bits s..s+63 make t (it has at most 64 bits).
            const int w = s / 64;
            const int b = s % 64;
            const std::uint64_t low = limb[w];
            const std::uint64_t next = w + 1 < 3 ? limb[w + 1] : 0;
            t = b == 0 ? low : (low >> b) | (next << (64 - b));
            const bool halfBit = ((limb[(s - 1) / 64] >> ((s - 1) % 64)) & 1) != 0;
            // 5^k is odd, so the lowest set bit of the product is that of m.
            const int lowest = std::countr_zero(m);
            r = {halfBit && lowest < s - 1, lowest == s - 1, lowest < s};
        }
    }
    out = Round18(t, r, point);
    return true;
}

// Any other value: the digits from the library's correctly rounded conversion.
Digits18 LibraryDigits(double a) {
    // Layout: d.ddddddddddddddddde[+-]xx[x]; 17 decimals always fit in 32 chars.
    char buf[32];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, kSignificant - 1);
    std::uint64_t digits = static_cast<std::uint64_t>(buf[0] - '0');
    for (int i = 2; i < kSignificant + 1; ++i)
        digits = digits * 10 + static_cast<std::uint64_t>(buf[i] - '0');
    int exponent = 0;
    for (const char* p = buf + kSignificant + 3; p < res.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (buf[kSignificant + 2] == '-') exponent = -exponent;
    return {digits, exponent + 1};
}

// q / 10^n for 1 <= n <= 18, each a constant divisor so that no division instruction runs.
std::uint64_t DivPow10(std::uint64_t q, int n) {
    switch (n) {
        case 1:
            return q / 10ull;
        case 2:
            return q / 100ull;
        case 3:
            return q / 1000ull;
        case 4:
            return q / 10000ull;
        case 5:
            return q / 100000ull;
        case 6:
            return q / 1000000ull;
        case 7:
            return q / 10000000ull;
        case 8:
            return q / 100000000ull;
        case 9:
            return q / 1000000000ull;
        case 10:
            return q / 10000000000ull;
        case 11:
            return q / 100000000000ull;
        case 12:
            return q / 1000000000000ull;
        case 13:
            return q / 10000000000000ull;
        case 14:
            return q / 100000000000000ull;
        case 15:
            return q / 1000000000000000ull;
        case 16:
            return q / 10000000000000000ull;
        case 17:
            return q / 100000000000000000ull;
        default:
            return q / 1000000000000000000ull;
    }
}

// Writes the `count` decimal digits of q, two at a time.
void WriteDigits(char* out, std::uint64_t q, int count) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    int i = count;
    while (i >= 2) {
        const auto pair = static_cast<std::size_t>(q % 100) * 2;
        q /= 100;
        i -= 2;
        out[i] = kPairs[pair];
        out[i + 1] = kPairs[pair + 1];
    }
    if (i == 1) out[0] = static_cast<char>('0' + q);
}

// Rounds half away from zero on the 18 correctly rounded digits of v, keeping at most
// maxDigits significant digits and maxDecimals places after the point.
DecimalForm ToDecimal(double v, int maxDigits, int maxDecimals) {
    DecimalForm f;
    if (v == 0.0) return f;

    const double a = std::fabs(v);
    Digits18 s;
    if (!ScaledDigits(a, s)) s = LibraryDigits(a);
    int point = s.point;

    int keep = maxDecimals + point;
    if (keep < 0) return f;
    keep = std::min(keep, maxDigits);
    std::uint64_t q = s.digits;
    int count = kSignificant;
    if (keep < kSignificant) {
        const int drop = kSignificant - keep;
        const auto unit = static_cast<std::uint64_t>(kPow10[static_cast<std::size_t>(drop)]);
        const std::uint64_t whole = DivPow10(q, drop);
        const std::uint64_t rest = q - whole * unit;
        q = whole;
        count = keep;
        if (rest >= unit / 2 && ++q == kPow10[static_cast<std::size_t>(keep)]) {
            q = 1;
            count = 1;
            ++point;
        }
    }
    if (q == 0) return f;
    while (q % 10 == 0) {
        q /= 10;
        --count;
    }
    WriteDigits(f.digits, q, count);
    f.count = count;
    f.point = point;
    f.negative = v < 0.0;
    return f;
}

// Collects a number text on the stack and makes the string in one step. A separator of up
// to kShortSeparator bytes goes straight into the buffer; a longer one is only marked and
// copied when the string is made.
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
    void PutSeparator() {
        const std::string& sep = DecimalSeparator();
        if (sep.size() <= kShortSeparator)
            Put(sep.data(), static_cast<int>(sep.size()));
        else
            sepAt_ = len_;
    }

    std::string Text() const {
        if (sepAt_ < 0) return std::string(buf_, static_cast<std::size_t>(len_));
        const std::string& sep = DecimalSeparator();
        std::string out;
        out.reserve(static_cast<std::size_t>(len_) + sep.size());
        out.append(buf_, static_cast<std::size_t>(sepAt_));
        out.append(sep);
        out.append(buf_ + sepAt_, static_cast<std::size_t>(len_ - sepAt_));
        return out;
    }

private:
    static constexpr std::size_t kShortSeparator = 8;
    // The longest text is 35 characters: sign, 18 integer digits, 15 decimals, separator.
    char buf_[36 + kShortSeparator];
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

}  // namespace

std::string FormatValueText(double Value, TDisplay DisplayType, int Precision,
                            const std::string& OverflowIndicator) {
    const int precision = std::clamp(Precision, 0, kMaxPrecision);

    switch (DisplayType) {
        case dtHex:
        case dtZeroInt: {
            if (!FitsInt32(Value)) return OverflowIndicator;
            const std::int64_t n = RoundHalfEven(Value);
            return DisplayType == dtHex ? HexText(n, std::min(precision, kMaxHexDigits))
                                        : ZeroIntText(n, precision);
        }
        case dtFloat:
        case dtFixP:
        case dtExp:
        case dtInt:
            break;
        default:
            return {};
    }

    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return "INF";

    TextBuffer t;
    const int digits = std::max(precision, 2);
    switch (DisplayType) {
        case dtFloat:
            PutGeneral(t, ToDecimal(Value, digits, kNoDecimalLimit), digits);
            break;
        case dtExp:
            PutExponent(t, ToDecimal(Value, digits, kNoDecimalLimit), digits);
            break;
        case dtFixP:
            PutFixed(t, ToDecimal(Value, kSignificant, precision), precision);
            break;
        default:  // dtInt
            PutFixed(t, ToDecimal(Value, kSignificant, 0), 0);
            break;
    }
    return t.Text();
}

}  // namespace velmo
