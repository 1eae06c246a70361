// FormatValueText against glibc snprintf and std::to_chars, notation by
// notation, over one fixed set of values. Every subject turns a double into a
// std::string, as the label needs it, so the peers pay for the string too.
//
// Names: "<subject>/<notation>/p<precision>", subject one of valuetext,
// snprintf, to_chars; scripts/bench.sh forms the ratios from them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <velmo/valuetext.h>

namespace {

constexpr int kValueCount = 10000;
constexpr std::uint64_t kSeed = 0x5EED5EED;

// Magnitudes spread evenly over 1e-20..1e20 on a log scale, both signs, with
// integers and exact ties (odd multiples of 1/2, 1/4, 1/8, 1/16) mixed in.
const std::vector<double>& Values() {
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(kSeed);
        std::uniform_real_distribution<double> exponent(-20.0, 20.0);
        std::uniform_real_distribution<double> intExponent(0.0, 12.0);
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
    }();
    return values;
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

std::string ValueText(double v, velmo::TDisplay type, int p) {
    return velmo::FormatValueText(v, type, p, kOverflow);
}

std::string SnprintfText(double v, velmo::TDisplay type, int p) {
    char buf[64];
    int n = 0;
    switch (type) {
        case velmo::dtFloat:
            n = std::snprintf(buf, sizeof buf, "%.*g", Significant(p), v);
            break;
        case velmo::dtFixP:
            n = std::snprintf(buf, sizeof buf, "%.*f", p, v);
            break;
        case velmo::dtExp:
            n = std::snprintf(buf, sizeof buf, "%.*e", Significant(p) - 1, v);
            break;
        case velmo::dtHex:
            n = std::snprintf(buf, sizeof buf, "%.*X", std::min(p, 8),
                              static_cast<unsigned>(Int32Of(v)));
            break;
        case velmo::dtZeroInt:
            n = std::snprintf(buf, sizeof buf, "%.*d", p, Int32Of(v));
            break;
        case velmo::dtInt:
            n = std::snprintf(buf, sizeof buf, "%.0f", v);
            break;
    }
    return std::string(buf, static_cast<std::size_t>(n));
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

std::string ToCharsText(double v, velmo::TDisplay type, int p) {
    char buf[64];
    char* const last = buf + sizeof buf;
    char* end = buf;
    switch (type) {
        case velmo::dtFloat:
            end = std::to_chars(buf, last, v, std::chars_format::general, Significant(p)).ptr;
            break;
        case velmo::dtFixP:
            end = std::to_chars(buf, last, v, std::chars_format::fixed, p).ptr;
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
            end = std::to_chars(buf, last, v, std::chars_format::fixed, 0).ptr;
            break;
    }
    return std::string(buf, end);
}

using Formatter = std::string (*)(double, velmo::TDisplay, int);

// One iteration formats the whole set once.
void FormatAll(benchmark::State& state, Formatter format, velmo::TDisplay type, int precision) {
    const std::vector<double>& values = Values();
    for (auto _ : state) {
        for (double v : values) {
            std::string text = format(v, type, precision);
            benchmark::DoNotOptimize(text.data());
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
    for (const Notation& n : kNotations)
        for (int p : kPrecisions)
            for (const Subject& s : subjects) {
                const std::string name =
                    std::string(s.name) + "/" + n.name + "/p" + std::to_string(p);
                benchmark::RegisterBenchmark(name.c_str(), FormatAll, s.format, n.type, p)
                    ->Unit(benchmark::kMicrosecond);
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
