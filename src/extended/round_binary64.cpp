#include <bit>

#include "extended/internal.h"

namespace circles {

namespace {

constexpr int kBinary64Bias = 1023;
constexpr int kBinary64MaxExponent = 0x7FF;
constexpr std::uint64_t kBinary64Infinity = 0x7FF0000000000000ull;
constexpr std::uint64_t kBinary64MaxFinite = 0x7FEFFFFFFFFFFFFFull;
constexpr std::uint64_t kRoundMask = 0x7FF;   // the 11 bits below a 53-bit significand
constexpr std::uint64_t kRoundHalf = 0x400;

constexpr std::uint64_t shift_right_jam64(std::uint64_t a, int count) {
    if (count == 0) return a;
    if (count >= 64) return a != 0;
    return (a >> count) | ((a << (64 - count)) != 0);
}

constexpr bool round_up(std::uint64_t sig, Rounding rounding) {
    const std::uint64_t round_bits = sig & kRoundMask;
    if (rounding == Rounding::TowardZero) return false;
    return round_bits > kRoundHalf || (round_bits == kRoundHalf && ((sig >> 11) & 1));
}

double overflowed(std::uint64_t sign_bit, Rounding rounding, FpFlags& flags) {
    raise_flag(flags, kFlagOverflow);
    const std::uint64_t magnitude =
        rounding == Rounding::NearestEven ? kBinary64Infinity : kBinary64MaxFinite;
    return std::bit_cast<double>(sign_bit | magnitude);
}

}  // namespace

double ext_to_binary64(Extended a, Rounding rounding, FpFlags& flags) {
    const std::uint64_t sign_bit = static_cast<std::uint64_t>(ext_sign(a)) << 63;
    if (ext_is_nan(a)) {
        const std::uint64_t payload = (a.significand << 1) >> 12;
        return std::bit_cast<double>(sign_bit | kBinary64Infinity | (1ull << 51) | payload);
    }
    if (ext_is_infinity(a)) return std::bit_cast<double>(sign_bit | kBinary64Infinity);
    if (ext_is_zero(a)) return std::bit_cast<double>(sign_bit);

    const Unpacked x = unpack_finite(a);
    const int exponent = x.exponent - kExtendedBias + kBinary64Bias;
    if (exponent >= kBinary64MaxExponent) return overflowed(sign_bit, rounding, flags);

    std::uint64_t bits = 0;
    if (exponent <= 0) {
        // Subnormal: denormalise, then round once. A carry out of the
        // fraction turns the result into the smallest normal value.
        const std::uint64_t sig = shift_right_jam64(x.significand, 1 - exponent);
        bits = (sig >> 11) + round_up(sig, rounding);
    } else {
        // The hidden bit adds one to the exponent field, hence exponent - 1;
        // a carry out of the significand moves on to the next binade.
        const std::uint64_t significand = (x.significand >> 11) + round_up(x.significand, rounding);
        bits = (static_cast<std::uint64_t>(exponent - 1) << 52) + significand;
        if ((bits >> 52) >= kBinary64MaxExponent) return overflowed(sign_bit, rounding, flags);
    }
    return std::bit_cast<double>(sign_bit | bits);
}

}  // namespace circles
