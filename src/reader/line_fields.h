// The classes of a short line's bytes as bit masks, one bit a byte, the
// first byte in the lowest bit: digits, the bytes a number is made of
// (digits, point, signs) and the blanks that part numbers. The whole-line
// reader finds a short line's fields in these masks at once instead of
// searching for each number's ends byte by byte (line-fields.md).
//
// On x86-64 (SSE2 is always there) and on AArch64 (NEON) with 16-byte
// compares; elsewhere, and for wasm, eight bytes at a time in 64-bit
// words. All give the same masks for the same bytes; only the speed
// differs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/digit_words.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CIRCLES_LINE_FIELDS_SSE2 1
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define CIRCLES_LINE_FIELDS_NEON 1
#endif

namespace circles {

// The bytes the masks cover; a longer line is read number by number.
inline constexpr std::size_t kFieldWindow = 48;

struct LineMasks {
    std::uint64_t digits = 0;   // '0' to '9'
    std::uint64_t numeric = 0;  // a digit, '.', '+' or '-'
    std::uint64_t blanks = 0;   // ' ' or a tab
};

// The top bit of each byte of `word` set where that byte equals `byte`:
// x has a zero byte exactly there, and ((x & 0x7F..) + 0x7F..) | x has a
// byte's top bit set exactly when that byte of x is not zero (no carry
// leaves a byte).
inline std::uint64_t top_bits_equal(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kEachByte * byte);
    return ~(((x & ~kTopBits) + ~kTopBits) | x) & kTopBits;
}

// The top bit of each digit byte, as leading_digits tests them.
inline std::uint64_t top_bits_digit(std::uint64_t word) {
    const std::uint64_t low7 = word & (kEachByte * 0x7F);
    const std::uint64_t at_most_nine = kEachByte * (0x7F + '9' + 1) - low7;
    const std::uint64_t at_least_zero = low7 + kEachByte * (0x80 - '0');
    return at_most_nine & at_least_zero & ~word & kTopBits;
}

// Byte i's top bit (bit 8i + 7) to bit i: the product's terms land on
// distinct bits, and byte i's reaches bit 56 + i (line_feeds_of_word).
inline std::uint64_t gather_top_bits(std::uint64_t top_bits) { return (top_bits * 0x0002040810204081ull) >> 56; }

inline LineMasks line_masks_by_words(const unsigned char* at) {
    LineMasks masks;
    for (std::size_t i = 0; i < kFieldWindow / kWordBytes; ++i) {
        const std::uint64_t word = load_word(at + i * kWordBytes);
        const std::uint64_t digits = top_bits_digit(word);
        const std::uint64_t numeric =
            digits | top_bits_equal(word, '.') | top_bits_equal(word, '+') | top_bits_equal(word, '-');
        const std::uint64_t blanks = top_bits_equal(word, ' ') | top_bits_equal(word, '\t');
        masks.digits |= gather_top_bits(digits) << (i * kWordBytes);
        masks.numeric |= gather_top_bits(numeric) << (i * kWordBytes);
        masks.blanks |= gather_top_bits(blanks) << (i * kWordBytes);
    }
    return masks;
}

// The masks of the kFieldWindow bytes at `at`, with the host's vector
// compares where it has them.
inline LineMasks line_masks(const unsigned char* at) {
#if defined(CIRCLES_LINE_FIELDS_SSE2)
    const auto splat = [](char byte) { return _mm_set1_epi8(byte); };
    LineMasks masks;
    for (std::size_t i = 0; i < kFieldWindow / 16; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        // byte - '0' (mod 256) is at most 9 exactly for a digit.
        const __m128i from_zero = _mm_sub_epi8(bytes, splat('0'));
        const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(from_zero, splat(9)), from_zero);
        const __m128i marks =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, splat('.')),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, splat('+')), _mm_cmpeq_epi8(bytes, splat('-'))));
        const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, splat(' ')), _mm_cmpeq_epi8(bytes, splat('\t')));
        const auto mask = [](__m128i m) { return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(m))}; };
        masks.digits |= mask(digits) << (16 * i);
        masks.numeric |= mask(_mm_or_si128(digits, marks)) << (16 * i);
        masks.blanks |= mask(blanks) << (16 * i);
    }
    return masks;
#elif defined(CIRCLES_LINE_FIELDS_NEON)
    // As for the LF masks: each byte of a class keeps its own bit of a
    // byte, and pairwise sums pack the 48 bytes (and 16 of zeros) into 8.
    static constexpr std::uint8_t kBits[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t bits = vld1q_u8(kBits);
    uint8x16_t digits[4], numeric[4], blanks[4];
    for (std::size_t i = 0; i < 3; ++i) {
        const uint8x16_t bytes = vld1q_u8(at + 16 * i);
        const uint8x16_t digit = vcleq_u8(vsubq_u8(bytes, vdupq_n_u8('0')), vdupq_n_u8(9));
        const uint8x16_t marks = vorrq_u8(vceqq_u8(bytes, vdupq_n_u8('.')),
                                          vorrq_u8(vceqq_u8(bytes, vdupq_n_u8('+')), vceqq_u8(bytes, vdupq_n_u8('-'))));
        const uint8x16_t blank = vorrq_u8(vceqq_u8(bytes, vdupq_n_u8(' ')), vceqq_u8(bytes, vdupq_n_u8('\t')));
        digits[i] = vandq_u8(digit, bits);
        numeric[i] = vandq_u8(vorrq_u8(digit, marks), bits);
        blanks[i] = vandq_u8(blank, bits);
    }
    digits[3] = numeric[3] = blanks[3] = vdupq_n_u8(0);
    const auto pack = [](const uint8x16_t(&part)[4]) {
        uint8x16_t sum = vpaddq_u8(vpaddq_u8(part[0], part[1]), vpaddq_u8(part[2], part[3]));
        sum = vpaddq_u8(sum, sum);
        return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
    };
    static_assert(kFieldWindow == 48, "three 16-byte parts");
    return {pack(digits), pack(numeric), pack(blanks)};
#else
    return line_masks_by_words(at);
#endif
}

}  // namespace circles
