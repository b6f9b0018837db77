#include <bit>

#include "extended/internal.h"

namespace circles {

namespace {

constexpr int kBinary64Bias = 1023;
constexpr std::uint64_t kFractionMask = (1ull << 52) - 1;

}  // namespace

// Every binary64 value, subnormals included, has an exact extended twin:
// the wider exponent range lets a subnormal be normalised.
Extended ext_from_binary64(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool sign = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & kFractionMask;
    if (field == 0x7FF) {
        if (fraction == 0) return extended_infinity(sign);
        return pack_extended(sign, kExtendedMaxExponent, (3ull << 62) | (fraction << 11));
    }
    if (field == 0) {
        if (fraction == 0) return extended_zero(sign);
        const int shift = leading_zeros64(fraction);
        // fraction x 2^-1074 = (fraction << shift) x 2^(exponent - bias - 63)
        return pack_extended(sign, kExtendedBias + 63 - 1074 - shift, fraction << shift);
    }
    return pack_extended(sign, field - kBinary64Bias + kExtendedBias,
                         (1ull << 63) | (fraction << 11));
}

Extended ext_from_u64(std::uint64_t value) {
    if (value == 0) return extended_zero(false);
    const int shift = leading_zeros64(value);
    return pack_extended(false, kExtendedBias + 63 - shift, value << shift);
}

}  // namespace circles
