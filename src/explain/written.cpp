/*
 * Reads a number's text exactly, as a sign, all its significant digits as one integer, and a power
 * of ten, rejecting special words and magnitudes beyond kWrittenExponentReach. common_scale parses
 * all six texts and rescales them to the smallest exponent among them, so each number becomes an
 * integer over one shared power of ten.
 */
#include "written.h"

#include <algorithm>

namespace circles::explain {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The reader's grammar: a sign, digits with at most one point, then "e" or
// "E", a sign and any number of digits, none included.
std::optional<Written> written_value(const std::string& text) {
    Written written;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) written.negative = text[i++] == '-';
    // A letter right after the sign marks INF or NAN, which have no exact value.
    if (i < text.size() && (text[i] == 'I' || text[i] == 'N')) return std::nullopt;
    long after_point = 0;
    bool in_fraction = false;
    std::string digits;
    // A second point ends the digits; after_point counts the digits past the first point, so 12.50
    // gives digits 1250 and after_point 2.
    for (; i < text.size() && (is_digit(text[i]) || (text[i] == '.' && !in_fraction)); ++i) {
        if (text[i] == '.') {
            in_fraction = true;
            continue;
        }
        digits += text[i];
        after_point += in_fraction;
    }
    // Only the significant digits count: without the leading zeros (cpp_int
    // would read a leading 0 as octal), and the trailing ones moved into the
    // exponent, so that the reach is the value's, not the text's length.
    const std::size_t first = digits.find_first_not_of('0');
    const std::size_t last = digits.find_last_not_of('0');
    // For 12.50: first 0, last 2, one trailing zero, significant 125 with 3 digits, so exp10
    // becomes 0 - 2 + 1 = -1. All zeros leave an empty significant and a zero mantissa.
    const long trailing_zeros = first == std::string::npos ? 0 : static_cast<long>(digits.size() - 1 - last);
    const std::string significant = first == std::string::npos ? "" : digits.substr(first, last + 1 - first);
    written.mantissa = significant.empty() ? Integer(0) : Integer(significant);
    written.digits = static_cast<long>(significant.size());
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        for (; i < text.size() && is_digit(text[i]); ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            // Keeps the exponent from overflowing long: one above ten times the reach is rejected
            // whatever the digits.
            if (exponent > 10 * kWrittenExponentReach) return std::nullopt;
        }
        if (negative) exponent = -exponent;
    }
    written.exp10 = exponent - after_point + trailing_zeros;
    // A zero keeps exponent 0, so it is never beyond reach and never lowers the common scale.
    if (written.mantissa == 0) written.exp10 = 0;
    // top is the power of ten just above the first significant digit: 2 for 12.5, -2 for 0.005.
    const long top = written.exp10 + written.digits;
    if (top < -kWrittenExponentReach || top > kWrittenExponentReach) return std::nullopt;
    return written;
}

Rational rational_of(const Written& written) {
    Rational value = written.exp10 >= 0 ? Rational(written.mantissa * power_of_ten(written.exp10))
                                        : Rational(written.mantissa, power_of_ten(-written.exp10));
    return written.negative ? Rational(-value) : value;
}

std::optional<CommonScale> common_scale(const std::vector<std::string>& texts, NoExactAnswer& missing) {
    std::optional<Written> written[kCircleNumbers];
    for (int i = 0; i < kCircleNumbers; ++i) {
        const std::string& text = texts[i];
        if (text.find_first_of("IN") != std::string::npos) {
            missing = NoExactAnswer::WrittenAsWord;
            return std::nullopt;
        }
        written[i] = written_value(text);
        if (!written[i]) {
            missing = NoExactAnswer::BeyondReach;
            return std::nullopt;
        }
    }
    CommonScale scale;
    // exp10 starts at 0, so the scale is at most 0: 12.5 and 3 give exp10 -1 and values 125 and
    // 30.
    for (const auto& w : written) scale.exp10 = std::min(scale.exp10, w->exp10);
    for (int i = 0; i < kCircleNumbers; ++i) {
        scale.values[i] = written[i]->mantissa * power_of_ten(written[i]->exp10 - scale.exp10);
        if (written[i]->negative) scale.values[i] = -scale.values[i];
    }
    return scale;
}

}  // namespace circles::explain
