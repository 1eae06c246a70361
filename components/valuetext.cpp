// SPDX-License-Identifier: MIT
#include <velmo/sysutils.h>
#include <velmo/valuetext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velmo {

namespace {

constexpr int kSignificant = 18;  // digits kept from the binary value
constexpr int kMaxPrecision = 15;
constexpr int kNoDecimalLimit = 9999;
constexpr int kMaxHexDigits = 8;

// |v| = 0.d1 d2 ... dk * 10^point, no trailing zeros; count 0 means zero.
struct DecimalForm {
    // Room past the digits, so that they are copied in one move of fixed size.
    char digits[kSignificant + 30];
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

// q / 10^n for 1 <= n <= 18 and q below 2^60 (18 digits are), as one multiplication by a
// reciprocal and a shift: exact for such q (Granlund and Montgomery), and with no branch
// on n, which differs from value to value.
struct Reciprocal {
    std::uint64_t multiplier;
    int shift;
};
constexpr int kDividendBits = 60;
constexpr std::array<Reciprocal, 19> kReciprocals = [] {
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

std::uint64_t DivPow10(std::uint64_t q, int n) {
    const Reciprocal& r = kReciprocals[static_cast<std::size_t>(n)];
    return static_cast<std::uint64_t>((u128{q} * r.multiplier) >> r.shift);
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the `count` decimal digits of q, two at a time; below 2^32 in 32-bit steps.
void WriteDigits(char* out, std::uint64_t q, int count) {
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

// Rounds half away from zero on the 18 correctly rounded digits of v, keeping at most
// maxDigits significant digits and maxDecimals places after the point; without
// `strip`, trailing zeros of the kept digits stay (fixed point writes them anyway).
DecimalForm ToDecimal(double v, int maxDigits, int maxDecimals, bool strip = true) {
    DecimalForm f;
    if (v == 0.0) return f;

    const double a = std::fabs(v);
    // No digit is kept below half a unit of the last decimal. The point of the 18
    // digits is at most two above the estimate that ScaledDigits makes from the
    // binary exponent (one for an estimate one short, one for a carry; a subnormal's
    // is lower still), so most such values are decided here, without their digits.
    const auto biased = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52);
    if ((((biased - 1023) * 78913) >> 18) + 3 + maxDecimals < 0) return f;
    Digits18 s;
    if (!ScaledDigits(a, s) && !WideDigits(a, s)) s = LibraryDigits(a);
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

// Collects a number text in a caller's buffer. A separator of up to kShortSeparator bytes
// goes straight into the buffer; a longer one is only marked and copied when the text is
// made whole.
class TextBuffer {
public:
    TextBuffer(TValueTextBuffer& storage, std::string_view separator)
        : buf_(storage.text), sep_(separator) {}
    void Put(char c) { buf_[len_++] = c; }
    // Up to kRun digits of a DecimalForm, whose room past them may be read:
    // one copy of fixed size, which the compiler does in a few moves.
    void PutDigits(const char* s, int n) {
        if (n <= 0) return;
        std::memcpy(buf_ + len_, s, kRun);
        len_ += n;
    }
    // Up to kRun of `c`, none for n below 1; what is written past them is
    // overwritten or unused. Without a branch: n varies from value to value.
    void PutRepeated(char c, int n) {
        std::memset(buf_ + len_, c, kRun);
        len_ += std::max(n, 0);
    }
    // The most that one fixed-size copy writes.
    static constexpr std::size_t kRun = 24;
    // Room for `n` characters that the caller writes itself.
    char* Reserve(int n) {
        char* at = buf_ + len_;
        len_ += n;
        return at;
    }
    void PutUnsigned(std::uint64_t n, int minDigits) {
        const int k = DigitCount(n);
        const int pad = std::max(minDigits - k, 0);
        // Through a local pointer: stores through a char pointer may alias len_.
        char* out = buf_ + len_;
        std::memset(out, '0', kRun);
        WriteDigits(out + pad, n, k);
        len_ += pad + k;
    }
    // The decimal digits of n, at least one.
    static int DigitCount(std::uint64_t n) {
        // From the bit count: log10(2) ~ 1233 / 4096. n | 1 has the same count
        // (powers of ten are even) and gives zero its one digit.
        const std::uint64_t m = n | 1;
        const int guess = (std::bit_width(m) * 1233) >> 12;  // floor(log10(m)) or one more
        return guess + 1 -
               static_cast<int>(
                   m < static_cast<std::uint64_t>(kPow10[static_cast<std::size_t>(guess)]));
    }
    void PutSeparator() { MoveTo(PutSeparator(At())); }
    // The separator written at `at`, which At() gave; returns where it ends.
    char* PutSeparator(char* at) {
        const std::string_view sep = sep_;
        if (sep.size() == 1) {
            *at = sep[0];
            return at + 1;
        }
        if (sep.size() <= kShortSeparator) {
            for (std::size_t i = 0; i < sep.size(); ++i) at[i] = sep[i];
            return at + sep.size();
        }
        sepAt_ = static_cast<int>(at - buf_);
        return at;
    }
    // For a caller that writes through a pointer of its own and then moves the end
    // there: a local pointer stays in a register, where len_ would be reloaded after
    // every store through a char pointer, which may alias it.
    char* At() { return buf_ + len_; }
    void MoveTo(const char* end) { len_ = static_cast<int>(end - buf_); }

    std::string_view View(TValueTextBuffer& storage) const {
        if (sepAt_ < 0) return std::string_view(buf_, static_cast<std::size_t>(len_));
        storage.longText.clear();
        Join(storage.longText);
        return storage.longText;
    }

private:
    void Join(std::string& out) const {
        const std::string_view sep = sep_;
        out.reserve(static_cast<std::size_t>(len_) + sep.size());
        out.append(buf_, static_cast<std::size_t>(sepAt_));
        out.append(sep);
        out.append(buf_ + sepAt_, static_cast<std::size_t>(len_ - sepAt_));
    }

    // The longest text: sign, 18 integer digits, 15 decimals; then a separator
    // of one character, and room for a last fixed-size copy.
    static constexpr int kLongestText = 34;
    static constexpr std::size_t kShortSeparator = 4;
    static_assert(kLongestText + kShortSeparator + kRun <= sizeof(TValueTextBuffer::text));
    char* buf_;
    std::string_view sep_;
    int len_ = 0;
    int sepAt_ = -1;
};

void PutGeneral(TextBuffer& t, const DecimalForm& f, int p) {
    if (f.negative) t.Put('-');
    if (f.point > p || f.point < -3) {
        t.Put(f.digits[0]);
        if (f.count > 1) {
            t.PutSeparator();
            t.PutDigits(f.digits + 1, f.count - 1);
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
            t.PutDigits(f.digits, f.count);
        }
    } else {
        const int whole = std::min(f.count, f.point);
        t.PutDigits(f.digits, whole);
        t.PutRepeated('0', f.point - whole);
        if (f.count > f.point) {
            t.PutSeparator();
            t.PutDigits(f.digits + f.point, f.count - f.point);
        }
    }
}

// PutExponent and PutFixed write runs of fixed size and choose their lengths without a
// branch: the sign, the digit count and the magnitude vary from value to value and would
// be mispredicted. A run may write past its end; the next one overwrites that.
void PutExponent(TextBuffer& t, const DecimalForm& f, int p) {
    char* out = t.At();
    *out = '-';
    out += static_cast<int>(f.negative);
    *out = f.count > 0 ? f.digits[0] : '0';
    out = t.PutSeparator(out + 1);
    std::memcpy(out, f.digits + 1, TextBuffer::kRun);
    std::memset(out + std::max(f.count - 1, 0), '0', TextBuffer::kRun);
    out += p - 1;
    // A double's decimal exponent has at most three digits.
    const int e = f.count > 0 ? f.point - 1 : 0;
    const auto a = static_cast<std::size_t>(std::abs(e));
    out[0] = 'E';
    out[1] = e < 0 ? '-' : '+';
    out[2] = static_cast<char>('0' + a / 100);
    std::memcpy(out + 3, kPairs + 2 * (a % 100), 2);
    t.MoveTo(out + 5);
}

void PutFixed(TextBuffer& t, const DecimalForm& f, int d) {
    if (f.point > kSignificant) {
        DecimalForm general = f;
        while (general.count > 0 && general.digits[general.count - 1] == '0') --general.count;
        PutGeneral(t, general, kSignificant);
        return;
    }
    char* out = t.At();
    *out = '-';
    out += static_cast<int>(f.negative);
    // The digits before the point, then zeros up to it, or the one zero of a value below 1.
    std::memcpy(out, f.digits, TextBuffer::kRun);
    std::memset(out + std::clamp(std::min(f.count, f.point), 0, kSignificant), '0',
                TextBuffer::kRun);
    out += std::max(f.point, 1);
    if (d > 0) {
        out = t.PutSeparator(out);
        // Zeros after the point, the digits there, and zeros to the last decimal.
        const int lead = std::clamp(-f.point, 0, d);
        const int from = std::max(f.point, 0);
        const int shown = std::clamp(f.count - from, 0, d - lead);
        std::memset(out, '0', kMaxPrecision + 1);
        std::memcpy(out + lead, f.digits + from, TextBuffer::kRun);
        std::memset(out + lead + shown, '0', TextBuffer::kRun);
        out += d;
    }
    t.MoveTo(out);
}

// NaN compares false and so fails the test.
bool FitsInt32(double v) {
    return v >= -2147483648.0 && v <= 2147483647.0;
}

// |v| rounded, ties to the even neighbour, for |v| up to 2^31. Works on the bits of |v|,
// so that the result does not depend on the floating-point rounding mode, and without
// branches, which on random values would be mispredicted half the time.
std::uint32_t RoundedMagnitude(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v) & ~(std::uint64_t{1} << 63);
    // |v| = m * 2^-s with s from 21 up; below 2^-10 every s from 63 on rounds to zero
    // alike, and so do subnormals with the leading bit of a normal value.
    const int s = std::min(1075 - static_cast<int>(bits >> 52), 63);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const std::uint64_t n = m >> s;
    // The fraction in the top bits: above 2^63 is past one half, and a tie goes up when n is odd.
    const std::uint64_t fraction = m << (64 - s);
    return static_cast<std::uint32_t>(n + ((fraction + (n & 1)) > (std::uint64_t{1} << 63)));
}

std::int64_t RoundHalfEven(double v) {
    const std::int64_t n = RoundedMagnitude(v);
    return v < 0.0 ? -n : n;
}

// The two hexadecimal digits of each byte.
constexpr std::array<char, 512> kHexPairs = [] {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::array<char, 512> t{};
    for (int b = 0; b < 256; ++b) {
        t[static_cast<std::size_t>(2 * b)] = kHex[b >> 4];
        t[static_cast<std::size_t>(2 * b + 1)] = kHex[b & 0xF];
    }
    return t;
}();

void PutHex(TextBuffer& t, std::int64_t n, int h) {
    // Only the last h digits survive, so the zero-padded low h nibbles are the whole answer.
    auto u = static_cast<std::uint32_t>(n);
    char* out = t.Reserve(h);
    int i = h;
    for (; i >= 2; i -= 2, u >>= 8) std::memcpy(out + i - 2, kHexPairs.data() + 2 * (u & 0xFF), 2);
    if (i == 1) out[0] = kHexPairs[2 * (u & 0xF) + 1];
}

// The characters of digits 2j + 2 and 2j + 1 from the end of m, the first in the low
// byte: the first two decimals of the fraction of m / 100^(j + 1). That fraction times
// 2^64 is m * ceil(2^64 / 100^(j + 1)) mod 2^64 but for an excess below m < 2^32, far
// less than the 2^64 / 100^(j + 1) that would change a digit. Each pair on its own, so
// that none waits for another.
template <int J>
std::uint64_t DigitPairChars(std::uint32_t m) {
    constexpr std::uint64_t kFactor =
        ~std::uint64_t{0} / static_cast<std::uint64_t>(kPow10[2 * J + 2]) + 1;
    const std::uint64_t fraction = m * kFactor;
    const auto pair = static_cast<std::size_t>((u128{fraction} * 100) >> 64);
    std::uint16_t chars;
    std::memcpy(&chars, kPairs + 2 * pair, 2);
    return chars;
}

// For n of bit width b + 1: the digit count of 2^b in the high half, and in the low half
// what takes a sum with n past the next power of ten when n reaches it.
constexpr std::array<std::uint64_t, 32> kDigitCountSteps = [] {
    std::array<std::uint64_t, 32> t{};
    for (int b = 0; b < 32; ++b) {
        const std::uint64_t low = std::uint64_t{1} << b;
        std::uint64_t ten = 10;
        std::uint64_t digits = 1;
        while (ten <= low) {
            ten *= 10;
            ++digits;
        }
        const bool reaches = ten <= 2 * low - 1;
        t[static_cast<std::size_t>(b)] =
            (digits << 32) + (reaches ? (std::uint64_t{1} << 32) - ten : 0);
    }
    return t;
}();

// The decimal digits of n, at least one.
int DigitCount32(std::uint32_t n) {
    const auto b = static_cast<std::size_t>(std::bit_width(n | 1) - 1);
    return static_cast<int>((n + kDigitCountSteps[b]) >> 32);
}

static_assert(std::endian::native == std::endian::little, "the digit lanes are stored as bytes");

// dtZeroInt written from the start of `text`: its length, or -1 for a value beyond the
// 32-bit integers (NaN included).
int ZeroIntText(char* text, double v, int precision) {
    if (!FitsInt32(v)) return -1;
    const std::uint32_t magnitude = RoundedMagnitude(v);
    const bool negative = v < 0.0 && magnitude != 0;
    const int length = static_cast<int>(negative) +
                       std::max(std::clamp(precision, 0, kMaxPrecision), DigitCount32(magnitude));
    // Six zeros and the ten digits of a 32-bit magnitude, formed in registers and
    // shifted so that the last `length` come first; the sign then replaces the first.
    // One store of fixed size: no digit loop whose end varies, and no copy of
    // digits just stored, which would wait for those stores.
    std::uint16_t highPair;  // at most 21
    std::memcpy(&highPair, kPairs + 2 * (magnitude / 100000000), 2);
    const std::uint64_t high = 0x0000303030303030ull | (std::uint64_t{highPair} << 48);
    const std::uint64_t low = DigitPairChars<3>(magnitude) | (DigitPairChars<2>(magnitude) << 16) |
                              (DigitPairChars<1>(magnitude) << 32) |
                              (DigitPairChars<0>(magnitude) << 48);
    const u128 all = ((u128{low} << 64) | high) >> (8 * (16 - length));
    std::memcpy(text, &all, sizeof all);
    // A byte store over the wider one, which no load waits for. Chosen by a mask: the
    // sign of random values would mispredict a branch half the time.
    const unsigned signMask = 0u - static_cast<unsigned>(negative);
    text[0] = static_cast<char>((static_cast<unsigned>(all) & ~signMask) | ('-' & signMask));
    return length;
}

// What the text is besides the digits that `t` collects.
enum class Outcome { Digits, Overflow, NaN, Inf, Nothing };

// Every notation but dtZeroInt, which ZeroIntText writes.
Outcome Compose(TextBuffer& t, double Value, TDisplay DisplayType, int Precision) {
    const int precision = std::clamp(Precision, 0, kMaxPrecision);

    switch (DisplayType) {
        case dtHex:
            if (!FitsInt32(Value)) return Outcome::Overflow;
            PutHex(t, RoundHalfEven(Value), std::min(precision, kMaxHexDigits));
            return Outcome::Digits;
        case dtFloat:
        case dtFixP:
        case dtExp:
        case dtInt:
            break;
        default:
            return Outcome::Nothing;
    }

    if (std::isnan(Value)) return Outcome::NaN;
    if (std::isinf(Value)) return Outcome::Inf;

    const int digits = std::max(precision, 2);
    switch (DisplayType) {
        case dtFloat:
            PutGeneral(t, ToDecimal(Value, digits, kNoDecimalLimit), digits);
            break;
        case dtExp:
            // Unstripped: the exponent form writes the zeros anyway.
            PutExponent(t, ToDecimal(Value, digits, kNoDecimalLimit, false), digits);
            break;
        case dtFixP:
            PutFixed(t, ToDecimal(Value, kSignificant, precision, false), precision);
            break;
        default:  // dtInt
            PutFixed(t, ToDecimal(Value, kSignificant, 0, false), 0);
            break;
    }
    return Outcome::Digits;
}

}  // namespace

namespace {

// The text of every outcome but digits.
std::string_view OutcomeText(Outcome outcome, std::string_view overflowIndicator) {
    switch (outcome) {
        case Outcome::Overflow:
            return overflowIndicator;
        case Outcome::NaN:
            return "NAN";
        case Outcome::Inf:
            return "INF";
        case Outcome::Digits:
        case Outcome::Nothing:
            break;
    }
    return {};
}

// Out of line, so that the zero-padded integer path stays a leaf that saves no registers.
[[gnu::noinline]] std::string_view ComposedText(TValueTextBuffer& buffer, double Value,
                                                TDisplay DisplayType, int Precision,
                                                std::string_view OverflowIndicator,
                                                std::string_view separator) {
    TextBuffer t(buffer, separator);
    const Outcome outcome = Compose(t, Value, DisplayType, Precision);
    if (outcome == Outcome::Digits) return t.View(buffer);
    return OutcomeText(outcome, OverflowIndicator);
}

// dtZeroInt, which writes no separator, in `buffer`.
inline std::string_view ZeroIntResult(TValueTextBuffer& buffer, double Value, int Precision,
                                      std::string_view OverflowIndicator) {
    const int length = ZeroIntText(buffer.text, Value, Precision);
    if (length < 0) return OverflowIndicator;
    return std::string_view(buffer.text, static_cast<std::size_t>(length));
}

}  // namespace

std::string FormatValueText(double Value, TDisplay DisplayType, int Precision,
                            const std::string& OverflowIndicator) {
    TValueTextBuffer storage;
    return std::string(FormatValueText(storage, Value, DisplayType, Precision, OverflowIndicator));
}

std::string_view FormatValueText(TValueTextBuffer& buffer, double Value, TDisplay DisplayType,
                                 int Precision, std::string_view OverflowIndicator) {
    if (DisplayType != dtZeroInt)
        return ComposedText(buffer, Value, DisplayType, Precision, OverflowIndicator,
                            DecimalSeparator());
    return ZeroIntResult(buffer, Value, Precision, OverflowIndicator);
}

std::string_view FormatValueText(TValueTextBuffer& buffer, double Value, TDisplay DisplayType,
                                 int Precision, std::string_view OverflowIndicator,
                                 std::string_view DecimalSeparator) {
    if (DisplayType != dtZeroInt)
        return ComposedText(buffer, Value, DisplayType, Precision, OverflowIndicator,
                            DecimalSeparator);
    return ZeroIntResult(buffer, Value, Precision, OverflowIndicator);
}

}  // namespace velmo
