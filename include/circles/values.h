// The core's own values as its trace shows them: the bits of an extended
// value, an order, and how a number was read and converted. The core
// computes with these very types, so a trace records them as they are.
#pragma once

#include <cstdint>

namespace circles {

// The exact bits of an 80-bit extended value: sign and 15-bit biased
// exponent, and the 64-bit significand with its integer bit explicit.
struct ExtendedBits {
    std::uint16_t sign_exponent = 0;
    std::uint64_t significand = 0;
};

// The order of two values; a NaN on either side makes them Unordered. Less,
// Equal and Greater are consecutive, in that order.
enum class StepOrder : std::int8_t { Less, Equal, Greater, Unordered };

// A number written as a word (+INF, -NAN, ...) or with digits (None).
enum class NumberWord : std::uint8_t { None, Infinity, NaN };

// How the conversion went: only Ordinary and Far do arithmetic.
enum class ConversionRoute : std::uint8_t {
    Special,              // +INF, -NAN, ...
    Zero,                 // no non-zero digit
    Ordinary,             // |scale| <= 27: the power of ten is exact
    Far,                  // the power of ten is built from a table, rounded
    ExponentBeyondReach,  // a written exponent past +-4932 decides alone
};

}  // namespace circles
