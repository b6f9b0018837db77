// The host's x87 unit as the reference for the portable extended arithmetic.
//
// Only where long double is the x87 80-bit format (CIRCLES_HAVE_X87). Each
// function copies the operand bits into long doubles, performs the one
// operation on the x87 and returns the bits of the result with the
// invalid / divide-by-zero / overflow flags it raised, in the program's
// FpFlags encoding. Operands and results pass through volatile objects so
// that the compiler can neither fold the operation at compile time nor move
// it across the calls that clear and read the exception flags.
#pragma once

#include "x87.h"

#if CIRCLES_HAVE_X87

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "extended/extended.h"

namespace circles::x87 {

template <typename T>
struct Outcome {
    T value{};
    std::uint8_t flags = 0;  // kFlag* bits
};

// Memory layout of the x87 format: significand little-endian, then the
// sign and exponent.
inline long double to_long_double(Extended a) {
    long double x = 0;
    unsigned char bytes[sizeof x] = {};
    std::memcpy(bytes, &a.significand, 8);
    std::memcpy(bytes + 8, &a.sign_exponent, 2);
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

inline Extended from_long_double(long double x) {
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    Extended a;
    std::memcpy(&a.significand, bytes, 8);
    std::memcpy(&a.sign_exponent, bytes + 8, 2);
    return a;
}

inline void clear_flags() { std::feclearexcept(FE_ALL_EXCEPT); }

inline std::uint8_t read_flags() {
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    std::uint8_t flags = 0;
    if (raised & FE_INVALID) flags |= kFlagInvalid;
    if (raised & FE_DIVBYZERO) flags |= kFlagDivideByZero;
    if (raised & FE_OVERFLOW) flags |= kFlagOverflow;
    return flags;
}

// The x87 control word as the reference needs it for the duration of a
// test: 64-bit precision (x86-64 Linux starts that way, other systems may
// not), round to nearest, every exception masked. Restored afterwards.
class ControlGuard {
public:
    ControlGuard() {
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        std::uint16_t wanted = static_cast<std::uint16_t>((saved_ & ~0x0F3Fu) | 0x033Fu);
        __asm__ volatile("fldcw %0" : : "m"(wanted));
    }
    ~ControlGuard() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
    ControlGuard(const ControlGuard&) = delete;
    ControlGuard& operator=(const ControlGuard&) = delete;

private:
    std::uint16_t saved_ = 0;
};

enum class Op : std::uint8_t { Add, Sub, Mul, Div };

inline Outcome<Extended> arithmetic(Op op, Extended a, Extended b) {
    volatile long double x = to_long_double(a);
    volatile long double y = to_long_double(b);
    volatile long double r = 0;
    clear_flags();
    switch (op) {
        case Op::Add: r = x + y; break;
        case Op::Sub: r = x - y; break;
        case Op::Mul: r = x * y; break;
        case Op::Div: r = x / y; break;
    }
    const std::uint8_t flags = read_flags();
    return {from_long_double(r), flags};
}

inline Outcome<Extended> from_binary64(double value) {
    volatile double v = value;
    clear_flags();
    volatile long double r = v;
    const std::uint8_t flags = read_flags();
    return {from_long_double(r), flags};
}

inline Outcome<Extended> from_u64(std::uint64_t value) {
    volatile std::uint64_t v = value;
    clear_flags();
    volatile long double r = v;
    const std::uint8_t flags = read_flags();
    return {from_long_double(r), flags};
}

// a - b with both binary64 operands widened first.
inline Outcome<Extended> binary64_difference(double a, double b) {
    volatile double x = a, y = b;
    clear_flags();
    volatile long double r = static_cast<long double>(x) - static_cast<long double>(y);
    const std::uint8_t flags = read_flags();
    return {from_long_double(r), flags};
}

inline Outcome<double> to_binary64(Extended a, Rounding rounding) {
    volatile long double x = to_long_double(a);
    const int saved = std::fegetround();
    std::fesetround(rounding == Rounding::TowardZero ? FE_TOWARDZERO : FE_TONEAREST);
    clear_flags();
    volatile double r = x;
    const std::uint8_t flags = read_flags();
    std::fesetround(saved);
    return {r, flags};
}

// The relational operators are the signalling comparisons, and GCC emits
// the signalling fcomi for them, but not every compiler does: clang 14
// emits the quiet fucomi for < and > alike. So the invalid flag of a NaN
// operand is taken from an explicit test as well as from the hardware.
inline Outcome<Ordering> compare_binary64(Extended a, double b) {
    volatile long double x = to_long_double(a);
    volatile double y = b;
    clear_flags();
    const long double lx = x, ly = y;
    volatile bool less = lx < ly;
    volatile bool greater = lx > ly;
    volatile bool equal = lx == ly;
    std::uint8_t flags = read_flags();
    if (std::isnan(lx) || std::isnan(ly)) flags |= kFlagInvalid;
    const Ordering order = less      ? Ordering::Less
                           : greater ? Ordering::Greater
                           : equal   ? Ordering::Equal
                                     : Ordering::Unordered;
    return {order, flags};
}

}  // namespace circles::x87

#endif  // CIRCLES_HAVE_X87
