#include <cstdint>
#include <cstring>

#include "reader/decimal.h"
#include "reader/digit_words.h"
#include "reader/powers_of_ten.h"
#include "reader/read_circles.h"

namespace circles {

namespace {

// The bytes of one number: the length limit ends a number like the end of
// input does, and neither leaves a byte to give back. The cursor walks its
// own copy of the buffer position, kept in registers, and meets the buffer
// only at `stop`: the end of the prepared bytes or the limit, whichever
// comes first. scan_real hands the position back when the number is done.
struct NumberCursor {
    InputBuffer& input;
    std::size_t next;  // the buffer's next unread byte
    std::size_t stop;  // where take must look further
    long base;         // bytes taken so far = base + next
};

std::size_t limit_stop(const InputBuffer& input, long base) {
    const long at_limit = kMaxNumberLength - base;
    return at_limit < static_cast<long>(input.end) ? static_cast<std::size_t>(at_limit) : input.end;
}

NumberCursor start_number(InputBuffer& input) {
    const long base = -static_cast<long>(input.next);
    return {input, input.next, limit_stop(input, base), base};
}

// At the limit, or at the end of the prepared bytes: then a new chunk.
int take_at_stop(NumberCursor& cursor) {
    const long taken = cursor.base + static_cast<long>(cursor.next);
    if (taken == kMaxNumberLength) return kEndOfInput;
    cursor.input.next = cursor.next;
    const int byte = next_byte_from_source(cursor.input);
    cursor.next = cursor.input.next;
    cursor.base = taken + (byte != kEndOfInput) - static_cast<long>(cursor.next);
    cursor.stop = limit_stop(cursor.input, cursor.base);
    return byte;
}

// take_at_stop for a loop that keeps the position in locals.
inline int take_at_stop_from(NumberCursor& cursor, std::size_t& next, std::size_t& stop) {
    cursor.next = next;
    const int byte = take_at_stop(cursor);
    next = cursor.next;
    stop = cursor.stop;
    return byte;
}

inline int take(NumberCursor& cursor) {
    if (cursor.next != cursor.stop) return cursor.input.bytes[cursor.next++];
    return take_at_stop(cursor);
}

// Only the byte just taken goes back, and it is always in the buffer.
void put_back(NumberCursor& cursor, int byte) {
    if (byte != kEndOfInput) --cursor.next;
}

constexpr bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }

// After the sign: the rest of "INF" or "NAN" in capitals, and nothing more.
ScanStatus scan_special_word(NumberCursor& cursor, int first, DecimalText& text) {
    const char* rest = first == 'I' ? "NF" : "AN";
    for (; *rest; ++rest) {
        const int byte = take(cursor);
        if (byte != *rest) {
            put_back(cursor, byte);
            return ScanStatus::NoNumber;
        }
    }
    text.special = first == 'I' ? NumberWord::Infinity : NumberWord::NaN;
    return ScanStatus::Number;
}

// ---- eight bytes at a time --------------------------------------------------
//
// Most numbers are a few digits, perhaps a point and a few more: eight
// bytes hold all of their mantissa. A mantissa is taken from its first
// significant digit as one word, and a long one goes on in words of digits
// (digit_words.h), and only the bytes that belong to the number are
// consumed.

// From a first significant digit, just taken from bytes[first], the digits
// that lie in its word: a run of them, and after a point a second run, the
// point dropped in between (kWordBytes <= stop); returns the bytes consumed
// after the first. The same mantissa as add_digit and the point one byte at
// a time would make; at most eight digits, all kept.
std::size_t start_mantissa_by_word(Mantissa& mantissa, const unsigned char* bytes, std::size_t first,
                                   std::size_t stop) {
    const std::uint64_t word = load_word_before(bytes, first, stop);
    const int whole_count = leading_digits(word);
    const std::uint64_t from_point = shift_right_up_to_64(word, 8 * static_cast<std::size_t>(whole_count));
    const bool point = (from_point & 0xFF) == '.';
    const int fraction_count = leading_digits(from_point >> 8) & -static_cast<int>(point);
    // The whole digits where they are, the fraction's moved down over the point.
    const std::uint64_t whole_bytes = shift_left_up_to_64(1, 8 * static_cast<std::size_t>(whole_count)) - 1;
    const std::uint64_t digit_bytes = (word & whole_bytes) | ((word >> 8) & ~whole_bytes);
    mantissa.count = whole_count + fraction_count;
    mantissa.digits = value_of_leading(digit_bytes, mantissa.count);
    mantissa.any_digit = true;
    mantissa.after_point = point;
    mantissa.point_pos = whole_count;
    const int taken = whole_count - 1 + (point ? 1 : 0) + fraction_count;
    return static_cast<std::size_t>(taken);
}

// Digits with at most one point; returns the byte that ended them. The
// mantissa and the position stay in locals, so the loop over prepared bytes
// runs in registers; only a chunk boundary or the limit goes through the
// cursor.
int scan_mantissa(NumberCursor& cursor, int byte, DecimalText& text, bool& any_digit) {
    Mantissa mantissa;
    const unsigned char* const bytes = cursor.input.bytes;
    std::size_t next = cursor.next;
    std::size_t stop = cursor.stop;
    // A digit just taken is the byte before `next` (take_at_stop reads a new
    // chunk from its start), and a prepared one.
    if (byte >= '1' && byte <= '9' && stop >= kWordBytes) {
        next += start_mantissa_by_word(mantissa, bytes, next - 1, stop);
        // A long mantissa goes on in words of digits.
        while (next != stop && is_digit(bytes[next])) {
            next += static_cast<std::size_t>(mantissa.add_digits_of_word(load_word_before(bytes, next, stop)));
        }
        byte = next != stop ? bytes[next++] : take_at_stop_from(cursor, next, stop);
    }
    for (;;) {
        if (is_digit(byte)) {
            mantissa.add_digit(byte - '0');
        } else if (byte == '.' && !mantissa.after_point) {
            mantissa.after_point = true;
            mantissa.point_pos = mantissa.count;
        } else {
            break;
        }
        byte = next != stop ? bytes[next++] : take_at_stop_from(cursor, next, stop);
    }
    cursor.next = next;
    if (!mantissa.after_point) mantissa.point_pos = mantissa.count;
    text.digits = mantissa.digits;
    text.digit_count = mantissa.count;
    text.point_pos = mantissa.point_pos;
    any_digit = mantissa.any_digit;
    return byte;
}

// "e" or "E", an optional sign, and any number of digits, none included.
// Accumulation stops once the magnitude passes the format's reach.
int scan_exponent(NumberCursor& cursor, DecimalText& text) {
    int byte = take(cursor);
    const bool negative = byte == '-';
    if (byte == '+' || byte == '-') byte = take(cursor);
    int magnitude = 0;
    for (; is_digit(byte); byte = take(cursor)) {
        if (magnitude <= kMaxExponent10) magnitude = magnitude * 10 + (byte - '0');
    }
    text.exp10 = negative ? -magnitude : magnitude;
    return byte;
}

ScanResult converted(const DecimalText& text) {
    const Conversion conversion = decimal_to_binary64(text);
    if (conversion.fault != Fault::None) return {ScanStatus::Faulted, 0, conversion.fault};
    return {ScanStatus::Number, conversion.value, Fault::None};
}

// Number when `text` holds a whole number, unconverted.
ScanStatus scan_number(NumberCursor& cursor, DecimalText& text) {
    int byte = take(cursor);
    if (byte == kEndOfInput) return ScanStatus::EndOfInput;

    // Whether a sign comes first is data, so where the byte after it is
    // prepared the sign is stepped over by arithmetic, not by a branch.
    const bool sign = (byte == '+') | (byte == '-');
    text.negative = byte == '-';
    if (cursor.next != cursor.stop) {
        const int after = cursor.input.bytes[cursor.next];
        byte = sign ? after : byte;
        cursor.next += sign;
    } else if (sign) {
        byte = take(cursor);
    }
    if (sign & ((byte == 'I') | (byte == 'N'))) return scan_special_word(cursor, byte, text);

    bool any_digit = false;
    byte = scan_mantissa(cursor, byte, text, any_digit);
    if (!any_digit) {
        put_back(cursor, byte);
        return ScanStatus::NoNumber;
    }
    if (byte == 'e' || byte == 'E') byte = scan_exponent(cursor, text);
    put_back(cursor, byte);
    return ScanStatus::Number;
}

}  // namespace

ScanResult scan_real(InputBuffer& input) {
    NumberCursor cursor = start_number(input);
    DecimalText text;
    const ScanStatus status = scan_number(cursor, text);
    input.next = cursor.next;
    if (status != ScanStatus::Number) return {status, 0, Fault::None};
    return converted(text);
}

ScannedText scan_real_text(InputBuffer& input) {
    NumberCursor cursor = start_number(input);
    ScannedText scanned;
    scanned.status = scan_number(cursor, scanned.text);
    input.next = cursor.next;
    return scanned;
}

}  // namespace circles
