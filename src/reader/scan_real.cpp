#include <bit>
#include <cstdint>
#include <cstring>

#include "reader/decimal.h"
#include "reader/powers_of_ten.h"
#include "reader/read_circles.h"

namespace circles {

namespace {

constexpr int kMaxNumberLength = 32767;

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
// significant digit as one word, and a long one goes on in words of digits:
// the digits are found and valued without a branch on each byte, and only
// the bytes that belong to the number are consumed. A word never reads a
// byte at or past `stop`: near it, the word is loaded from eight bytes
// before `stop` and shifted, so that the bytes past `stop` read as zero,
// which is not a digit.

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kTopBits = kEachByte * 0x80;
constexpr std::size_t kWordBytes = 8;

// The eight bytes from `at`, the first in the lowest byte whatever the
// host's byte order: one load where the order is little-endian.
inline std::uint64_t load_word(const unsigned char* at) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, at, sizeof word);
    } else {
        for (std::size_t i = 0; i < kWordBytes; ++i) word |= std::uint64_t{at[i]} << (8 * i);
    }
    return word;
}

// Shifts by 0 to 64 bits; 64 leaves zero. (A select, not a branch.)
constexpr std::uint64_t shift_right_up_to_64(std::uint64_t word, std::size_t count) {
    return count < 64 ? word >> count : 0;
}

constexpr std::uint64_t shift_left_up_to_64(std::uint64_t word, std::size_t count) {
    return count < 64 ? word << count : 0;
}

// The bytes from bytes[at] on, those at or past `stop` as zero, for
// kWordBytes <= stop; without a branch on where `at` lies.
inline std::uint64_t load_word_before(const unsigned char* bytes, std::size_t at, std::size_t stop) {
    const std::size_t from = at < stop - kWordBytes ? at : stop - kWordBytes;
    const std::size_t beyond = at - from < kWordBytes ? at - from : kWordBytes;
    return shift_right_up_to_64(load_word(bytes + from), 8 * beyond);
}

// How many bytes of the word, from the first, are digits. A byte is a digit
// when it is below 0x80 and its low seven bits l lie in 0x30..0x39; both
// tests stay inside each byte: 0xB9 - l (no borrow) has its top bit set
// when l <= 0x39, l + 0x50 (no carry) when l >= 0x30.
inline int leading_digits(std::uint64_t word) {
    const std::uint64_t low7 = word & (kEachByte * 0x7F);
    const std::uint64_t at_most_nine = kEachByte * (0x7F + '9' + 1) - low7;
    const std::uint64_t at_least_zero = low7 + kEachByte * (0x80 - '0');
    const std::uint64_t digit = at_most_nine & at_least_zero & ~word & kTopBits;
    return std::countr_zero(~digit & kTopBits) / 8;  // all eight: countr_zero(0) / 8
}

// The value of the first `count` (0 to 8) bytes of the word, all digits.
inline std::uint64_t value_of_leading(std::uint64_t word, int count) {
    // Digit bytes never borrow, so the bytes beyond them cannot disturb
    // them; the shift drops those bytes and leaves zero digits in front.
    std::uint64_t v = shift_left_up_to_64(word - kEachByte * '0', 8 * (kWordBytes - static_cast<std::size_t>(count)));
    // Pairs, then fours, then all eight: the first digit is in the lowest
    // byte, the most significant.
    v = v * 10 + (v >> 8);  // two-digit values in bytes 0, 2, 4, 6
    v = (v & 0x00FF00FF00FF00FFull) * 100 +
        ((v >> 16) & 0x00FF00FF00FF00FFull);  // four-digit values in the 16-bit fields 0 and 2
    v = (v & 0x0000FFFF0000FFFFull) * 10000 + ((v >> 32) & 0xFFFF);
    return v & 0xFFFFFFFFull;
}

// The mantissa as it is scanned. Leading zeros only move the point; every
// later digit is significant, and only the first 19 are kept.
struct Mantissa {
    std::uint64_t digits = 0;
    int count = 0;
    int point_pos = 0;
    bool after_point = false;
    bool any_digit = false;

    void add_digit(int digit) {
        any_digit = true;
        if (digit == 0 && count == 0) {
            if (after_point) --point_pos;
            return;
        }
        if (++count <= kMaxSignificantDigits) digits = digits * 10 + static_cast<unsigned>(digit);
    }

    // After the first significant digit: the run of digits that starts the
    // word, the first 19 kept; returns its length.
    int add_digits_of_word(std::uint64_t word) {
        const int run = leading_digits(word);
        const int room = count < kMaxSignificantDigits ? kMaxSignificantDigits - count : 0;
        const int kept = run < room ? run : room;
        digits = digits * kIntegerPowersOfTen[kept] + value_of_leading(word, kept);
        count += run;
        return run;
    }
};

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
