// SPDX-License-Identifier: MIT
#include "testvalues.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace cltest {

namespace {

// Builds the doubles that a decimal conversion is tested with, as a fixed list and as a seeded
// stream. BoundaryValues returns the same list on every call, while RandomValues::Next draws from
// one engine, so a value depends on the seed and on the calls made before it. Both take their
// decimal ties from AddTie, which writes the tie as text and lets Parse find the nearest double.
// AddTie appends three values, or none when Parse fails, so its callers must cope with an empty
// result.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// from_chars takes '.' as the separator whatever the locale. ok needs the whole text consumed; a
// number out of range leaves v at 0.0 and ok false.
double Parse(const std::string& text, bool& ok) {
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    ok = ec == std::errc() && end == text.data() + text.size();
    return v;
}

// Adds v with its two neighbours.
void AddWithNeighbours(std::vector<double>& out, double v) {
    out.push_back(v);
    out.push_back(std::nextafter(v, kInf));
    out.push_back(std::nextafter(v, -kInf));
}

// A decimal tie: `digits` followed by a 5, times 10^exponent, as the nearest double.
void AddTie(std::vector<double>& out, bool negative, const std::string& digits, int exponent) {
    bool ok = false;
    // The exponent belongs to the first digit: "12" with exponent 3 becomes "125e1", which is 1.25
    // x 10^3.
    const double v =
        Parse(digits + "5e" + std::to_string(exponent - static_cast<int>(digits.size())), ok);
    if (ok) AddWithNeighbours(out, negative ? -v : v);
}

}  // namespace

std::vector<double> BoundaryValues() {
    std::vector<double> v = {0.0,   -0.0,    kInf,       -kInf,   kNaN,
                             -kNaN, DBL_MAX, -DBL_MAX,   DBL_MIN, std::nextafter(DBL_MIN, 0.0),
                             1e-4,  1e-5,    0.00001234, 1555.25, -1555.25,
                             1e20};
    // The neighbours of the smallest subnormal are twice its size and zero.
    AddWithNeighbours(v, std::numeric_limits<double>::denorm_min());
    for (double edge : {2147483647.4, 2147483647.5, 2147483647.6, -2147483647.4, -2147483647.5,
                        -2147483647.6, -2147483648.5, 2147483647.0, -2147483648.0, 2147483648.0,
                        -2147483649.0, 2147483646.5, -2147483646.5, 2.5, 3.5, -2.5, 0.5})
        AddWithNeighbours(v, edge);
    for (double big : {1e17, 1e18, 1e19, 999999999999999999.0, 9999999999999999999.0})
        for (double sign : {1.0, -1.0}) AddWithNeighbours(v, sign * big);
    // Ties at every digit position, plain and with a carry through nines, from
    // the smallest exponents to the largest.
    for (int count = 1; count <= 18; ++count) {
        // At 308 a leading 9 is beyond DBL_MAX and AddTie drops it, while "15e307" still fits.
        for (int exponent :
             {-322, -300, -20, -5, -4, -3, -2, -1, 0, 1, 2, 5, 15, 17, 18, 19, 20, 300, 308}) {
            for (bool negative : {false, true}) {
                AddTie(v, negative, std::string(static_cast<std::size_t>(count), '9'), exponent);
                AddTie(v, negative, "1" + std::string(static_cast<std::size_t>(count - 1), '2'),
                       exponent);
            }
        }
    }
    // Binary fractions are exact ties for the integer notations and for fixed decimals.
    for (int bits = 1; bits <= 10; ++bits)
        for (double whole : {0.0, 1.0, 2.0, 1555.0, 65535.0, 2147483646.0})
            for (double sign : {1.0, -1.0})
                AddWithNeighbours(v, sign * (whole + std::ldexp(1.0, -bits)));
    return v;
}

double RandomValues::Next() {
    const bool negative = (gen_() & 1) != 0;
    double v = 0.0;
    switch (gen_() % 5) {
        case 0: {
            // A biased exponent of 2047 would mean infinity or NaN.
            const std::uint64_t biased = gen_() % 2047;  // 0 (subnormal) to 2046
            v = std::bit_cast<double>((biased << 52) | (gen_() & ((std::uint64_t{1} << 52) - 1)));
            break;
        }
        case 1:
            v = std::bit_cast<double>(gen_() & ((std::uint64_t{1} << 52) - 1));
            break;
        case 2: {
            std::string digits;
            const auto count = 1 + gen_() % 18;
            const bool nines = gen_() % 4 == 0;
            for (std::uint64_t i = 0; i < count; ++i)
                digits +=
                    nines ? '9' : static_cast<char>('0' + (i == 0 ? 1 + gen_() % 9 : gen_() % 10));
            // From -324 to 309, a little past both ends of the range of a double.
            const int exponent = static_cast<int>(gen_() % 634) - 324;
            std::vector<double> tie;
            AddTie(tie, false, digits, exponent);
            // A tie that did not parse added nothing, and v then stays 0.
            if (!tie.empty()) v = tie[gen_() % tie.size()];
            break;
        }
        case 3: {
            bool ok = false;
            const std::string whole = std::to_string(gen_() % 10000000000ull);
            const std::string fraction = std::to_string(gen_() % 1000000);
            // The cut may leave no decimals at all; "12." still parses as a whole.
            v = Parse(whole + "." + fraction.substr(0, gen_() % (fraction.size() + 1)), ok);
            break;
        }
        default:
            v = std::uniform_real_distribution<double>(-2147483650.0, 2147483650.0)(gen_);
            // Half of these draws land on quarters, so that .25 and .5 ties turn up.
            if (gen_() % 2 == 0) v = std::round(v * 4.0) / 4.0;
            break;
    }
    // The sign goes on last, so a zero can come out as -0.0.
    return negative ? -v : v;
}

}  // namespace cltest
