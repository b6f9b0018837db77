// Eight bytes of a number at a time: the words a mantissa's digits are
// found and valued in, without a branch on each byte, and the mantissa as
// the reader builds it from digits and words. Shared by the number scanner
// (scan_real.cpp) and the whole-line reader (whole_line.cpp), so that both
// build the same decimal text from the same bytes.
//
// A word never reads a byte at or past `stop`: near it, the word is loaded
// from eight bytes before `stop` and shifted, so that the bytes past `stop`
// read as zero, which is not a digit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "reader/decimal.h"
#include "reader/powers_of_ten.h"

namespace circles {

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
// Always inline, as add_digits_of_word below: with link-time optimisation
// GCC's budget for the program's growth is spent before it reaches the
// readers' loops, and it then calls these few instructions out of line.
[[gnu::always_inline]] inline std::uint64_t value_of_leading(std::uint64_t word, int count) {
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

// The same for at most four digits, as an exponent has: the first four
// bytes only, two steps instead of three.
inline int value_of_leading_four(std::uint64_t word, int count) {
    // As above: no digit byte borrows, and the others are shifted out.
    std::uint64_t v = (((word & 0xFFFFFFFFull) - 0x30303030ull) << (8 * (4 - count))) & 0xFFFFFFFFull;
    v = v * 10 + (v >> 8);  // two-digit values in bytes 0 and 2
    return static_cast<int>((v & 0xFF) * 100 + ((v >> 16) & 0xFF));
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
    [[gnu::always_inline]] int add_digits_of_word(std::uint64_t word) {
        const int run = leading_digits(word);
        const int room = count < kMaxSignificantDigits ? kMaxSignificantDigits - count : 0;
        const int kept = run < room ? run : room;
        digits = digits * kIntegerPowersOfTen[kept] + value_of_leading(word, kept);
        count += run;
        return run;
    }
};

}  // namespace circles
