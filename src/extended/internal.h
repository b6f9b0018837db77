// Shared pieces of the extended operations: the unpacked form of a finite
// value, the special values, and the one helper per fault kind. The steps
// the operations are made of are in steps.h, with the one rounding rule of
// each format that every rounding applies (round_nearest_even_up,
// binary64_round_up); the operations themselves in operations.h, with
// round_pack, the rounding every packed extended result goes through.
#pragma once

#include <cstdint>

#include "extended/contract.h"
#include "extended/extended.h"
#include "extended/wide.h"

namespace circles {

// A finite value, unpacked: value = significand x 2^(exponent - bias - 63).
// A non-zero value has its significand normalised (bit 63 set), so that
// `exponent` is biased like the format's; for an extended subnormal it is 0
// or below. A zero has significand 0 and exponent 0, and keeps its sign.
struct Unpacked {
    bool sign = false;
    int exponent = 0;
    std::uint64_t significand = 0;
};

constexpr bool is_zero(Unpacked a) { return a.significand == 0; }

constexpr bool is_normalised(Unpacked a) {
    return (a.significand >> 63) != 0 || (a.significand == 0 && a.exponent == 0);
}

constexpr Unpacked unpacked_zero(bool sign) { return {sign, 0, 0}; }

// A non-zero unsigned integer with a sign, exactly.
constexpr Unpacked unpack_u64(bool sign, std::uint64_t value) {
    const int shift = leading_zeros64(value);
    return {sign, kExtendedBias + 63 - shift, value << shift};
}

constexpr Extended pack_extended(bool sign, int exponent_field, std::uint64_t significand) {
    return {static_cast<std::uint16_t>((sign ? kExtendedSignBit : 0) | exponent_field), significand};
}

// A finite extended value (zero and subnormals included) unpacked.
constexpr Unpacked unpack_finite(Extended a) {
    const int field = ext_exponent_field(a);
    if (field != 0) return {ext_sign(a), field, a.significand};
    if (a.significand == 0) return unpacked_zero(ext_sign(a));
    const int shift = leading_zeros64(a.significand);
    return {ext_sign(a), 1 - shift, a.significand << shift};
}

constexpr Extended extended_zero(bool sign) { return pack_extended(sign, 0, 0); }

constexpr Extended extended_infinity(bool sign) {
    return pack_extended(sign, kExtendedMaxExponent, kExtendedIntegerBit);
}

constexpr Extended extended_largest_finite(bool sign) { return pack_extended(sign, kExtendedLargestFinite, ~0ull); }

// The NaN an invalid operation produces: negative, quiet, no payload.
constexpr Extended default_nan() { return pack_extended(true, kExtendedMaxExponent, 0xC000000000000000ull); }

constexpr bool is_signalling_nan(Extended a) { return ext_is_nan(a) && !(a.significand & kExtendedQuietBit); }

// ---- faults: the one place that raises each kind ---------------------------------

// An invalid operation: the flag, and the default NaN as the result.
inline Extended invalid(FpFlags& flags) {
    raise_flag(flags, kFlagInvalid);
    return default_nan();
}

// A finite non-zero value divided by zero: the flag, and an exact infinity.
inline Extended divided_by_zero(bool sign, FpFlags& flags) {
    raise_flag(flags, kFlagDivideByZero);
    return extended_infinity(sign);
}

// A rounded result beyond the extended range: the flag, and an infinity.
inline Extended overflowed(bool sign, FpFlags& flags) {
    raise_flag(flags, kFlagOverflow);
    return extended_infinity(sign);
}

// The result of an operation with a NaN operand: the first NaN, made quiet.
// A signalling NaN operand is an invalid operation.
Extended propagate_nan(Extended a, Extended b, FpFlags& flags);

}  // namespace circles
