// The 80-bit IEEE 754 extended format, computed with integer operations only.
//
// An Extended holds the exact bits of the format: sign and 15-bit biased
// exponent in `sign_exponent`, and the 64-bit significand with its integer
// bit explicit in `significand`. Every operation rounds to nearest, ties to
// even, with the full extended exponent range and gradual underflow, so the
// same operands give the same bits on every host, whatever its FPU does.
//
// Operations record the invalid-operation, division-by-zero and overflow
// exceptions in an FpFlags; infinities and NaNs are ordinary values.
// Operands are expected in the encodings these operations produce:
// unnormals and pseudo-denormals are not supported.
//
// The arithmetic comes in two layers, each built on the one below:
//
//   layer              where                   called by
//   packed operations  op:: (operations.h);    the classifier's general
//                      ext_* below, the same   evaluation, the conversion's
//                      out of line             far path; ext_* the tests
//                      (extended.cpp)          and benchmarks
//   exact results      step::exact_sum,        op's round_pack (every
//                      exact_product,          packed result), and the
//                      exact_quotient_with     conversion's ordinary path,
//                      (steps.h)               which rounds them with
//                                              round_to_extended; the
//                                              classifier's path for inputs
//                                              in range has steps of its
//                                              own on the same rounding
//                                              (classify/in_range_steps.h)
//
// The formats' fields, biases and limits are here and in binary64.h, for
// the core, its trace and the explanation alike.
#pragma once

#include <cstdint>

#include "circles/values.h"
#include "fpenv/fpenv.h"

namespace circles {

// Sign in bit 15 of sign_exponent, the biased exponent below; the
// significand's integer bit is bit 63. The public type itself, so that a
// trace records a value as it is.
using Extended = ExtendedBits;

// The format's fields, the one place that spells them.
inline constexpr int kExtendedBias = 16383;
inline constexpr std::uint16_t kExtendedSignBit = 0x8000;        // in sign_exponent
inline constexpr std::uint16_t kExtendedExponentMask = 0x7FFF;   // in sign_exponent
inline constexpr std::uint16_t kExtendedMaxExponent = 0x7FFF;    // infinities and NaNs
inline constexpr std::uint16_t kExtendedLargestFinite = 0x7FFE;  // the top finite binade's field
inline constexpr int kExtendedSignificandBits = 64;
inline constexpr std::uint64_t kExtendedIntegerBit = 1ull << 63;
inline constexpr std::uint64_t kExtendedQuietBit = 1ull << 62;  // set in a quiet NaN
// The exponent of the subnormals' unit: 2^(1 - bias - 63).
inline constexpr int kExtendedLowestUlpExponent = 1 - kExtendedBias - (kExtendedSignificandBits - 1);

// The exponent field of the binade [2^exponent, 2^(exponent + 1)).
constexpr int extended_field_of(int exponent) { return exponent + kExtendedBias; }

constexpr bool operator==(Extended a, Extended b) {
    return a.sign_exponent == b.sign_exponent && a.significand == b.significand;
}

constexpr bool ext_sign(Extended a) { return (a.sign_exponent & kExtendedSignBit) != 0; }
constexpr int ext_exponent_field(Extended a) { return a.sign_exponent & kExtendedExponentMask; }
constexpr bool ext_is_nan(Extended a) {
    return ext_exponent_field(a) == kExtendedMaxExponent && (a.significand << 1) != 0;
}
constexpr bool ext_is_infinity(Extended a) {
    return ext_exponent_field(a) == kExtendedMaxExponent && (a.significand << 1) == 0;
}
constexpr bool ext_is_zero(Extended a) { return ext_exponent_field(a) == 0 && a.significand == 0; }
constexpr Extended ext_negate(Extended a) {
    return {static_cast<std::uint16_t>(a.sign_exponent ^ kExtendedSignBit), a.significand};
}

// Exact conversions.
Extended ext_from_binary64(double value);
Extended ext_from_u64(std::uint64_t value);

// Arithmetic, each rounded once to extended.
Extended ext_add(Extended a, Extended b, FpFlags& flags);
Extended ext_sub(Extended a, Extended b, FpFlags& flags);
Extended ext_mul(Extended a, Extended b, FpFlags& flags);
Extended ext_div(Extended a, Extended b, FpFlags& flags);

// Rounding to binary64 with gradual underflow. An infinity or a NaN
// converts without an exception (a NaN becomes quiet); a finite value beyond
// the binary64 range overflows.
enum class Rounding : std::uint8_t { NearestEven, TowardZero };
double ext_to_binary64(Extended a, Rounding rounding, FpFlags& flags);

// Exact, signalling comparison of an extended value with a binary64 value:
// a NaN on either side is an invalid operation and compares Unordered.
// Less, Equal and Greater are consecutive: in_range::compare_magnitudes
// counts on it.
using Ordering = StepOrder;
Ordering ext_compare_binary64(Extended a, double b, FpFlags& flags);

}  // namespace circles
