// SPDX-License-Identifier: MIT
// FormatValueText against glibc snprintf and std::to_chars, notation by
// notation, over fixed sets of values. Every subject writes the text into a
// buffer of its own, as the label's paint takes it, so that no heap string
// hides the formatting.
//
// Two sets, measured apart:
//   in      magnitudes spread over 1e-20..1e20 with integers and exact ties
//           mixed in; for the hexadecimal and zero-padded integer notations
//           only those inside the 32-bit range, which they write in digits;
//   wide    magnitudes outside 1e-38..1.7e38 up to the ends of the double
//           range, subnormals included (general, fixed, exponent and integer
//           notations; the 32-bit notations write only the indicator there).
// The peers write the same notation: where the label writes a fixed-point
// value of 18 or more integer digits in general notation, so do they.
// The set-up checks every text of the subject against the reference
// implementation of the tests, so that a fast wrong answer cannot pass.
//
// Names: "<subject>/<set>/<notation>/p<precision>", subject one of valuetext,
// snprintf, to_chars; scripts/bench.sh forms the ratios from them.

#include <benchmark/benchmark.h>
#include <velmo/sysutils.h>
#include <velmo/valuetext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "valuetext_reference.h"

namespace {

constexpr int kValueCount = 10000;
constexpr std::uint64_t kSeed = 0x5EED5EED;

// Magnitudes spread evenly on a log scale from 1e-20 up to 10^maxExponent,
// both signs, with integers up to 10^maxIntExponent and exact ties (odd
// multiples of 1/2, 1/4, 1/8, 1/16) mixed in.
std::vector<double> SpreadValues(std::uint64_t seed, double maxExponent, double maxIntExponent) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> exponent(-20.0, maxExponent);
    std::uniform_real_distribution<double> intExponent(0.0, maxIntExponent);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<std::int64_t> odd(0, 999999);
    std::uniform_int_distribution<int> halvings(1, 4);
    std::bernoulli_distribution negative(0.5);
    std::vector<double> v;
    v.reserve(kValueCount);
    for (int i = 0; i < kValueCount; ++i) {
        double x = 0.0;
        switch (kind(rng)) {
            case 0:
                x = std::round(std::pow(10.0, intExponent(rng)));
                break;
            case 1:
                x = std::ldexp(double(2 * odd(rng) + 1), -halvings(rng));
                break;
            default:
                x = std::pow(10.0, exponent(rng));
                break;
        }
        v.push_back(negative(rng) ? -x : x);
    }
    return v;
}

std::vector<double> InRangeValues() {
    return SpreadValues(kSeed, 20.0, 12.0);
}

// The same kinds of values limited to what a 32-bit integer holds.
std::vector<double> Int32Values() {
    return SpreadValues(kSeed + 1, std::log10(2147483647.0), 9.0);
}

// Magnitudes spread evenly on a log scale over 4.9e-324..1e-38 and
// 1.7e38..1.8e308, half each, both signs; one in twenty a subnormal.
std::vector<double> WideValues() {
    std::mt19937_64 rng(kSeed + 2);
    std::uniform_real_distribution<double> small(-323.3, -38.0);
    std::uniform_real_distribution<double> large(38.24, 308.25);
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<std::uint64_t> subnormal(1, (std::uint64_t{1} << 52) - 1);
    std::bernoulli_distribution negative(0.5);
    std::vector<double> v;
    v.reserve(kValueCount);
    for (int i = 0; i < kValueCount; ++i) {
        double x = 0.0;
        const int k = kind(rng);
        if (k == 0)
            x = std::bit_cast<double>(subnormal(rng));
        else
            x = std::pow(10.0, k % 2 == 0 ? small(rng) : std::min(large(rng), 308.25));
        if (!std::isfinite(x) || x == 0.0) x = 1e300;
        v.push_back(negative(rng) ? -x : x);
    }
    return v;
}

enum class Set { In, Wide };

const std::vector<double>& Values(Set set, velmo::TDisplay type) {
    static const std::vector<double> in = InRangeValues();
    static const std::vector<double> int32 = Int32Values();
    static const std::vector<double> wide = WideValues();
    if (set == Set::Wide) return wide;
    return type == velmo::dtHex || type == velmo::dtZeroInt ? int32 : in;
}

struct Notation {
    velmo::TDisplay type;
    const char* name;
};
constexpr std::array<Notation, 6> kNotations = {{
    {velmo::dtFloat, "float"},
    {velmo::dtFixP, "fixp"},
    {velmo::dtExp, "exp"},
    {velmo::dtHex, "hex"},
    {velmo::dtZeroInt, "zeroint"},
    {velmo::dtInt, "int"},
}};
constexpr std::array<int, 2> kPrecisions = {4, 15};

// The significant digits that general and exponent notation show.
int Significant(int precision) {
    return std::max(precision, 2);
}

// The integer that the integer notations format, limited to 32 bits.
std::int32_t Int32Of(double v) {
    return static_cast<std::int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

const std::string kOverflow = "*********";

// Fixed point of 18 or more integer digits is written in general notation.
constexpr double kFixedLimit = 1e18;

struct Text {
    char buf[400];
    std::string_view view;
};

using Formatter = void (*)(Text&, double, velmo::TDisplay, int);

void ValueText(Text& out, double v, velmo::TDisplay type, int p) {
    static velmo::TValueTextBuffer buffer;
    out.view = velmo::FormatValueText(buffer, v, type, p, kOverflow);
}

void SnprintfText(Text& out, double v, velmo::TDisplay type, int p) {
    char* buf = out.buf;
    const std::size_t size = sizeof out.buf;
    int n = 0;
    const bool general = std::fabs(v) >= kFixedLimit;
    switch (type) {
        case velmo::dtFloat:
            n = std::snprintf(buf, size, "%.*G", Significant(p), v);
            break;
        case velmo::dtFixP:
            n = general ? std::snprintf(buf, size, "%.18G", v)
                        : std::snprintf(buf, size, "%.*f", p, v);
            break;
        case velmo::dtExp:
            n = std::snprintf(buf, size, "%.*E", Significant(p) - 1, v);
            break;
        case velmo::dtHex:
            n = std::snprintf(buf, size, "%.*X", std::min(p, 8), static_cast<unsigned>(Int32Of(v)));
            break;
        case velmo::dtZeroInt:
            n = std::snprintf(buf, size, "%.*d", p, Int32Of(v));
            break;
        case velmo::dtInt:
            n = general ? std::snprintf(buf, size, "%.18G", v)
                        : std::snprintf(buf, size, "%.0f", v);
            break;
    }
    out.view = std::string_view(buf, static_cast<std::size_t>(n));
}

// Writes an integer with at least `digits` digits, as "%.*d" does.
char* PutPadded(char* first, std::uint32_t magnitude, int base, int digits) {
    char tmp[16];
    char* end = std::to_chars(tmp, tmp + sizeof tmp, magnitude, base).ptr;
    const int n = static_cast<int>(end - tmp);
    if (n < digits) {
        std::memset(first, '0', static_cast<std::size_t>(digits - n));
        first += digits - n;
    }
    std::memcpy(first, tmp, static_cast<std::size_t>(n));
    return first + n;
}

void ToCharsText(Text& out, double v, velmo::TDisplay type, int p) {
    char* const buf = out.buf;
    char* const last = buf + sizeof out.buf;
    char* end = buf;
    const bool general = std::fabs(v) >= kFixedLimit;
    switch (type) {
        case velmo::dtFloat:
            end = std::to_chars(buf, last, v, std::chars_format::general, Significant(p)).ptr;
            break;
        case velmo::dtFixP:
            end = general ? std::to_chars(buf, last, v, std::chars_format::general, 18).ptr
                          : std::to_chars(buf, last, v, std::chars_format::fixed, p).ptr;
            break;
        case velmo::dtExp:
            end =
                std::to_chars(buf, last, v, std::chars_format::scientific, Significant(p) - 1).ptr;
            break;
        case velmo::dtHex:
            end = PutPadded(buf, static_cast<std::uint32_t>(Int32Of(v)), 16, std::min(p, 8));
            break;
        case velmo::dtZeroInt: {
            const std::int32_t n = Int32Of(v);
            if (n < 0) *end++ = '-';
            const auto magnitude =
                n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
            end = PutPadded(end, magnitude, 10, p);
            break;
        }
        case velmo::dtInt:
            end = general ? std::to_chars(buf, last, v, std::chars_format::general, 18).ptr
                          : std::to_chars(buf, last, v, std::chars_format::fixed, 0).ptr;
            break;
    }
    out.view = std::string_view(buf, static_cast<std::size_t>(end - buf));
}

// Whether the subject writes every value of the set as the reference does;
// checked once per set, notation and precision.
bool MatchesReference(Set set, velmo::TDisplay type, int precision) {
    static std::map<std::tuple<Set, velmo::TDisplay, int>, bool> checked;
    const auto key = std::make_tuple(set, type, precision);
    auto it = checked.find(key);
    if (it != checked.end()) return it->second;
    bool ok = true;
    for (double v : Values(set, type)) {
        Text text;
        ValueText(text, v, type, precision);
        const std::string expected =
            cltest::ReferenceValueText(v, type, precision, kOverflow, velmo::DecimalSeparator());
        if (text.view != expected) {
            std::fprintf(
                stderr, "bench_valuetext: %.17g in notation %d at precision %d gave %.*s, not %s\n",
                v, int(type), precision, int(text.view.size()), text.view.data(), expected.c_str());
            ok = false;
            break;
        }
    }
    checked.emplace(key, ok);
    return ok;
}

// One iteration formats the whole set once.
void FormatAll(benchmark::State& state, Formatter format, Set set, velmo::TDisplay type,
               int precision) {
    if (format == &ValueText && !MatchesReference(set, type, precision)) {
        state.SkipWithError("FormatValueText differs from the reference");
        return;
    }
    const std::vector<double>& values = Values(set, type);
    Text text;
    for (auto _ : state) {
        for (double v : values) {
            format(text, v, type, precision);
            benchmark::DoNotOptimize(text.view.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void RegisterAll() {
    struct Subject {
        const char* name;
        Formatter format;
    };
    const Subject subjects[] = {
        {"valuetext", &ValueText}, {"snprintf", &SnprintfText}, {"to_chars", &ToCharsText}};
    for (Set set : {Set::In, Set::Wide})
        for (const Notation& n : kNotations) {
            if (set == Set::Wide && (n.type == velmo::dtHex || n.type == velmo::dtZeroInt))
                continue;
            for (int p : kPrecisions)
                for (const Subject& s : subjects) {
                    const std::string name = std::string(s.name) +
                                             (set == Set::In ? "/in/" : "/wide/") + n.name + "/p" +
                                             std::to_string(p);
                    benchmark::RegisterBenchmark(name.c_str(), FormatAll, s.format, set, n.type, p)
                        ->Unit(benchmark::kMicrosecond);
                }
        }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
