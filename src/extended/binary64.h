// The binary64 format's fields, as the extended arithmetic and the decimal
// conversion take values apart and put them together.
#pragma once

#include <bit>
#include <cstdint>

namespace circles::binary64 {

inline constexpr int kBias = 1023;
inline constexpr int kFractionBits = 52;         // excludes the hidden bit
inline constexpr int kMaxExponentField = 0x7FF;  // infinities and NaNs; also the field's mask
// The exponent of the subnormals' unit: 2^-1074.
inline constexpr int kLowestUlpExponent = 1 - kBias - kFractionBits;
// The bits an extended significand (64) holds below a binary64 one (53).
inline constexpr int kBitsBelowInExtended = 64 - (kFractionBits + 1);
inline constexpr std::uint64_t kSignBit = 1ull << 63;
inline constexpr std::uint64_t kHiddenBit = 1ull << kFractionBits;
inline constexpr std::uint64_t kFractionMask = kHiddenBit - 1;
inline constexpr std::uint64_t kInfinity = 0x7FF0000000000000ull;  // without the sign
inline constexpr std::uint64_t kQuietNaN = 0x7FF8000000000000ull;  // positive, no payload
inline constexpr std::uint64_t kMaxFinite = 0x7FEFFFFFFFFFFFFFull;
inline constexpr std::uint64_t kQuietBit = 1ull << 51;

constexpr std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }
constexpr double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

constexpr bool sign_of(std::uint64_t bits) { return (bits >> 63) != 0; }
constexpr int exponent_field(std::uint64_t bits) {
    return static_cast<int>((bits >> kFractionBits) & kMaxExponentField);
}
constexpr std::uint64_t fraction_of(std::uint64_t bits) { return bits & kFractionMask; }
constexpr bool is_zero(std::uint64_t bits) { return (bits << 1) == 0; }

constexpr double signed_zero(bool negative) { return from_bits(negative ? kSignBit : 0); }
constexpr double infinity(bool negative) { return from_bits((negative ? kSignBit : 0) | kInfinity); }

}  // namespace circles::binary64
