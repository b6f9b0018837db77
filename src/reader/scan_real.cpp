#include "reader/decimal.h"
#include "reader/read_circles.h"

namespace circles {

namespace {

constexpr int kMaxNumberLength = 32767;

// The bytes of one number: the length limit ends a number like the end of
// input does, and neither leaves a byte to give back.
struct NumberCursor {
    InputBuffer& input;
    int taken = 0;
};

int take(NumberCursor& cursor) {
    if (cursor.taken == kMaxNumberLength) return kEndOfInput;
    const int byte = next_byte(cursor.input);
    if (byte != kEndOfInput) ++cursor.taken;
    return byte;
}

void put_back(NumberCursor& cursor, int byte) {
    if (byte == kEndOfInput) return;
    give_back(cursor.input);
    --cursor.taken;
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
    text.special = first == 'I' ? SpecialWord::Infinity : SpecialWord::NaN;
    return ScanStatus::Number;
}

// Leading zeros only move the point; every later digit is significant, and
// only the first 19 are kept.
void add_digit(DecimalText& text, int digit, bool after_point) {
    if (digit == 0 && text.digit_count == 0) {
        if (after_point) --text.point_pos;
        return;
    }
    if (++text.digit_count <= kMaxSignificantDigits) {
        text.digits = text.digits * 10 + static_cast<unsigned>(digit);
    }
}

// Digits with at most one point; returns the byte that ended them.
int scan_mantissa(NumberCursor& cursor, int byte, DecimalText& text, bool& any_digit) {
    bool after_point = false;
    for (;; byte = take(cursor)) {
        if (is_digit(byte)) {
            any_digit = true;
            add_digit(text, byte - '0', after_point);
        } else if (byte == '.' && !after_point) {
            after_point = true;
            text.point_pos = text.digit_count;
        } else {
            break;
        }
    }
    if (!after_point) text.point_pos = text.digit_count;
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

}  // namespace

ScanResult scan_real(InputBuffer& input) {
    NumberCursor cursor{input};
    DecimalText text;
    int byte = take(cursor);
    if (byte == kEndOfInput) return {ScanStatus::EndOfInput, 0, Fault::None};

    if (byte == '+' || byte == '-') {
        text.negative = byte == '-';
        byte = take(cursor);
        if (byte == 'I' || byte == 'N') {
            if (scan_special_word(cursor, byte, text) == ScanStatus::NoNumber) return {};
            return converted(text);
        }
    }

    bool any_digit = false;
    byte = scan_mantissa(cursor, byte, text, any_digit);
    if (!any_digit) {
        put_back(cursor, byte);
        return {};
    }
    if (byte == 'e' || byte == 'E') byte = scan_exponent(cursor, text);
    put_back(cursor, byte);
    return converted(text);
}

}  // namespace circles
