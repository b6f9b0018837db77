// The ordinary conversion (digits x 10^scale, |scale| <= 27) decided with
// one 64 x 64-bit product and no data-dependent branch, for the values that
// are not within reach of a tie of the narrowing to binary64. The result is
// the same bits as convert_ordinary (conversion_paths.h), whose two
// roundings it does not perform: fast-path-bound.md proves that wherever it
// decides, the one rounding of an approximation to binary64 equals the
// rounding to extended followed by the rounding to binary64. Elsewhere,
// about 3 values in 1000, it declines and convert_ordinary decides.
#pragma once

#include <bit>
#include <cstdint>

#include "extended/binary64.h"
#include "extended/extended.h"
#include "extended/steps.h"
#include "extended/wide.h"
#include "reader/conversion_paths.h"
#include "reader/powers_of_ten.h"

namespace circles {

struct FastConversion {
    bool decided = false;  // false: the value is near a tie, `value` means nothing
    double value = 0;
};

// Declined: the low 11 bits of the truncated significand within
// [0x3FD, 0x402], where a binary64 midpoint (0x400) may be nearer than
// fast-path-bound.md allows.
inline constexpr std::uint64_t kNearMidpointLow = 0x3FD;
inline constexpr std::uint64_t kNearMidpointWidth = 6;

// digits x 10^scale for 1 <= digits < 2^64 and |scale| <= 27: the bits of
// convert_ordinary when decided.
inline FastConversion convert_ordinary_fast(std::uint64_t digits, int scale, bool negative) {
    CIRCLES_EXPECT(digits != 0 && scale >= -kLargestExactScale && scale <= kLargestExactScale);
    const ScaledPowerOfTen power = kScaledPowersOfTen.power[scale + kLargestExactScale];
    const int shift = std::countl_zero(digits);
    const U128 product = mul64(digits << shift, power.significand);  // in [2^126, 2^128)
    // One bit of normalisation when the product lies below 2^127, by
    // arithmetic: which of the two it is depends on the data.
    const std::uint64_t low = 1 - (product.hi >> 63);
    const std::uint64_t significand = (product.hi << low) | ((product.lo >> 63) & low);
    if (((significand - kNearMidpointLow) & step::kRoundMask) < kNearMidpointWidth) return {};
    // value ~ significand x 2^(64 - low + power.exponent - shift), so the
    // top bit of the significand weighs 2^(127 - low + power.exponent - shift).
    const int field = binary64::kBias + 127 - static_cast<int>(low) + power.exponent - shift;
    const std::uint64_t sign_bit = negative ? binary64::kSignBit : 0;
    return {true,
            binary64::from_bits(sign_bit | step::normal_binary64_bits(significand, field, Rounding::NearestEven))};
}

// The ordinary conversion: the fast path, and the two roundings where it
// declines.
inline double convert_ordinary_fast_first(std::uint64_t digits, int scale, bool negative) {
    const FastConversion fast = convert_ordinary_fast(digits, scale, negative);
    return fast.decided ? fast.value : convert_ordinary(digits, scale, negative);
}

// decimal_to_binary64 with its most common route inline, for a caller that
// converts many numbers in a row: a number with digits on the ordinary path
// takes the fast path here; every other goes to decimal_to_binary64.
inline Conversion decimal_to_binary64_ordinary_inline(const DecimalText& text) {
    if (text.special == NumberWord::None && text.digits != 0) {
        const int scale = scale_of(text);
        if (is_ordinary(text, scale))
            return {convert_ordinary_fast_first(text.digits, scale, text.negative), Fault::None};
    }
    return decimal_to_binary64(text);
}

}  // namespace circles
