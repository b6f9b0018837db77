// What the program's arithmetic is measured against: the same steps done by
// the host's x87 unit in long double, the fastest way there is to get the
// same bits on a machine that has one.
//
// Only where long double is the x87 80-bit format (CIRCLES_HAVE_X87).
// These functions take the fast path for the inputs the benchmarks use: no
// flags are read and no fault is detected, and the narrowing of a decimal
// conversion is the plain cast (the benchmark inputs never reach the top
// binade of binary64 nor its underflow). The benchmarks check once, before
// timing, that both sides give the same results on their inputs.
#pragma once

#include "x87.h"

#if CIRCLES_HAVE_X87

#include <cstdint>
#include <cstring>

#include "circles/classify.h"
#include "extended/extended.h"
#include "reader/powers_of_ten.h"

namespace circles::x87 {

inline long double to_long_double(Extended a) {
    long double x = 0;
    unsigned char bytes[sizeof x] = {};
    std::memcpy(bytes, &a.significand, 8);
    std::memcpy(bytes + 8, &a.sign_exponent, 2);
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

// The classification steps with dx, dy, s, P and S in long double, and D,
// dr and sr rounded to double where the program rounds them.
[[gnu::noinline]] inline CircleRelation classify(const Circle& first, const Circle& second) {
    const long double dx = static_cast<long double>(first.x) - second.x;
    const long double dy = static_cast<long double>(first.y) - second.y;
    const long double s = dx * dx + dy * dy;
    const double distance2 = static_cast<double>(s);
    const double dr = static_cast<double>(static_cast<long double>(first.r) - second.r);
    const long double p = static_cast<long double>(dr) * dr;
    if (p >= distance2) {
        return dr > 0 ? CircleRelation::FirstEnclosesSecond : CircleRelation::SecondEnclosesFirst;
    }
    const double sr = static_cast<double>(static_cast<long double>(first.r) + second.r);
    const long double sum2 = static_cast<long double>(sr) * sr;
    return sum2 > distance2 ? CircleRelation::Crossing : CircleRelation::Apart;
}

// The decimal conversion of the program with the x87 doing the scaling:
// up to 19 digits in N, T = 10^(|E| mod 8) times the table powers
// 10^(8 x 2^i) selected by the bits of |E| / 8, then N x T or N / T, and
// the cast to double. The powers come from the program's own table, so
// that both sides scale by the same constants.
class Reader {
public:
    Reader() {
        for (int i = 0; i < kBinaryPowerCount; ++i) powers_[i] = to_long_double(kBinaryPowersOfTen[i]);
    }

    // Reads six numbers from text of the benchmarks' kind (white space,
    // sign, digits with a point, exponent); returns how many it read.
    [[gnu::noinline]] int read_six(const char* text, const char* end, double* out) const {
        int count = 0;
        while (count < 6 && read_number(text, end, out[count])) ++count;
        return count;
    }

private:
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    bool read_number(const char*& p, const char* end, double& out) const {
        while (p < end && is_space(*p)) ++p;
        if (p == end) return false;
        bool negative = false;
        if (*p == '+' || *p == '-') negative = *p++ == '-';
        std::uint64_t digits = 0;
        int count = 0, point = 0;
        bool after_point = false, any = false;
        for (; p < end; ++p) {
            const char c = *p;
            if (is_digit(c)) {
                any = true;
                if (c == '0' && count == 0) {
                    if (after_point) --point;
                } else if (++count <= kMaxSignificantDigits) {
                    digits = digits * 10 + static_cast<unsigned>(c - '0');
                }
            } else if (c == '.' && !after_point) {
                after_point = true;
                point = count;
            } else {
                break;
            }
        }
        if (!any) return false;
        if (!after_point) point = count;
        int exp10 = 0;
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            bool exp_negative = false;
            if (p < end && (*p == '+' || *p == '-')) exp_negative = *p++ == '-';
            for (; p < end && is_digit(*p); ++p) {
                if (exp10 <= kMaxExponent10) exp10 = exp10 * 10 + (*p - '0');
            }
            if (exp_negative) exp10 = -exp10;
        }
        if (digits == 0) {
            out = negative ? -0.0 : 0.0;
            return true;
        }
        const int kept = count < kMaxSignificantDigits ? count : kMaxSignificantDigits;
        const int scale = exp10 + point - kept;
        const unsigned magnitude = static_cast<unsigned>(scale < 0 ? -scale : scale);
        long double power = static_cast<long double>(kIntegerPowersOfTen[magnitude % 8]);
        const unsigned octets = magnitude / 8;
        for (int i = 0; i < kBinaryPowerCount; ++i) {
            if (octets & (1u << i)) power *= powers_[i];
        }
        const long double n = static_cast<long double>(digits);
        const long double value = scale < 0 ? n / power : n * power;
        out = static_cast<double>(negative ? -value : value);
        return true;
    }

    long double powers_[kBinaryPowerCount] = {};
};

}  // namespace circles::x87

#endif  // CIRCLES_HAVE_X87
