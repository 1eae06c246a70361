// SPDX-License-Identifier: MIT
#pragma once

// Doubles that probe a conversion to decimal: the edges of the ranges and
// notations, decimal ties at every digit and exponent with their neighbours,
// and seeded values over every exponent.

#include <cstdint>
#include <random>
#include <vector>

namespace cltest {

// The edges: zeros, infinities, NaN, the extremes, the 32-bit range, ties at
// every digit count from the smallest exponents to the largest, binary fractions.
std::vector<double> BoundaryValues();

// Seeded values over every exponent: raw bit patterns, subnormals, near-ties
// at a random digit and exponent, short decimals and the 32-bit range.
class RandomValues {
public:
    explicit RandomValues(std::uint64_t seed) : gen_(seed) {}

    // The next value; NaN and infinities never.
    double Next();

private:
    std::mt19937_64 gen_;
};

}  // namespace cltest
