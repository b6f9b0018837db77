/*
 * Formats extended and binary64 values and their roundings for the reports. Each value gets its
 * raw bits in hex, a long decimal and a 9-digit short decimal. A value with no exact form shows a
 * signed INF or NAN in both decimal fields. Roundings become signed ulp counts at 10 and at 3
 * digits.
 */
#include "shown.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "extended/extended.h"

namespace circles::explain {

namespace {

constexpr int kExtendedDigits = 21;  // enough to tell any two extended values apart
constexpr int kBinary64Digits = 17;
constexpr int kShortDigits = 9;
constexpr int kUlpDigits = 10;
constexpr int kShortUlpDigits = 3;

std::string hex(std::uint64_t value, int digits) {
    char text[17];
    // Zero-padded to the given width; the 17-byte buffer fits at most 16 hex digits and the
    // terminator.
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// An infinity or a NaN, named with its sign.
std::string non_finite(bool negative, bool nan) { return std::string(negative ? "-" : "+") + (nan ? "NAN" : "INF"); }

ShownValue shown(std::string hex_digits, const std::optional<Exact>& exact, int digits, const std::string& other) {
    // No exact value: the non-finite name fills both decimal fields.
    if (!exact) return {std::move(hex_digits), other, other};
    return {std::move(hex_digits), decimal(*exact, digits), decimal(*exact, kShortDigits)};
}

std::string signed_decimal(const Rational& value, int digits) {
    const std::string text = decimal(value, digits);
    // Positive counts get a plus sign; zero and negative counts keep decimal's own form.
    return value > 0 ? "+" + text : text;
}

}  // namespace

ShownValue show_extended(ExtendedBits bits) {
    const bool negative = (bits.sign_exponent & kExtendedSignBit) != 0;
    // Shifting out the significand's top bit leaves the others, and any set bit among them names a
    // NaN.
    const bool nan = (bits.significand << 1) != 0;
    return shown(hex(bits.sign_exponent, 4) + ":" + hex(bits.significand, 16), exact_extended(bits), kExtendedDigits,
                 non_finite(negative, nan));
}

ShownValue show_binary64(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    return shown(hex(bits, 16), exact_binary64(value), kBinary64Digits,
                 non_finite(std::signbit(value), std::isnan(value)));
}

ShownRounding show_rounding(const Rounding& rounding) {
    switch (rounding.direction) {
        case Direction::Exact: return {Direction::Exact, "0", "0"};
        case Direction::Up:
        case Direction::Down:
        case Direction::Truncated:
            return {rounding.direction, signed_decimal(rounding.ulps, kUlpDigits),
                    signed_decimal(rounding.ulps, kShortUlpDigits)};
        case Direction::ToInfinity:
        case Direction::Overflow:
        // These directions have no ulp count; empty strings make the text report print the
        // direction word alone.
        case Direction::Unknown: break;
    }
    return {rounding.direction, "", ""};
}

std::string show_ratio(const Rational& ratio) { return decimal(ratio, kShortUlpDigits); }

}  // namespace circles::explain
