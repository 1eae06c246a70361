// SPDX-License-Identifier: MIT
#include "valuetext_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace cltest {

namespace {

// Writes a double as text by exact integer arithmetic and digit strings. Expand turns the bits
// into all decimal digits and a rounding of them to 18; MakeDecimalForm rounds those 18 again to
// the limits asked for, and General, Exponent or Fixed lays out the result. The hexadecimal and
// zero-padded integers take another path: RoundHalfEven decides on the exact digits. Both paths
// read CachedExpansion, which holds one expansion per thread, so a reference from it is good only
// until that thread asks for another value.
constexpr int kSignificant = 18;
// More than any double needs: point is never below -323, so d + point stays far above p and the
// significant-digit limit decides alone.
constexpr int kNoDecimalLimit = 9999;

// An unsigned integer of any size, 32-bit limbs, least significant first.
class BigUInt {
public:
    // Zero has no limbs at all, and IsZero relies on that.
    explicit BigUInt(std::uint64_t v) {
        for (; v != 0; v >>= 32) limbs_.push_back(static_cast<std::uint32_t>(v));
    }
    bool IsZero() const { return limbs_.empty(); }
    // The factor must not be 0, or zero limbs would stay behind and IsZero would miss them.
    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // Cannot overflow: (2^32 - 1)^2 plus a carry below 2^32 is less than 2^64.
            const std::uint64_t t = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // Divides in place and returns the remainder.
    std::uint32_t Divide(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            // rest is below the divisor, so the quotient fits in 32 bits.
            const std::uint64_t t = (rest << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(t / divisor);
            rest = t % divisor;
        }
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
        return static_cast<std::uint32_t>(rest);
    }
    // Decimal digits, most significant first; "" for zero.
    std::string Decimal() const {
        // Works on a copy, because Divide consumes the number.
        BigUInt t = *this;
        std::string reversed;
        while (!t.IsZero()) {
            // 10^9 is the largest power of ten in 32 bits, so each division yields nine digits.
            // The last chunk may add leading zeros, which are stripped afterwards.
            std::uint32_t chunk = t.Divide(1000000000u);
            for (int i = 0; i < 9; ++i, chunk /= 10)
                reversed += static_cast<char>('0' + chunk % 10);
        }
        while (!reversed.empty() && reversed.back() == '0') reversed.pop_back();
        return std::string(reversed.rbegin(), reversed.rend());
    }

private:
    std::vector<std::uint32_t> limbs_;
};

std::string UnsignedText(std::uint64_t n) {
    std::string reversed;
    // The loop runs at least once, so 0 gives "0" and not an empty text.
    do {
        reversed += static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string PadLeft(std::string s, std::size_t width) {
    // A text already longer than the width is left whole.
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

// Digit i (0-based) of the string, "0" past its end.
char DigitAt(const std::string& digits, int i) {
    return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)]
                                                         : '0';
}

// Adds one unit in the last place; true when the carry runs out of the first digit.
bool Increment(std::string& digits) {
    // "199" becomes "200" and returns false; "999" becomes "000" and returns true, and the caller
    // must then put a 1 in front and raise the point. An empty string returns true as well.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// The exact digits of |v| and, rounded from them, its first 18 significant digits.
struct Expansion {
    ExactDecimal exact;
    std::string s;  // always 18 digits
    int point = 0;
};

// The sign bit must be clear, since it would otherwise land in the biased exponent.
Expansion Expand(std::uint64_t bits) {
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // Normal numbers carry a hidden leading bit; subnormals do not, and share the exponent of
    // biased 1, which is -1074.
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = biased == 0 ? -1074 : biased - 1075;

    // |v| = m x 2^e, or m x 5^-e / 10^-e: an integer either way, then the point.
    BigUInt n(m);
    for (int left = std::abs(e); left > 0;) {
        // 2^31 and 5^13 = 1220703125 are the largest powers of 2 and 5 that fit the 32-bit factor.
        const int step = std::min(left, e >= 0 ? 31 : 13);
        std::uint32_t factor = 1;
        for (int i = 0; i < step; ++i) factor *= e >= 0 ? 2 : 5;
        n.Multiply(factor);
        left -= step;
    }
    Expansion x;
    x.exact.digits = n.Decimal();
    // For 2.5, e is -51 and n has 52 digits, so the point is 52 - 51 = 1 and the digits shrink to
    // "25".
    x.exact.point = static_cast<int>(x.exact.digits.size()) + std::min(e, 0);
    while (!x.exact.digits.empty() && x.exact.digits.back() == '0') x.exact.digits.pop_back();

    // The 18th digit rounded to nearest; an exact tie goes to the even digit,
    // as a correctly rounded conversion does.
    const std::string& all = x.exact.digits;
    x.s = all.substr(0, kSignificant);
    x.s.resize(kSignificant, '0');
    x.point = x.exact.point;
    if (all.size() > kSignificant) {
        const char next = all[kSignificant];
        // Trailing zeros are gone by now, so any digit after the 5 is or leads to a non-zero one,
        // and the value lies above the tie.
        const bool above = next > '5' || (next == '5' && all.size() > kSignificant + 1);
        const bool tie = next == '5' && all.size() == kSignificant + 1;
        if ((above || (tie && (x.s.back() - '0') % 2 == 1)) && Increment(x.s)) {
            x.s = "1" + std::string(kSignificant - 1, '0');
            ++x.point;
        }
    }
    return x;
}

// Callers ask for the same value in every notation in a row; the last one is kept.
const Expansion& CachedExpansion(double v) {
    thread_local std::uint64_t lastBits = 0;
    thread_local Expansion last;
    // The sign is masked off, so v and -v share one expansion.
    const auto bits = std::bit_cast<std::uint64_t>(v) & ~(std::uint64_t{1} << 63);
    // lastBits starts at 0 while last is still empty, so zero is expanded each time instead of
    // being taken for a hit.
    if (bits != lastBits || bits == 0) {
        last = Expand(bits);
        lastBits = bits;
    }
    return last;
}

using DecimalForm = RoundedDecimal;

// The decimal form for a significant-digit limit p and a decimal limit d.
DecimalForm MakeDecimalForm(double v, int p, int d) {
    // Either zero gives the default form, with no sign and no digits.
    if (v == 0.0) return {};
    const Expansion& x = CachedExpansion(v);
    const std::string& s = x.s;
    int point = x.point;

    DecimalForm f;
    f.negative = v < 0;
    // n is the number of digits kept. For 1555.25 with d = 1 the point is 4 and n is 5; the next
    // digit is a 5, so "15552" goes up to "15553", read as 1555.3.
    int n = d + point;
    // The value is below a tenth of the last decimal, as 0.004 is with d = 1, and rounds to zero.
    if (n < 0) return {};
    n = std::min(n, p);
    if (n >= kSignificant) {
        f.digits = s;
    } else if (s[static_cast<std::size_t>(n)] >= '5') {
        f.digits = s.substr(0, static_cast<std::size_t>(n));
        // With n = 0 no digit is kept, yet 0.5 with d = 0 must become 1: digits "1", point raised
        // from 0 to 1. A carry out of "99" ends the same way.
        if (n == 0 || Increment(f.digits)) {
            f.digits = "1";
            ++point;
        }
    } else {
        f.digits = s.substr(0, static_cast<std::size_t>(n));
    }
    while (!f.digits.empty() && f.digits.back() == '0') f.digits.pop_back();
    // A value rounded away to nothing loses its sign too, so "-0" does not appear.
    if (f.digits.empty()) return {};
    f.point = point;
    return f;
}

std::string General(const DecimalForm& f, int p, const std::string& sep) {
    std::string out = f.negative ? "-" : "";
    // 0.0001 has point -3 and is written out; 0.00001 has point -4 and becomes "1E-5". The digits
    // are not empty here, since a zero has point 0.
    if (f.point > p || f.point < -3) {
        out += f.digits[0];
        if (f.digits.size() > 1) out += sep + f.digits.substr(1);
        out += 'E';
        const int e = f.point - 1;
        if (e < 0) out += '-';
        out += UnsignedText(static_cast<std::uint64_t>(std::abs(e)));
    } else if (f.point <= 0) {
        out += '0';
        if (!f.digits.empty())
            out += sep + std::string(static_cast<std::size_t>(-f.point), '0') + f.digits;
    } else {
        // DigitAt supplies the zeros that were stripped: "15" with point 4 gives 1500.
        for (int i = 0; i < f.point; ++i) out += DigitAt(f.digits, i);
        if (static_cast<int>(f.digits.size()) > f.point)
            out += sep + f.digits.substr(static_cast<std::size_t>(f.point));
    }
    return out;
}

// Writes all p digits, zeros included: 1555.25 with p = 3 and "." gives "1.56E+003", and zero
// gives "0.00E+000".
std::string Exponent(const DecimalForm& f, int p, const std::string& sep) {
    std::string out = f.negative ? "-" : "";
    out += DigitAt(f.digits, 0);
    out += sep;
    for (int i = 1; i < p; ++i) out += DigitAt(f.digits, i);
    const int e = f.digits.empty() ? 0 : f.point - 1;
    out += 'E';
    out += e < 0 ? '-' : '+';
    out += PadLeft(UnsignedText(static_cast<std::uint64_t>(std::abs(e))), 3);
    return out;
}

std::string Fixed(const DecimalForm& f, int d, const std::string& sep) {
    // Beyond 18 integer digits the notation changes: 1e18 has point 19 and comes out as "1E18".
    if (f.point > kSignificant) return General(f, kSignificant, sep);
    std::string out = f.negative ? "-" : "";
    if (f.point <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < f.point; ++i) out += DigitAt(f.digits, i);
    }
    if (d > 0) {
        out += sep;
        // Zeros between the separator and the first digit, at most d of them: 0.0012 with d = 4
        // has point -2, so two zeros and then "12".
        const int zeros = f.point < 0 ? std::min(-f.point, d) : 0;
        out += std::string(static_cast<std::size_t>(zeros), '0');
        const int from = std::max(f.point, 0);
        for (int i = 0; i < d - zeros; ++i) out += DigitAt(f.digits, from + i);
    }
    return out;
}

// Nearest integer, a tie to the even neighbour, decided on the exact digits.
std::int64_t RoundHalfEven(double v) {
    // Callers check OutsideInt32 first, which keeps whole far from overflow.
    if (v == 0.0) return 0;
    const ExactDecimal& x = CachedExpansion(v).exact;
    std::uint64_t whole = 0;
    for (int i = 0; i < x.point; ++i)
        whole = whole * 10 + static_cast<std::uint64_t>(DigitAt(x.digits, i) - '0');
    // The zeros after the point are put back, so 0.05 gives "05" and its 5 is not taken for a
    // half.
    const std::string fraction =
        x.point >= 0 ? (x.point < static_cast<int>(x.digits.size())
                            ? x.digits.substr(static_cast<std::size_t>(x.point))
                            : "")
                     : std::string(static_cast<std::size_t>(-x.point), '0') + x.digits;
    const bool above =
        !fraction.empty() && (fraction[0] > '5' || (fraction[0] == '5' && fraction.size() > 1));
    const bool tie = fraction == "5";
    // 2.5 stays at 2 and 3.5 goes to 4.
    if (above || (tie && whole % 2 == 1)) ++whole;
    const auto n = static_cast<std::int64_t>(whole);
    return v < 0 ? -n : n;
}

std::string HexText(std::int64_t n, int h) {
    // Negative numbers wrap to two's complement: -1 with h = 4 gives "FFFFFFFF", of which the last
    // four digits are kept. With h = 0 nothing is left.
    auto u = static_cast<std::uint32_t>(n);
    std::string reversed;
    do {
        reversed += "0123456789ABCDEF"[u % 16];
        u /= 16;
    } while (u != 0);
    std::string t =
        PadLeft(std::string(reversed.rbegin(), reversed.rend()), static_cast<std::size_t>(h));
    if (static_cast<int>(t.size()) > h) t = t.substr(t.size() - static_cast<std::size_t>(h));
    return t;
}

// NaN compares false with both bounds and needs its own test. The value is checked before
// rounding, so 2147483647.4 counts as outside.
bool OutsideInt32(double v) {
    return std::isnan(v) || v > 2147483647.0 || v < -2147483648.0;
}

}  // namespace

RoundedDecimal ReferenceDecimal(double v, int p, int d) {
    return MakeDecimalForm(v, p, d);
}

ExactDecimal ExactDecimalOf(double v) {
    return CachedExpansion(v).exact;
}

std::string ReferenceValueText(double value, velmo::TDisplay type, int precision,
                               const std::string& overflowIndicator, const std::string& separator) {
    const int p = std::max(precision, 2);
    switch (type) {
        case velmo::dtHex:
            // Checked ahead of the NAN and INF texts, so in the two integer notations those values
            // give the overflow indicator.
            if (OutsideInt32(value)) return overflowIndicator;
            return HexText(RoundHalfEven(value), std::min(precision, 8));
        case velmo::dtZeroInt: {
            if (OutsideInt32(value)) return overflowIndicator;
            const std::int64_t n = RoundHalfEven(value);
            // The sign is not part of the padded width: -5 with precision 3 gives "-005".
            return (n < 0 ? "-" : "") +
                   PadLeft(UnsignedText(static_cast<std::uint64_t>(n < 0 ? -n : n)),
                           static_cast<std::size_t>(precision));
        }
        default:
            break;
    }
    if (std::isnan(value)) return "NAN";
    // Both infinities give the same text, without a sign.
    if (std::isinf(value)) return "INF";
    switch (type) {
        case velmo::dtFloat:
            return General(MakeDecimalForm(value, p, kNoDecimalLimit), p, separator);
        case velmo::dtFixP:
            return Fixed(MakeDecimalForm(value, kSignificant, precision), precision, separator);
        case velmo::dtExp:
            return Exponent(MakeDecimalForm(value, p, kNoDecimalLimit), p, separator);
        default:  // dtInt
            // Rounds half away from zero, so 2.5 gives "3" here but 2 in dtZeroInt and dtHex.
            return Fixed(MakeDecimalForm(value, kSignificant, 0), 0, separator);
    }
}

}  // namespace cltest
