// The 128-bit helpers checked against the compiler's own unsigned __int128
// on seeded random words. Plain uniform words almost never hit the carries
// and borrows these routines get wrong, so the words are drawn mostly from
// edge patterns: runs of ones, lone bits, halves that are all ones or zero.
#include "extended/wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>

namespace circles {
namespace {

// Each test draws fixed-seed values from edge_word, edge_value and shift_count, runs one helper
// from the wide header, and compares its result with the same operation on the compiler's 128-bit
// integer, which native converts U128 values into. The fixed seeds make any failing case come back
// on every run. The assertion messages print operands in hex so a failure can be reproduced by
// hand.
__extension__ typedef unsigned __int128 Native128;

// hi becomes bits 64 to 127 and lo bits 0 to 63, so every U128 result can be held against plain
// native arithmetic.
Native128 native(U128 a) { return (static_cast<Native128>(a.hi) << 64) | a.lo; }

using Rng = std::mt19937_64;

// The modulo gives high - low + 1 values, so pick(rng, 0, 63) yields every bit position from 0 to
// 63.
int pick(Rng& rng, int low, int high) {  // inclusive
    return low + static_cast<int>(rng() % static_cast<std::uint64_t>(high - low + 1));
}

// k stays within 0 to 63, so every shift below is defined. Cases 10 and 11 fall to default, so two
// draws in twelve are plain uniform words.
std::uint64_t edge_word(Rng& rng) {
    const int k = pick(rng, 0, 63);
    switch (rng() % 12) {
        case 0: return 0;
        case 1: return ~0ull;
        case 2: return 1ull << k;
        case 3: return ~(1ull << k);
        case 4: return (1ull << k) - 1;
        case 5: return ~0ull << k;
        case 6: return rng() >> k;
        case 7: return rng() << k;
        // The multiply by rng() & 1 keeps the low half either zero or random, giving an all-ones
        // top half over one of two lows; case 9 mirrors this.
        case 8: return 0xFFFFFFFF00000000ull | (rng() & 0xFFFFFFFFu) * (rng() & 1);
        case 9: return 0x00000000FFFFFFFFull | (rng() & 0xFFFFFFFF00000000ull) * (rng() & 1);
        default: return rng();
    }
}

U128 edge_value(Rng& rng) { return {edge_word(rng), edge_word(rng)}; }

// Shift counts cluster where the code changes branch: at 0, 64 and 128.
int shift_count(Rng& rng, int limit) {
    static constexpr int kEdges[] = {0, 1, 31, 32, 33, 63, 64, 65, 95, 127, 128, 129};
    if (rng() & 1) {
        const int edge = kEdges[rng() % std::size(kEdges)];
        // Edges above the limit are dropped for a uniform pick instead; for a limit of 127, 128
        // and 129 never come back.
        if (edge <= limit) return edge;
    }
    return pick(rng, 0, limit);
}

constexpr int kCases = 200000;

TEST(Wide, AddSubLessMatchNative) {
    Rng rng(0x5EED0001);
    for (int i = 0; i < kCases; ++i) {
        const U128 a = edge_value(rng), b = edge_value(rng);
        // Native unsigned arithmetic wraps modulo 2^128, so a carry or borrow out of bit 127 must
        // be discarded by the helpers too.
        ASSERT_EQ(native(add128(a, b)), native(a) + native(b))
            << std::hex << a.hi << ':' << a.lo << " + " << b.hi << ':' << b.lo;
        ASSERT_EQ(native(sub128(a, b)), native(a) - native(b))
            << std::hex << a.hi << ':' << a.lo << " - " << b.hi << ':' << b.lo;
        ASSERT_EQ(less128(a, b), native(a) < native(b))
            << std::hex << a.hi << ':' << a.lo << " < " << b.hi << ':' << b.lo;
    }
}

TEST(Wide, Mul64MatchesNative) {
    Rng rng(0x5EED0002);
    for (int i = 0; i < kCases; ++i) {
        const std::uint64_t a = edge_word(rng), b = edge_word(rng);
        ASSERT_EQ(native(mul64(a, b)), static_cast<Native128>(a) * b) << std::hex << a << " * " << b;
        ASSERT_EQ(native(mul64_portable(a, b)), static_cast<Native128>(a) * b) << std::hex << a << " * " << b;
    }
}

// Both ways of dividing, schoolbook and by a precomputed reciprocal, must
// give the exact quotient and remainder.
TEST(Wide, Divide128By64MatchesNative) {
    Rng rng(0x5EED0003);
    for (int i = 0; i < kCases; ++i) {
        // Setting the top bit gives a normalized divisor. Every case below keeps hi below the
        // divisor, so the quotient fits in 64 bits. In case 3, edge_word times divisor plus at
        // most divisor - 1 stays under 2^64 times divisor.
        const std::uint64_t divisor = edge_word(rng) | (1ull << 63);
        std::uint64_t hi = 0;
        std::uint64_t lo = edge_word(rng);
        switch (rng() % 5) {
            case 0: hi = divisor - 1; break;  // largest quotient digits
            case 1: hi = divisor - 1 - (edge_word(rng) & 0xFFFF); break;
            case 2: hi = edge_word(rng) % divisor; break;
            case 3: {  // an exact multiple, or one short of the next: where
                       // a quotient estimate one too small must be corrected
                const std::uint64_t remainder = (rng() & 1) ? 0 : divisor - 1;
                const Native128 made = static_cast<Native128>(edge_word(rng)) * divisor + remainder;
                hi = static_cast<std::uint64_t>(made >> 64);
                lo = static_cast<std::uint64_t>(made);
                break;
            }
            default: hi = rng() % divisor; break;
        }
        const Native128 dividend = (static_cast<Native128>(hi) << 64) | lo;
        const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
        const auto remainder = static_cast<std::uint64_t>(dividend % divisor);
        // Both routines get the same dividend, the second with reciprocal64's value for this
        // divisor.
        for (const Division64 got :
             {divide128by64(hi, lo, divisor), divide128by64_by_reciprocal(hi, lo, divisor, reciprocal64(divisor))}) {
            ASSERT_EQ(got.quotient, quotient) << std::hex << hi << ':' << lo << " / " << divisor;
            ASSERT_EQ(got.remainder, remainder) << std::hex << hi << ':' << lo << " % " << divisor;
        }
    }
}

TEST(Wide, ShiftRightJamMatchesNative) {
    Rng rng(0x5EED0004);
    for (int i = 0; i < kCases; ++i) {
        const U128 a = edge_value(rng);
        const int count = shift_count(rng, 200);
        const Native128 value = native(a);
        // A count of 128 or more shifts every bit out, leaving only the sticky bit: 1 if the value
        // was nonzero.
        Native128 expected = value != 0;
        if (count < 128) {
            // lost holds the bits shifted out; count 0 is kept apart because a shift by 128 is
            // undefined. For value 0b101 and count 1, lost is nonzero and the result is 0b10 | 1 =
            // 0b11.
            const Native128 lost = count == 0 ? 0 : value << (128 - count);
            expected = (value >> count) | (lost != 0);
        }
        ASSERT_EQ(native(shift_right_jam128(a, count)), expected)
            << std::hex << a.hi << ':' << a.lo << " >> " << std::dec << count;
    }
}

TEST(Wide, ShiftLeftMatchesNative) {
    Rng rng(0x5EED0005);
    for (int i = 0; i < kCases; ++i) {
        const U128 a = edge_value(rng);
        // The limit is 127 because a native shift by 128 is undefined.
        const int count = shift_count(rng, 127);
        ASSERT_EQ(native(shift_left128(a, count)), native(a) << count)
            << std::hex << a.hi << ':' << a.lo << " << " << std::dec << count;
    }
}

TEST(Wide, LeadingZerosMatchBuiltin) {
    Rng rng(0x5EED0006);
    for (int i = 0; i < kCases; ++i) {
        const U128 a = edge_value(rng);
        // __builtin_clzll is undefined for zero, so zero halves take 64, or 128 for an all-zero
        // value.
        const int expected64 = a.hi ? __builtin_clzll(a.hi) : 64;
        const int expected128 = a.hi ? expected64 : a.lo ? 64 + __builtin_clzll(a.lo) : 128;
        ASSERT_EQ(leading_zeros64(a.hi), expected64) << std::hex << a.hi;
        ASSERT_EQ(leading_zeros128(a), expected128) << std::hex << a.hi << ':' << a.lo;
    }
}

}  // namespace
}  // namespace circles
