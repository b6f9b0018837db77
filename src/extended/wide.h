// 128-bit unsigned arithmetic from 64-bit halves, portable to any compiler.
#pragma once

#include <bit>
#include <cstdint>

#include "extended/contract.h"

namespace circles {

struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

constexpr bool operator==(U128 a, U128 b) { return a.hi == b.hi && a.lo == b.lo; }

constexpr U128 add128(U128 a, U128 b) {
    const std::uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo ? 1u : 0u), lo};
}

constexpr U128 sub128(U128 a, U128 b) { return {a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo}; }

constexpr bool less128(U128 a, U128 b) { return (a.hi < b.hi) | ((a.hi == b.hi) & (a.lo < b.lo)); }

// The full product of two 64-bit values, from four 32-bit products.
constexpr U128 mul64_portable(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
    const std::uint64_t lo_lo = a_lo * b_lo;
    const std::uint64_t hi_lo = a_hi * b_lo;
    const std::uint64_t lo_hi = a_lo * b_hi;
    const std::uint64_t hi_hi = a_hi * b_hi;
    const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xFFFFFFFFu) + lo_hi;
    return {hi_hi + (hi_lo >> 32) + (middle >> 32), (middle << 32) | (lo_lo & 0xFFFFFFFFu)};
}

// The same exact product; where the compiler has a 128-bit integer type it
// is one multiplication instruction on 64-bit processors.
constexpr U128 mul64(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Product;
    const Product product = static_cast<Product>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return mul64_portable(a, b);
#endif
}

// Count of leading zero bits; 64 for zero. The standard count compiles to
// the processor's own instruction where there is one, instead of a chain of
// data-dependent branches.
constexpr int leading_zeros64(std::uint64_t a) { return std::countl_zero(a); }

constexpr int leading_zeros128(U128 a) { return a.hi ? leading_zeros64(a.hi) : 64 + leading_zeros64(a.lo); }

// Shift left by 0 to 127 bits.
constexpr U128 shift_left128(U128 a, int count) {
    CIRCLES_EXPECT(count >= 0 && count <= 127);
    if (count == 0) return a;
    if (count >= 64) return {a.lo << (count - 64), 0};
    return {(a.hi << count) | (a.lo >> (64 - count)), a.lo << count};
}

// Shift right by any non-negative count; every bit shifted out is "jammed"
// into the lowest bit of the result, so that the result is inexact exactly
// when the shift lost something (the sticky bit of rounding).
constexpr U128 shift_right_jam128(U128 a, int count) {
    CIRCLES_EXPECT(count >= 0);
    if (count == 0) return a;
    if (count < 64) {
        const std::uint64_t lost = a.lo << (64 - count);
        return {a.hi >> count, (a.hi << (64 - count)) | (a.lo >> count) | (lost != 0)};
    }
    if (count < 128) {
        const int rest = count - 64;
        const std::uint64_t lost = (rest ? a.hi << (64 - rest) : 0) | a.lo;
        return {0, (a.hi >> rest) | (lost != 0)};
    }
    return {0, (a.hi | a.lo) != 0};
}

// The same for one 64-bit word.
constexpr std::uint64_t shift_right_jam64(std::uint64_t a, int count) {
    CIRCLES_EXPECT(count >= 0);
    if (count == 0) return a;
    if (count >= 64) return a != 0;
    return (a >> count) | ((a << (64 - count)) != 0);
}

// Divides the 128-bit value {hi, lo} by `divisor`, which must have its top
// bit set and exceed `hi`, so that the quotient fits 64 bits. Schoolbook
// division in two 32-bit quotient digits (Knuth's algorithm D), each digit
// estimated from the leading divisor half and corrected at most twice.
struct Division64 {
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
};

constexpr Division64 divide128by64(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor) {
    CIRCLES_EXPECT((divisor >> 63) != 0 && hi < divisor);
    const std::uint64_t base = 1ull << 32;
    const std::uint64_t d1 = divisor >> 32, d0 = divisor & 0xFFFFFFFFu;
    const std::uint64_t n1 = lo >> 32, n0 = lo & 0xFFFFFFFFu;

    std::uint64_t q1 = hi / d1;
    std::uint64_t r = hi - q1 * d1;
    while (q1 >= base || q1 * d0 > ((r << 32) | n1)) {
        --q1;
        r += d1;
        if (r >= base) break;
    }
    const std::uint64_t partial = (hi << 32) + n1 - q1 * divisor;

    std::uint64_t q0 = partial / d1;
    r = partial - q0 * d1;
    while (q0 >= base || q0 * d0 > ((r << 32) | n0)) {
        --q0;
        r += d1;
        if (r >= base) break;
    }
    return {(q1 << 32) | q0, (partial << 32) + n0 - q0 * divisor};
}

// Division by a divisor known in advance (Moeller and Granlund, "Improved
// division by invariant integers", 2011): with the divisor's reciprocal
// v = floor((2^128 - 1) / divisor) - 2^64 worked out once, each division is
// two multiplications and at most two corrections, no hardware division.
// Same conditions and the same exact quotient and remainder as
// divide128by64.
constexpr std::uint64_t reciprocal64(std::uint64_t divisor) { return divide128by64(~divisor, ~0ull, divisor).quotient; }

constexpr Division64 divide128by64_by_reciprocal(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor,
                                                 std::uint64_t reciprocal) {
    CIRCLES_EXPECT((divisor >> 63) != 0 && hi < divisor);
    U128 q = add128(mul64(reciprocal, hi), {hi, lo});
    q.hi += 1;
    std::uint64_t r = lo - q.hi * divisor;
    if (r > q.lo) {
        q.hi -= 1;
        r += divisor;
    }
    if (r >= divisor) {
        q.hi += 1;
        r -= divisor;
    }
    return {q.hi, r};
}

}  // namespace circles
