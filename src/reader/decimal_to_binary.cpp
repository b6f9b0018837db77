#include "extended/binary64.h"
#include "extended/operations.h"
#include "extended/steps.h"
#include "reader/conversion_paths.h"
#include "reader/decimal.h"
#include "reader/fast_conversion.h"
#include "reader/powers_of_ten.h"

namespace circles {

namespace {

// Extended exponent fields of binary64's smallest subnormal, its top
// binade and the binade beyond it.
constexpr int kFieldOfSmallestSubnormal = extended_field_of(binary64::kLowestUlpExponent);
constexpr int kFieldOfBinary64Top = extended_field_of(binary64::kBias);
constexpr int kFieldBeyondBinary64 = extended_field_of(binary64::kBias + 1);

// 10^magnitude (magnitude = |scale|), built from the table one rounded
// product at a time; exact up to 10^27, infinite beyond the reach of the
// format's exponents.
Extended power_of_ten(int magnitude, FpFlags& flags) {
    if (magnitude > kMaxExponent10) return extended_infinity(false);
    Extended power = op::from_u64(kIntegerPowersOfTen[magnitude % 8]);
    // The set bits of magnitude / 8 select table powers, lowest first; the
    // loop ends with the highest, and typical numbers have none.
    for (int octets = magnitude / 8, i = 0; octets != 0; octets >>= 1, ++i) {
        if (octets & 1) power = op::mul(power, kBinaryPowersOfTen[i], flags);
    }
    return power;
}

using binary64::signed_zero;

// Narrowing to binary64 never faults: values beyond the range become
// infinities, the top binade is truncated so that it never reaches
// infinity, and values below the smallest subnormal vanish.
double narrow_to_binary64(Extended value) {
    FpFlags ignored;
    const int field = ext_exponent_field(value);
    const bool negative = ext_sign(value);
    if (field >= kFieldBeyondBinary64) return binary64::infinity(negative);
    if (field == kFieldOfBinary64Top) return op::to_binary64(value, Rounding::TowardZero, ignored);
    if (field < kFieldOfSmallestSubnormal) return signed_zero(negative);
    return op::to_binary64(value, Rounding::NearestEven, ignored);
}

// ---- ordinary numbers ---------------------------------------------------------
//
// With |scale| at most 27 the power of ten is exact in the extended format
// (5^27 < 2^64): the table products that build it are exact, so it is just
// 10^|scale|. The digits, below 10^19, then scale to a value in [10^-27,
// 10^46]: nothing can fault, and narrowing is the plain rounding to nearest.
// The same shared steps as the full path run on unpacked values.

// The digits (not zero), exactly, scaled by the exact power with one
// rounding to extended.
Unpacked scale_ordinary(std::uint64_t digits, int scale, bool negative) {
    Unpacked value = unpack_u64(negative, digits);
    if (scale > 0) {
        value = step::round_to_extended(step::exact_product(value, kExactPowersOfTen.power[scale].power));
    } else if (scale < 0) {
        const ExactPower& divisor = kExactPowersOfTen.power[-scale];
        const auto divide_significands = [&divisor](std::uint64_t hi, std::uint64_t lo) {
            return divide128by64_by_reciprocal(hi, lo, divisor.power.significand, divisor.reciprocal);
        };
        value = step::round_to_extended(step::exact_quotient_with(value, divisor.power, divide_significands));
    }
    return value;
}

// Neither zero nor beyond the normal range: the rounding to binary64 is
// its encoding.
double narrow_ordinary(Unpacked value) {
    const std::uint64_t sign_bit = value.sign ? binary64::kSignBit : 0;
    return binary64::from_bits(
        sign_bit | step::normal_binary64_bits(value.significand, step::binary64_field(value), Rounding::NearestEven));
}

}  // namespace

// The digits (not zero), exactly, scaled by the exact power with one
// rounding to extended, then rounded to binary64.
double convert_ordinary(std::uint64_t digits, int scale, bool negative) {
    return narrow_ordinary(scale_ordinary(digits, scale, negative));
}

namespace {

Conversion special_value(const DecimalText& text) {
    const std::uint64_t sign = text.negative ? binary64::kSignBit : 0;
    const std::uint64_t magnitude = text.special == NumberWord::Infinity ? binary64::kInfinity : binary64::kQuietNaN;
    return {binary64::from_bits(sign | magnitude), Fault::None};
}

// The digits times or over the power of ten, rounded once, signed.
Extended scale_far(const DecimalText& text, int scale, Extended power, FpFlags& flags) {
    const Extended digits = op::from_u64(text.digits);
    Extended value = digits;
    if (scale > 0) value = op::mul(digits, power, flags);
    if (scale < 0) value = op::div(digits, power, flags);
    return text.negative ? ext_negate(value) : value;
}

// The far path, shown its power of ten and its scaled digits.
template <typename Observer>
Conversion far(const DecimalText& text, int scale, Observer& observer) {
    if (text.exp10 > kMaxExponent10) return {narrow_to_binary64(extended_largest_finite(text.negative)), Fault::None};
    if (text.exp10 < -kMaxExponent10) return {signed_zero(text.negative), Fault::None};
    FpFlags flags;
    const Extended power = power_of_ten(scale < 0 ? -scale : scale, flags);
    const Extended value = scale_far(text, scale, power, flags);
    observer.scaled(power, value);
    if (const Fault fault = fault_of(flags); fault != Fault::None) return {0, fault};
    return {narrow_to_binary64(value), Fault::None};
}

// The conversion, which records nothing.
struct Unobserved {
    static void route(ConversionRoute) {}
    static void kept(int, int) {}
    static void scaled(Extended, Extended) {}
};

}  // namespace

// Scales beyond 10^27, and written exponents beyond the format's reach:
// rare, so kept apart from the ordinary path, which stays small enough to
// inline.
[[gnu::noinline]] Conversion convert_far(const DecimalText& text, int scale) {
    Unobserved none;
    return far(text, scale, none);
}

namespace {

Extended pack(Unpacked value) { return pack_extended(value.sign, value.exponent, value.significand); }

// Unwatched, the far route stays out of line (convert_far); watched, it
// shows its steps.
Conversion far_route(const DecimalText& text, int scale, Unobserved&) { return convert_far(text, scale); }

template <typename Observer>
Conversion far_route(const DecimalText& text, int scale, Observer& observer) {
    return far(text, scale, observer);
}

// Unwatched, the ordinary route tries the fast path first, which gives the
// two roundings' bits where it answers (fast-path-bound.md); watched, it
// shows the power of ten and the value rounded to extended.
double ordinary_route(std::uint64_t digits, int scale, bool negative, Unobserved&) {
    return convert_ordinary_fast_first(digits, scale, negative);
}
template <typename Observer>
double ordinary_route(std::uint64_t digits, int scale, bool negative, Observer& observer) {
    const Unpacked value = scale_ordinary(digits, scale, negative);
    observer.scaled(pack(kExactPowersOfTen.power[scale < 0 ? -scale : scale].power), pack(value));
    return narrow_ordinary(value);
}

// The conversion's decisions, written once. `observer` is told the route
// taken (route), the digits kept and the scale (kept), and on the Ordinary
// and Far routes the power of ten and the scaled digits in extended
// (scaled); the result is the conversion's.
template <typename Observer>
Conversion convert(const DecimalText& text, Observer& observer) {
    if (text.special != NumberWord::None) {
        observer.route(ConversionRoute::Special);
        return special_value(text);
    }
    // No non-zero digit: a zero, whatever the exponent says.
    if (text.digits == 0) {
        observer.route(ConversionRoute::Zero);
        return {signed_zero(text.negative), Fault::None};
    }
    const int scale = scale_of(text);
    observer.kept(kept_digits(text), scale);
    if (is_ordinary(text, scale)) {
        observer.route(ConversionRoute::Ordinary);
        return {ordinary_route(text.digits, scale, text.negative, observer), Fault::None};
    }
    observer.route(exponent_in_reach(text) ? ConversionRoute::Far : ConversionRoute::ExponentBeyondReach);
    return far_route(text, scale, observer);
}

// Keeps what the conversion shows.
struct StepRecorder {
    ConversionSteps& steps;
    void route(ConversionRoute route) const { steps.route = route; }
    void kept(int kept, int scale) const {
        steps.kept = kept;
        steps.scale = scale;
    }
    void scaled(Extended power, Extended value) const {
        steps.power = power;
        steps.extended = value;
    }
};

}  // namespace

Conversion decimal_to_binary64(const DecimalText& text) {
    Unobserved none;
    return convert(text, none);
}

ConversionSteps decimal_to_binary64_steps(const DecimalText& text) {
    ConversionSteps steps;
    StepRecorder recorder{steps};
    steps.result = convert(text, recorder);
    return steps;
}

}  // namespace circles
