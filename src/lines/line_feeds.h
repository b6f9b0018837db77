// Where the LF bytes of a block are, 64 bytes at a time: one bit a byte,
// the first byte in the lowest bit. The batch's loop finds its lines' ends
// in these masks instead of searching for each LF on its own.
//
// On x86-64 (SSE2 is always there) and on AArch64 (NEON) with 16-byte
// compares; elsewhere, and for wasm, eight bytes at a time in 64-bit words.
// All three give the same mask for the same bytes; only the speed differs.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "reader/digit_words.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CIRCLES_LINE_FEEDS_SSE2 1
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define CIRCLES_LINE_FEEDS_NEON 1
#endif

namespace circles {

inline constexpr std::size_t kFeedWindow = 64;
inline constexpr unsigned char kLineFeedByte = '\n';

// The LFs of the 8 bytes of `word` (load_word's order) as the low 8 bits.
inline std::uint64_t line_feeds_of_word(std::uint64_t word) {
    const std::uint64_t x = word ^ (kEachByte * kLineFeedByte);  // a zero byte where an LF was
    // The top bit of each byte set when the byte is not zero; no carry
    // crosses a byte, so the test is exact for every byte.
    const std::uint64_t nonzero = ((x & ~kTopBits) + ~kTopBits) | x;
    const std::uint64_t zero = ~nonzero & kTopBits;
    // Gathers the top bits (at 8i + 7) into bits 56 + i: every product term
    // lands on a bit of its own, so nothing carries.
    return (zero * 0x0002040810204081ull) >> 56;
}

// The LFs of the 64 bytes at `at`, eight at a time: the portable path.
inline std::uint64_t line_feeds_by_words(const unsigned char* at) {
    std::uint64_t feeds = 0;
    for (std::size_t i = 0; i < kFeedWindow / kWordBytes; ++i) {
        feeds |= line_feeds_of_word(load_word(at + i * kWordBytes)) << (i * kWordBytes);
    }
    return feeds;
}

// The LFs of the 64 bytes at `at`, with the host's vector compares where it
// has them.
inline std::uint64_t line_feeds_of_64(const unsigned char* at) {
#if defined(CIRCLES_LINE_FEEDS_SSE2)
    const __m128i feed = _mm_set1_epi8(static_cast<char>(kLineFeedByte));
    std::uint64_t feeds = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
        feeds |= std::uint64_t{mask} << (16 * i);
    }
    return feeds;
#elif defined(CIRCLES_LINE_FEEDS_NEON)
    // Each equal byte keeps its own bit of a byte; three pairwise sums pack
    // the 64 bytes into 8, one bit each.
    static constexpr std::uint8_t kBits[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t bits = vld1q_u8(kBits);
    const uint8x16_t feed = vdupq_n_u8(kLineFeedByte);
    uint8x16_t part[4];
    for (std::size_t i = 0; i < 4; ++i) part[i] = vandq_u8(vceqq_u8(vld1q_u8(at + 16 * i), feed), bits);
    uint8x16_t sum = vpaddq_u8(vpaddq_u8(part[0], part[1]), vpaddq_u8(part[2], part[3]));
    sum = vpaddq_u8(sum, sum);
    return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
#else
    return line_feeds_by_words(at);
#endif
}

// The LFs of the `count` (fewer than 64) bytes at `at`: the end of a block.
inline std::uint64_t line_feeds_of_tail(const unsigned char* at, std::size_t count) {
    std::uint64_t feeds = 0;
    for (std::size_t i = 0; i < count; ++i) feeds |= std::uint64_t{at[i] == kLineFeedByte} << i;
    return feeds;
}

// The LFs of the bytes [from, end) in order, a window of 64 at a time.
class LineFeedFinder {
public:
    LineFeedFinder(const unsigned char* bytes, std::size_t from, std::size_t end)
        : bytes_(bytes), end_(end), window_(from), feeds_(feeds_at(from)) {}

    // The next LF not yet found, or `end` when there is none.
    std::size_t next() {
        while (feeds_ == 0) {
            window_ += kFeedWindow;
            if (window_ >= end_) return end_;
            feeds_ = feeds_at(window_);
        }
        const std::size_t at = window_ + static_cast<std::size_t>(std::countr_zero(feeds_));
        feeds_ &= feeds_ - 1;
        return at;
    }

private:
    std::uint64_t feeds_at(std::size_t window) const {
        return end_ - window >= kFeedWindow ? line_feeds_of_64(bytes_ + window)
                                            : line_feeds_of_tail(bytes_ + window, end_ - window);
    }

    const unsigned char* bytes_;
    std::size_t end_;
    std::size_t window_;   // the first byte of the window `feeds_` covers
    std::uint64_t feeds_;  // the window's LFs not yet found
};

}  // namespace circles
