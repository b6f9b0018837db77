#include "reader/whole_line.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "reader/decimal.h"
#include "reader/digit_words.h"
#include "reader/fast_conversion.h"
#include "reader/line_fields.h"

namespace circles {

namespace {

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr int kPastTheLine = -1;

// Six one-digit numbers and the five bytes that part them: no shorter line
// holds six numbers.
constexpr std::size_t kShortestSixNumbers = 11;

// White space as the reader skips it, less the CR, which the input buffer
// drops before any number is scanned: a CR joins its neighbours, so a line
// that has one where a number could meet it is declined.
// One bit a byte value, for a test without a branch on which blank it is.
constexpr std::uint64_t kBlanks = (1ull << ' ') | (1ull << 0x09) | (1ull << 0x0A) | (1ull << 0x0B) | (1ull << 0x0C);
constexpr bool is_blank(int byte) { return byte <= ' ' && ((kBlanks >> byte) & 1) != 0; }

constexpr bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }

// The line's bytes and the scan's place in them. Every byte the scan takes
// is below `size`: a word may look past it, up to `readable`, where the
// byte at `size` (the line's LF, or a CR before it) ends every run of
// digits and is neither a point nor an exponent's letter.
struct LineScan {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t readable;
    std::size_t pos = 0;

    int byte_at(std::size_t at) const { return at < size ? bytes[at] : kPastTheLine; }

    std::uint64_t word_at(std::size_t at) const {
        return at + kWordBytes <= readable ? load_word(bytes + at) : load_word_before(bytes, at, readable);
    }
};

// From pos, a run of digits a word at a time, every digit significant;
// returns where the run ends. Inline: a long mantissa is one or two runs.
[[gnu::always_inline]] inline std::size_t add_digit_run(const LineScan& scan, std::size_t pos, Mantissa& mantissa) {
    int run = 0;
    do {
        run = mantissa.add_digits_of_word(scan.word_at(pos));
        pos += static_cast<std::size_t>(run);
    } while (run == static_cast<int>(kWordBytes));
    return pos;
}

// A mantissa of eight bytes or more, as the number scanner builds it. From
// a first digit that is significant, the whole digits and the fraction are
// two runs taken a word at a time; leading zeros, or a point first, go a
// byte at a time until the first significant digit.
bool scan_long_mantissa(LineScan& scan, DecimalText& text) {
    Mantissa mantissa;
    std::size_t pos = scan.pos;
    const int first = scan.byte_at(pos);
    if (first >= '1' && first <= '9') {
        mantissa.any_digit = true;
        pos = add_digit_run(scan, pos, mantissa);
        mantissa.point_pos = mantissa.count;
        if (scan.byte_at(pos) == '.') pos = add_digit_run(scan, pos + 1, mantissa);
    } else {
        for (;;) {
            const int byte = scan.byte_at(pos);
            if (is_digit(byte)) {
                if (mantissa.count == 0) {
                    mantissa.add_digit(byte - '0');
                    ++pos;
                } else {
                    pos += static_cast<std::size_t>(mantissa.add_digits_of_word(scan.word_at(pos)));
                }
            } else if (byte == '.' && !mantissa.after_point) {
                mantissa.after_point = true;
                mantissa.point_pos = mantissa.count;
                ++pos;
            } else {
                break;
            }
        }
        if (!mantissa.any_digit) return false;
        if (!mantissa.after_point) mantissa.point_pos = mantissa.count;
    }
    text.digits = mantissa.digits;
    text.digit_count = mantissa.count;
    text.point_pos = mantissa.point_pos;
    scan.pos = pos;
    return true;
}

// What scan_mantissa found.
enum class Scanned {
    None,   // no digit: no number here
    Text,   // the mantissa, in the decimal text
    Plain,  // a short mantissa, no exponent after it, a digit not zero
};

// Digits with at most one point. A mantissa shorter than a word is found
// and valued in that one word: its digits with the point taken out. Plain
// when no exponent follows and a digit is not zero: of `text`, only the
// digits are set, and `plain_scale` is their scale, minus the fraction's
// length whatever the leading zeros (they take as much off the point's
// place as off the digit count); at most seven digits and a scale of -7 to
// 0 are always the ordinary route's. Otherwise the leading zeros are
// counted off by arithmetic.
Scanned scan_mantissa(LineScan& scan, DecimalText& text, int& plain_scale) {
    const std::uint64_t word = scan.word_at(scan.pos);
    const int whole = leading_digits(word);
    const std::uint64_t from_point = shift_right_up_to_64(word, 8 * static_cast<std::size_t>(whole));
    const bool point = (from_point & 0xFF) == '.';
    const int fraction = point ? leading_digits(from_point >> 8) : 0;
    const int length = whole + static_cast<int>(point) + fraction;
    const int count = whole + fraction;
    const std::uint64_t whole_bytes = shift_left_up_to_64(1, 8 * static_cast<std::size_t>(whole)) - 1;
    const std::uint64_t digit_bytes = (word & whole_bytes) | ((word >> 8) & ~whole_bytes);
    if (length >= static_cast<int>(kWordBytes)) {
        // A fraction that runs on past the word, after a significant first
        // digit: the word's digits are the first of the mantissa, all kept.
        if (!point || (word & 0xFF) == '0' || whole == 0) {
            return scan_long_mantissa(scan, text) ? Scanned::Text : Scanned::None;
        }
        Mantissa mantissa;
        mantissa.digits = value_of_leading(digit_bytes, count);
        mantissa.count = count;
        scan.pos = add_digit_run(scan, scan.pos + kWordBytes, mantissa);
        text.digits = mantissa.digits;
        text.digit_count = mantissa.count;
        text.point_pos = whole;
        return Scanned::Text;
    }
    if (count == 0) return Scanned::None;
    text.digits = value_of_leading(digit_bytes, count);
    scan.pos += static_cast<std::size_t>(length);
    if ((scan.byte_at(scan.pos) | 0x20) != 'e' && text.digits != 0) {
        plain_scale = -fraction;
        return Scanned::Plain;
    }
    // Zeros before the first significant digit only move the point.
    const int zeros = std::min(std::countr_zero(digit_bytes ^ (kEachByte * '0')) / 8, count);
    text.digit_count = count - zeros;
    text.point_pos = whole - zeros;
    return Scanned::Text;
}

// After the "e" or "E" at scan.pos: an optional sign and any number of
// digits, none included. Up to four digits are one small integer, which
// every digit reaches; a longer exponent accumulates until it passes the
// format's reach, as the number scanner's does.
void scan_exponent(LineScan& scan, DecimalText& text) {
    std::size_t pos = scan.pos + 1;
    const int sign = scan.byte_at(pos);
    pos += static_cast<std::size_t>((sign == '+') | (sign == '-'));
    const std::uint64_t word = scan.word_at(pos);
    const int digits = leading_digits(word);
    int magnitude = 0;
    if (digits <= 4) {
        magnitude = value_of_leading_four(word, digits);
        pos += static_cast<std::size_t>(digits);
    } else {
        for (int byte = scan.byte_at(pos); is_digit(byte); byte = scan.byte_at(++pos)) {
            if (magnitude <= kMaxExponent10) magnitude = magnitude * 10 + (byte - '0');
        }
    }
    text.exp10 = sign == '-' ? -magnitude : magnitude;
    scan.pos = pos;
}

// The white space and the number at scan.pos, converted; false where the
// number scanner would not give a number here, or its conversion faults.
bool scan_number(LineScan& scan, double& value) {
    std::size_t pos = scan.pos;
    while (pos < scan.size && is_blank(scan.bytes[pos])) ++pos;
    if (pos == scan.size) return false;
    const int first = scan.bytes[pos];
    DecimalText text;
    text.negative = first == '-';
    scan.pos = pos + static_cast<std::size_t>((first == '+') | (first == '-'));
    int scale = 0;
    const Scanned scanned = scan_mantissa(scan, text, scale);
    if (scanned == Scanned::None) return false;
    if (scanned == Scanned::Text) {
        const bool exponent = (scan.byte_at(scan.pos) | 0x20) == 'e';
        if (exponent) scan_exponent(scan, text);
        // No exponent and every digit kept: the scale is the point's place,
        // never above zero (the point is never past the last digit), and
        // here within the ordinary route's reach.
        const bool ordinary = !exponent && text.digit_count <= kMaxSignificantDigits && text.digits != 0 &&
                              text.point_pos - text.digit_count >= -kLargestExactScale;
        if (!ordinary) {
            const Conversion conversion = decimal_to_binary64_ordinary_inline(text);
            value = conversion.value;
            return conversion.fault == Fault::None;
        }
        scale = text.point_pos - text.digit_count;
    }
    value = convert_ordinary_fast_first(text.digits, scale, text.negative);
    return true;
}

// The bytes below bit `count` (at most 63).
constexpr std::uint64_t bits_below(std::size_t count) { return (std::uint64_t{1} << count) - 1; }

// The number of the field [start, end) when it is a short mantissa as
// scan_number reads it (an optional sign, then fewer than eight digits and
// points, at most one point, a digit), valued from the masks as
// scan_number values it (line-fields.md); false for any other field.
bool read_plain_field(const unsigned char* bytes, std::size_t start, std::size_t end, std::uint64_t digit_mask,
                      double& value) {
    const int first = bytes[start];
    const std::size_t from = start + static_cast<std::size_t>((first == '+') | (first == '-'));
    const std::size_t length = end - from;
    const std::uint64_t others = bits_below(end) & ~bits_below(from) & ~digit_mask;
    if (length >= kWordBytes || (others & (others - 1)) != 0) return false;
    const std::size_t whole = others != 0 ? static_cast<std::size_t>(std::countr_zero(others)) - from : length;
    if (others != 0 && bytes[from + whole] != '.') return false;
    const std::size_t fraction = length - whole - static_cast<std::size_t>(others != 0);
    const std::uint64_t word = load_word(bytes + from);
    const std::uint64_t whole_bytes = bits_below(8 * whole);
    const std::uint64_t digit_bytes = (word & whole_bytes) | ((word >> 8) & ~whole_bytes);
    const std::size_t count = whole + fraction;
    if (count == 0) return false;
    const std::uint64_t digits = value_of_leading(digit_bytes, static_cast<int>(count));
    if (digits == 0) {
        // Zeros only: scan_number's text has no digit value, and the
        // conversion gives the signed zero whatever the point's place.
        DecimalText zero;
        zero.negative = first == '-';
        value = decimal_to_binary64(zero).value;
        return true;
    }
    const int scale = -static_cast<int>(fraction);
    const FastConversion fast = convert_ordinary_fast(digits, scale, first == '-');
    value = fast.decided ? fast.value : convert_ordinary(digits, scale, first == '-');
    return true;
}

// The six numbers of a line shorter than kFieldWindow whose bytes are all
// digits, points, signs and blanks, found as six fields of such bytes
// between blanks; false for any other line, to be read number by number.
bool read_by_fields(const LineScan& line, double (&values)[6]) {
    const LineMasks masks = line_masks(line.bytes);
    const std::uint64_t in_line = bits_below(line.size);
    if ((in_line & ~(masks.numeric | masks.blanks)) != 0) return false;
    const std::uint64_t numeric = masks.numeric & in_line;
    std::uint64_t starts = numeric & ~(numeric << 1);
    std::uint64_t lasts = numeric & ~(numeric >> 1);
    for (double& value : values) {
        if (starts == 0) return false;
        const auto start = static_cast<std::size_t>(std::countr_zero(starts));
        const auto end = static_cast<std::size_t>(std::countr_zero(lasts)) + 1;
        starts &= starts - 1;
        lasts &= lasts - 1;
        if (!read_plain_field(line.bytes, start, end, masks.digits, value)) return false;
    }
    return starts == 0;
}

}  // namespace

bool read_circles_in_line(const unsigned char* bytes, std::size_t size, std::size_t readable, Circle& first,
                          Circle& second) {
    // CRs at the end are dropped and join nothing: the line ends there.
    while (size != 0 && bytes[size - 1] == kCarriageReturn) --size;
    // A longer line could hold a number that meets the reader's length limit.
    if (size < kShortestSixNumbers || size >= static_cast<std::size_t>(kMaxNumberLength) || readable < kWordBytes) {
        return false;
    }
    LineScan scan{bytes, size, readable};
    double values[6];
    if (size < kFieldWindow && readable >= kFieldWindow + kWordBytes && read_by_fields(scan, values)) {
        first = {values[0], values[1], values[2]};
        second = {values[3], values[4], values[5]};
        return true;
    }
    for (double& value : values) {
        if (!scan_number(scan, value)) return false;
    }
    // A CR right after the sixth number would be dropped and join what
    // follows it to that number.
    if (scan.byte_at(scan.pos) == kCarriageReturn) return false;
    first = {values[0], values[1], values[2]};
    second = {values[3], values[4], values[5]};
    return true;
}

}  // namespace circles
