// Shared steps of the extended operations: unpacking an operand and the
// special values. The one rounding routine every extended result goes
// through is op::round_pack in operations.h.
#pragma once

#include <cstdint>

#include "extended/extended.h"
#include "extended/wide.h"

namespace circles {

// A finite non-zero operand with its significand normalised (bit 63 set).
// `exponent` is biased like the format's; for an extended subnormal it is
// 0 or below after normalisation, so that value = significand x
// 2^(exponent - bias - 63) holds for every finite non-zero value.
struct Unpacked {
    bool sign = false;
    int exponent = 0;
    std::uint64_t significand = 0;
};

constexpr Extended pack_extended(bool sign, int exponent_field, std::uint64_t significand) {
    return {static_cast<std::uint16_t>((sign ? 0x8000 : 0) | exponent_field), significand};
}

constexpr Unpacked unpack_finite(Extended a) {
    const int field = ext_exponent_field(a);
    if (field != 0) return {ext_sign(a), field, a.significand};
    const int shift = leading_zeros64(a.significand);
    return {ext_sign(a), 1 - shift, a.significand << shift};
}

constexpr Extended extended_zero(bool sign) { return pack_extended(sign, 0, 0); }

constexpr Extended extended_infinity(bool sign) {
    return pack_extended(sign, kExtendedMaxExponent, 1ull << 63);
}

// The NaN an invalid operation produces: negative, quiet, no payload.
constexpr Extended default_nan() {
    return pack_extended(true, kExtendedMaxExponent, 0xC000000000000000ull);
}

constexpr bool is_signalling_nan(Extended a) {
    return ext_is_nan(a) && !(a.significand & (1ull << 62));
}

// The result of an operation with a NaN operand: the first NaN, made quiet.
// A signalling NaN operand is an invalid operation.
Extended propagate_nan(Extended a, Extended b, FpFlags& flags);

}  // namespace circles
