// SPDX-License-Identifier: MIT
#include "decimal.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velmo {

namespace {

constexpr std::uint64_t kTen17 = 100000000000000000ull;
constexpr std::uint64_t kTen18 = 1000000000000000000ull;

// Largest k with 5^k below 2^128.
constexpr int kMaxPow5 = 55;

constexpr std::array<u128, kMaxPow5 + 1> kPow5 = [] {
    std::array<u128, kMaxPow5 + 1> t{};
    t[0] = 1;
    for (int i = 1; i <= kMaxPow5; ++i) t[i] = t[i - 1] * 5;
    return t;
}();

// Where the value lies against the unit of the truncated digits.
struct Remainder {
    bool aboveHalf = false;
    bool half = false;     // exactly one half
    bool nonzero = false;  // anything at all
};

// t and the remainder hold a * 10^k for a digit count of 18 or 19; one
// rounding to 18 digits, decided on the exact remainder. Both counts are worked
// out and one chosen without a branch: the estimate of the point, which decides
// between them, is one short for a good share of values.
Digits18 Round18(std::uint64_t t, const Remainder& r, int point) {
    const bool wide = t >= kTen18;
    const std::uint64_t tenth = t / 10;
    const auto last = static_cast<int>(t - tenth * 10);
    point += static_cast<int>(wide);
    const bool aboveHalf = wide ? last > 5 || (last == 5 && r.nonzero) : r.aboveHalf;
    const bool half = wide ? last == 5 && !r.nonzero : r.half;
    t = wide ? tenth : t;
    t += static_cast<std::uint64_t>(aboveHalf | (half & ((t & 1) != 0)));
    if (t == kTen18) {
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

// Powers of ten for the values outside ScaledDigits' range: 10^k ~ mantissa * 2^exponent
// with 2^127 <= mantissa < 2^128, less than one unit of the mantissa too small, for every
// k that an 18-digit scaling of a double needs.
constexpr int kMinWidePow10 = -292;  // 1.8e308 * 10^-292 has 18 digits before the point
constexpr int kMaxWidePow10 = 342;   // 4.9e-324 * 10^342 likewise

struct WidePow10 {
    u128 mantissa;
    int exponent;
};

// An unsigned integer of up to 1056 bits in 32-bit limbs, least significant first.
class WideInt {
public:
    constexpr explicit WideInt(std::uint32_t low) { limbs_[0] = low; }
    constexpr void SetBit(int bit) {
        limbs_[static_cast<std::size_t>(bit / 32)] |= std::uint32_t{1} << (bit % 32);
    }
    constexpr void Multiply5() {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t v = std::uint64_t{limb} * 5 + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
    }
    constexpr void Divide5() {
        std::uint64_t rest = 0;
        for (std::size_t i = kLimbs; i-- > 0;) {
            const std::uint64_t v = (rest << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(v / 5);
            rest = v % 5;
        }
    }
    constexpr int BitWidth() const {
        for (std::size_t i = kLimbs; i-- > 0;)
            if (limbs_[i] != 0) return static_cast<int>(i * 32) + std::bit_width(limbs_[i]);
        return 0;
    }
    // The 128 bits from bit `low` up; bits below 0 read as zero.
    constexpr u128 Bits128(int low) const {
        u128 v = 0;
        for (int b = 127; b >= 0; --b) {
            const int at = low + b;
            v <<= 1;
            if (at >= 0 && ((limbs_[static_cast<std::size_t>(at / 32)] >> (at % 32)) & 1) != 0)
                v |= 1;
        }
        return v;
    }

private:
    static constexpr std::size_t kLimbs = 33;
    std::array<std::uint32_t, kLimbs> limbs_{};
};

// 5^k by repeated multiplication, 5^-k as 2^kFractionBits / 5^-k by repeated exact division.
constexpr int kFractionBits = 1024;
constexpr std::array<WidePow10, kMaxWidePow10 - kMinWidePow10 + 1> kWidePowers = [] {
    std::array<WidePow10, kMaxWidePow10 - kMinWidePow10 + 1> t{};
    WideInt up(1);
    for (int k = 0; k <= kMaxWidePow10; ++k) {
        if (k > 0) up.Multiply5();
        const int low = up.BitWidth() - 128;
        t[static_cast<std::size_t>(k - kMinWidePow10)] = {up.Bits128(low), k + low};
    }
    WideInt down(0);
    down.SetBit(kFractionBits);
    for (int k = 0; k >= kMinWidePow10; --k) {
        if (k < 0) down.Divide5();
        const int low = down.BitWidth() - 128;
        t[static_cast<std::size_t>(k - kMinWidePow10)] = {down.Bits128(low),
                                                          k + low - kFractionBits};
    }
    return t;
}();

// The 18 digits of any finite non-zero value from the powers above. The product carries
// an error of a few units in the 2^-64 of its last digit; where the fraction lies that
// close to 0, 1/2 or 1, or the scale falls outside the table, it returns false.
bool WideDigits(double a, Digits18& out) {
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int e = -1074;  // a = m * 2^e
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        e = biased - 1075;
    }
    if (m == 0) return false;
    const int e2 = e + std::bit_width(m) - 1;  // 2^e2 <= a < 2^(e2 + 1)
    const int point = ((e2 * 78913) >> 18) + 1;
    const int k = kSignificant - point;
    if (k < kMinWidePow10 || k > kMaxWidePow10) return false;
    const WidePow10& p = kWidePowers[static_cast<std::size_t>(k - kMinWidePow10)];

    // m * mantissa as three 64-bit limbs; a * 10^k = that * 2^(e + exponent).
    const u128 lo = u128{m} * static_cast<std::uint64_t>(p.mantissa);
    const u128 hi = u128{m} * static_cast<std::uint64_t>(p.mantissa >> 64) + (lo >> 64);
    const std::uint64_t limb[3] = {static_cast<std::uint64_t>(lo), static_cast<std::uint64_t>(hi),
                                   static_cast<std::uint64_t>(hi >> 64)};
    const int shift = -(e + p.exponent);
    if (shift < 64 || shift >= 192) return false;
    auto bitsFrom = [&](int from) {  // the 64 bits from bit `from` up
        const int w = from / 64;
        const int b = from % 64;
        const std::uint64_t low = limb[w];
        const std::uint64_t next = w + 1 < 3 ? limb[w + 1] : 0;
        return b == 0 ? low : (low >> b) | (next << (64 - b));
    };
    const std::uint64_t t = bitsFrom(shift);
    const std::uint64_t fraction = bitsFrom(shift - 64);
    constexpr std::uint64_t kMargin = 1u << 8;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    if (fraction < kMargin || fraction > ~kMargin ||
        (fraction > kHalf - kMargin && fraction < kHalf + kMargin))
        return false;
    Remainder r;
    r.aboveHalf = fraction > kHalf;
    r.nonzero = true;
    out = Round18(t, r, point);
    return true;
}

}  // namespace

Digits18 SignificantDigits(double a) {
    Digits18 s;
    if (!ScaledDigits(a, s) && !WideDigits(a, s)) s = LibraryDigits(a);
    return s;
}

}  // namespace velmo
