// SPDX-License-Identifier: MIT
// The value text laid out in each notation, from the digits of decimal.h.

#include <velmo/sysutils.h>
#include <velmo/valuetext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "decimal.h"

namespace velmo {

namespace {

constexpr int kMaxPrecision = 15;
constexpr int kNoDecimalLimit = 9999;
constexpr int kMaxHexDigits = 8;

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
