/*
 * Turns the program's extended and binary64 bit patterns into exact big rationals, measures how
 * far a rounding moved a value in units in the last place, and prints rationals as decimal text.
 * exact_extended and exact_binary64 feed rounding_of, which divides the signed error by ulp() at
 * the exact value's binade. decimal() finds the decimal exponent and rounds to a given count of
 * figures. exact_decimal first works out how many figures a value needs to be written without
 * rounding, then passes that count to decimal().
 */
#include "exact.h"

#include <cmath>

#include "extended/binary64.h"
#include "extended/extended.h"

namespace circles::explain {

namespace {

// A negative exponent becomes 1 over a shifted integer, since an Integer cannot be shifted by a
// negative count.
Rational power_of_two(long exponent) {
    if (exponent >= 0) return Rational(Integer(1) << exponent);
    return Rational(Integer(1), Integer(1) << -exponent);
}

// The sign is applied to the whole product. A zero comes out unsigned; callers keep its sign in
// negative_zero.
Rational scaled(std::uint64_t significand, long exponent, bool negative) {
    Rational value = Rational(Integer(significand)) * power_of_two(exponent);
    return negative ? Rational(-value) : value;
}

}  // namespace

// pow takes an unsigned exponent, so a negative one would turn into a huge power: callers pass 0
// or more.
Integer power_of_ten(long exponent) { return boost::multiprecision::pow(Integer(10), static_cast<unsigned>(exponent)); }

// A subnormal's exponent is that of the smallest normal, in both formats.
std::optional<Exact> exact_extended(ExtendedBits bits) {
    const int field = ext_exponent_field(bits);
    const bool negative = ext_sign(bits);
    if (field == kExtendedMaxExponent) return std::nullopt;
    // Extended holds its leading bit in the significand, so only the significand bits less one
    // come off the exponent; field 0 takes 1, the smallest normal's field, as the comment above
    // says.
    const long exponent = (field == 0 ? 1 : field) - kExtendedBias - (kExtendedSignificandBits - 1);
    return Exact{scaled(bits.significand, exponent, negative), negative && bits.significand == 0};
}

std::optional<Exact> exact_binary64(double value) {
    const std::uint64_t bits = binary64::bits_of(value);
    const int field = binary64::exponent_field(bits);
    const bool negative = binary64::sign_of(bits);
    const std::uint64_t fraction = binary64::fraction_of(bits);
    if (field == binary64::kMaxExponentField) return std::nullopt;
    // The hidden bit is added only for a normal, so significand x 2^exponent is the value in both
    // cases.
    const std::uint64_t significand = field == 0 ? fraction : fraction | binary64::kHiddenBit;
    const long exponent = (field == 0 ? 1 : field) - binary64::kBias - binary64::kFractionBits;
    return Exact{scaled(significand, exponent, negative), negative && significand == 0};
}

long binary_exponent(const Rational& value) {
    const Integer p = abs(numerator(value));
    const Integer q = denominator(value);
    // The difference of top bits is floor(log2 p) - floor(log2 q) and may be one too high; the
    // test below lowers it. Example: 3/2 gives 1 - 0 = 1, then 3 < 2 << 1, so e = 0 = floor(log2
    // 1.5).
    long e = static_cast<long>(msb(p)) - static_cast<long>(msb(q));
    const bool below = e >= 0 ? p < (q << e) : (p << -e) < q;
    return below ? e - 1 : e;
}

Rational ulp(const Rational& exact, Format format) {
    // binary64's precision counts its hidden bit, which the fraction field leaves out.
    const int bits = format == Format::Extended ? kExtendedSignificandBits : binary64::kFractionBits + 1;
    const long lowest = format == Format::Extended ? kExtendedLowestUlpExponent : binary64::kLowestUlpExponent;
    // Zero has no binade: its ulp is the format's smallest spacing.
    if (exact == 0) return power_of_two(lowest);
    const long e = binary_exponent(exact) - (bits - 1);
    // Below the normal range the spacing stops shrinking, so the exponent is clamped to the lowest
    // one.
    return power_of_two(e < lowest ? lowest : e);
}

Rounding rounding_of(const Rational& exact, const std::optional<Exact>& result, bool result_infinite, Format format) {
    // Overflow is tested first: an infinite result has no Exact to subtract.
    if (result_infinite) return {Direction::Overflow, 0};
    if (!result) return {Direction::Unknown, 0};
    const Rational moved = result->value - exact;
    if (moved == 0) return {Direction::Exact, 0};
    // The units are those of the exact value's binade. A result rounded up across a power of two
    // is still counted in the lower binade's units.
    return {moved > 0 ? Direction::Up : Direction::Down, moved / ulp(exact, format)};
}

std::string decimal(const Rational& value, int digits) { return decimal(numerator(value), denominator(value), digits); }

std::string decimal(const Integer& signed_p, const Integer& q, int digits) {
    if (signed_p == 0) return "0";
    const Integer p = abs(signed_p);
    // e10 = floor(log10 |value|), first from the binary exponents, then
    // corrected until the rounded digits have exactly `digits` figures. The
    // estimate rounds down, never up: a first guess one too high would let
    // a value below 1 rounded to few digits meet the loop's test (0.5 to one
    // digit gave 1).
    const auto binary = static_cast<double>(static_cast<long>(msb(p)) - static_cast<long>(msb(q)) - 1);
    // 0.30102999566398120 is log10(2). The binary estimate, taken one lower than the top-bit
    // difference, keeps the first guess at or below the true exponent.
    long e10 = static_cast<long>(std::floor(binary * 0.30102999566398120));
    const Integer low = power_of_ten(digits - 1), high = power_of_ten(digits);
    Integer n;
    for (;;) {
        const long k = digits - 1 - e10;
        const Integer num = k >= 0 ? p * power_of_ten(k) : p;
        const Integer den = k >= 0 ? q : q * power_of_ten(-k);
        // (2 num + den) / (2 den) is floor(num / den + 1/2). Example: 25/10 gives 60 / 20 = 3.
        n = (2 * num + den) / (2 * den);  // to nearest, halves up
        // Rounding can carry into an extra figure: 9.96 to two digits gives 100, so e10 goes up
        // and the loop rounds again.
        if (n >= high) {
            ++e10;
        } else if (n < low) {
            --e10;
        } else {
            break;
        }
    }
    std::string figures = n.str();
    while (figures.size() > 1 && figures.back() == '0') figures.pop_back();
    std::string text = signed_p < 0 ? "-" : "";
    // Plain notation is used for -5 <= e10 < digits. Example: 0.000123 to 3 digits has e10 = -4
    // and gives "0." + "000" + "123".
    if (e10 >= -5 && e10 < digits) {
        if (e10 < 0) return text + "0." + std::string(static_cast<std::size_t>(-e10 - 1), '0') + figures;
        const auto whole = static_cast<std::size_t>(e10 + 1);
        // Whole-number zeros dropped from figures come back: 1200 has figures "12" and whole 4,
        // giving "1200".
        if (figures.size() <= whole) return text + figures + std::string(whole - figures.size(), '0');
        return text + figures.substr(0, whole) + "." + figures.substr(whole);
    }
    text += figures.substr(0, 1);
    if (figures.size() > 1) text += "." + figures.substr(1);
    const std::string exponent = std::to_string(e10 < 0 ? -e10 : e10);
    // The exponent has at least two digits, as in 1.5e+07.
    return text + (e10 < 0 ? "e-" : "e+") + (exponent.size() < 2 ? "0" : "") + exponent;
}

std::string decimal(const Exact& value, int digits) {
    if (value.negative_zero) return "-0";
    return decimal(value.value, digits);
}

namespace {

// The power of 5 that `n` is; `n` is one.
long exponent_of_five(const Integer& n) {
    // 2.321928094887362 is log2(5). Starting one below the estimate keeps the search from passing
    // n, and the loop then multiplies up to it.
    const long estimate = static_cast<long>(static_cast<double>(msb(n)) / 2.321928094887362);
    Integer power = boost::multiprecision::pow(Integer(5), static_cast<unsigned>(estimate > 0 ? estimate - 1 : 0));
    long exponent = estimate > 0 ? estimate - 1 : 0;
    while (power < n) {
        power *= 5;
        ++exponent;
    }
    return exponent;
}

}  // namespace

std::string exact_decimal(const Rational& value) {
    if (value == 0) return "0";
    const Integer q = denominator(value);
    // The reduced denominator is 2^twos x 5^fives, so 10^max(twos, fives) is the smallest power of
    // ten that makes the value whole. Example: 3/8 has twos 3 and fives 0, so places is 3; 375
    // gives three digits and decimal() prints 0.375.
    const long twos = static_cast<long>(lsb(q));
    const long fives = exponent_of_five(q >> twos);
    // value x 10^places is an integer: its digits, less the trailing zeros,
    // are the significant ones.
    const long places = twos > fives ? twos : fives;
    std::string digits = (abs(numerator(value)) * power_of_ten(places) / q).str();
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return decimal(value, static_cast<int>(digits.size()));
}

std::string exact_decimal(const Integer& n, long exp10) {
    if (n == 0) return "0";
    std::string digits = Integer(abs(n)).str();
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // With exp10 >= 0 the value is a whole number; otherwise the power of ten stays an unreduced
    // denominator.
    if (exp10 >= 0) return decimal(n * power_of_ten(exp10), Integer(1), static_cast<int>(digits.size()));
    return decimal(n, power_of_ten(-exp10), static_cast<int>(digits.size()));
}

std::string exact_decimal(const Exact& value) {
    if (value.negative_zero) return "-0";
    return exact_decimal(value.value);
}

}  // namespace circles::explain
