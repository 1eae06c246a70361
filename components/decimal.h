// SPDX-License-Identifier: MIT
#pragma once

// The exact decimal digits of a double, which the value text lays out
// (valuetext.cpp). The first 18 significant digits are correctly rounded
// over the whole range of doubles: integer scaling of at most 192 bits for
// normal values from about 1e-38 to 2^127, a table of wide powers of ten
// (built with a 1056-bit integer) for the others, and the library's own
// conversion where that table's product is too close to call.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmo {

inline constexpr int kSignificant = 18;  // digits kept from the binary value

// |v| = 0.d1 d2 ... dk * 10^point, no trailing zeros; count 0 means zero.
struct DecimalForm {
    // Room past the digits, so that they are copied in one move of fixed size.
    char digits[kSignificant + 30];
    int count = 0;
    int point = 0;
    bool negative = false;
};

__extension__ typedef unsigned __int128 u128;

// Largest j with 10^j used in a division.
inline constexpr int kMaxPow10 = 21;

inline constexpr std::array<u128, kMaxPow10 + 1> kPow10 = [] {
    std::array<u128, kMaxPow10 + 1> t{};
    t[0] = 1;
    for (int i = 1; i <= kMaxPow10; ++i) t[i] = t[i - 1] * 10;
    return t;
}();

// The two digits of each number below 100.
inline constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the `count` decimal digits of q, two at a time; below 2^32 in 32-bit steps.
inline void WriteDigits(char* out, std::uint64_t q, int count) {
    int i = count;
    while (i >= 2 && q > 0xFFFFFFFFu) {
        const auto pair = static_cast<std::size_t>(q % 100) * 2;
        q /= 100;
        i -= 2;
        std::memcpy(out + i, kPairs + pair, 2);
    }
    auto r = static_cast<std::uint32_t>(q);
    while (i >= 2) {
        const auto pair = static_cast<std::size_t>(r % 100) * 2;
        r /= 100;
        i -= 2;
        std::memcpy(out + i, kPairs + pair, 2);
    }
    if (i == 1) out[0] = static_cast<char>('0' + r);
}

// The first 18 significant digits of a value, correctly rounded (an exact tie
// goes to the even neighbour): 10^17 <= digits < 10^18, value = 0.digits * 10^point.
struct Digits18 {
    std::uint64_t digits;
    int point;
};

// The first 18 significant digits of a finite a > 0, correctly rounded. Exact
// over the whole range: see the top of this header.
Digits18 SignificantDigits(double a);

// q / 10^n for 1 <= n <= 18 and q below 2^60 (18 digits are), as one multiplication by a
// reciprocal and a shift: exact for such q (Granlund and Montgomery), and with no branch
// on n, which differs from value to value.
struct Reciprocal {
    std::uint64_t multiplier;
    int shift;
};
inline constexpr int kDividendBits = 60;
inline constexpr std::array<Reciprocal, 19> kReciprocals = [] {
    std::array<Reciprocal, 19> t{};
    for (int n = 1; n <= 18; ++n) {
        const u128 d = kPow10[static_cast<std::size_t>(n)];
        int l = 0;
        while ((u128{1} << l) < d) ++l;
        const int shift = kDividendBits + l;
        t[static_cast<std::size_t>(n)] = {static_cast<std::uint64_t>((u128{1} << shift) / d + 1),
                                          shift};
    }
    return t;
}();

inline std::uint64_t DivPow10(std::uint64_t q, int n) {
    const Reciprocal& r = kReciprocals[static_cast<std::size_t>(n)];
    return static_cast<std::uint64_t>((u128{q} * r.multiplier) >> r.shift);
}

// Rounds half away from zero on the 18 correctly rounded digits of v, keeping at most
// maxDigits significant digits and maxDecimals places after the point; without
// `strip`, trailing zeros of the kept digits stay (fixed point writes them anyway).
inline DecimalForm ToDecimal(double v, int maxDigits, int maxDecimals, bool strip = true) {
    DecimalForm f;
    if (v == 0.0) return f;

    const double a = std::fabs(v);
    // No digit is kept below half a unit of the last decimal. The point of the 18
    // digits is at most two above the estimate that ScaledDigits makes from the
    // binary exponent (one for an estimate one short, one for a carry; a subnormal's
    // is lower still), so most such values are decided here, without their digits.
    const auto biased = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52);
    if ((((biased - 1023) * 78913) >> 18) + 3 + maxDecimals < 0) return f;
    const Digits18 s = SignificantDigits(a);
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
        // Without a branch on rest: up or down is as likely as not.
        q = whole + static_cast<std::uint64_t>(rest >= unit / 2);
        count = keep;
        if (q == kPow10[static_cast<std::size_t>(keep)]) {
            q = 1;
            count = 1;
            ++point;
        }
    }
    if (q == 0) return f;
    while (strip && q % 10 == 0) {
        q /= 10;
        --count;
    }
    // All 18 digit places in fixed steps, then the `count` that hold q in one
    // copy of fixed size: loops that end where the count ends would be
    // mispredicted from value to value.
    constexpr std::uint32_t kTen9 = 1000000000u;
    char all[kSignificant + 24];
    if (count <= 9) {
        WriteDigits(all, static_cast<std::uint32_t>(q), 9);
        std::memcpy(f.digits, all + 9 - count, 24);
    } else {
        const auto high = static_cast<std::uint32_t>(q / kTen9);
        WriteDigits(all, high, 9);
        WriteDigits(all + 9, static_cast<std::uint32_t>(q - std::uint64_t{high} * kTen9), 9);
        std::memcpy(f.digits, all + kSignificant - count, 24);
    }
    f.count = count;
    f.point = point;
    f.negative = v < 0.0;
    return f;
}

}  // namespace velmo
