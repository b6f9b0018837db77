// Exact values and their roundings, in big rational arithmetic: the
// program's bits as the numbers they stand for, how far each rounding moved
// a value, and the answer exact arithmetic gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <boost/multiprecision/cpp_int.hpp>

#include "circles/explanation.h"

namespace circles::explain {

using Integer = boost::multiprecision::cpp_int;
using Rational = boost::multiprecision::cpp_rational;

// A finite value exactly, with the sign of a zero kept apart.
struct Exact {
    Rational value;
    bool negative_zero = false;
};

// Empty for an infinity or a NaN.
std::optional<Exact> exact_extended(ExtendedBits bits);
std::optional<Exact> exact_binary64(double value);

// A unit in the last place of the format at the exact value's binade, the
// subnormal spacing at the bottom.
enum class Format : std::uint8_t { Extended, Binary64 };
Rational ulp(const Rational& exact, Format format);

using Direction = RoundingDirection;

// `ulps` is (result - exact) / ulp(exact): signed, in the result's format.
struct Rounding {
    Direction direction = Direction::Unknown;
    Rational ulps;
};

// The rounding of `exact` to the finite or overflowed `result`.
Rounding rounding_of(const Rational& exact, const std::optional<Exact>& result, bool result_infinite, Format format);

// `digits` significant digits, %g style: plain between 1e-5 and 1e`digits`,
// else d.ddde+XX. Trailing zeros dropped.
std::string decimal(const Rational& value, int digits);
// p / q, q > 0, unreduced: for long operands, where reducing costs more
// than the digits.
std::string decimal(const Integer& p, const Integer& q, int digits);
std::string decimal(const Exact& value, int digits);

// Every digit of a value whose denominator has no prime factor but 2 and 5
// (a binary64 or extended value, a decimal text, their sums and
// products), in the notation of decimal(): nothing rounded.
std::string exact_decimal(const Rational& value);
std::string exact_decimal(const Exact& value);
// n x 10^exp10.
std::string exact_decimal(const Integer& n, long exp10);

// 10^exponent, for an exponent of at least 0.
Integer power_of_ten(long exponent);

// floor(log2 |value|) of a non-zero value.
long binary_exponent(const Rational& value);

}  // namespace circles::explain
