// Seeded differential runs of the program's own evaluation against the
// independent x87 reference in tests/reference/: the classifier on generated
// circles, the decimal conversion and the number scanner on generated number
// texts, and whole runs on generated input streams.
//
// Random inputs would almost never land where a fixed rounding decides, so
// the generators aim there: circles that touch exactly (in decimal and in
// binary), and one or two units away from it, the binary64 overflow and
// underflow thresholds of the squared distance and of the radius terms,
// infinities and NaNs of both signs, digit strings beyond the 19 that are
// kept, exponents far beyond the extended range, and number texts at and past
// the length limit.
//
// The default run is a quick slice. CIRCLES_DIFF_CASES=N runs N cases per
// generator (the full run: N = 800000, over 10^7 inputs in all);
// CIRCLES_DIFF_SEED=S changes every generator's seed. A mismatch prints the
// input (values as hex bits, texts with escapes) and both results; each
// generator stops after a few.
//
// What the differential tests share: run size and seeds, value and text
// helpers, how results are shown side by side, and the fixture that skips
// where the x87 reference is not available.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "case_table.h"
#include "circles/byte_source.h"
#include "circles/classify.h"
#include "circles/run.h"
#include "reader/decimal.h"
#include "reader/input_buffer.h"
#include "reader/read_circles.h"
#include "reference/agreement.h"
#include "reference/reference.h"

namespace circles::differential {

namespace ref = circles::reference;
using ref::program_fault;
using ref::program_step;
using testing::bits_of;
using Random = std::mt19937_64;

constexpr int kMaxReported = 5;  // per generator; the rest would repeat them

// ---- run size and seeds -------------------------------------------------------

inline long long case_count(long long quick) {
    if (const char* text = std::getenv("CIRCLES_DIFF_CASES")) {
        const long long value = std::strtoll(text, nullptr, 10);
        if (value > 0) return value;
    }
    return quick;
}

// Each generator has its own stream, so adding one leaves the others' cases
// as they were.
inline Random random_for(const std::string& generator) {
    std::uint64_t seed = 20250611;
    if (const char* text = std::getenv("CIRCLES_DIFF_SEED")) seed = std::strtoull(text, nullptr, 10);
    for (const char c : generator) seed = (seed ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return Random(seed);
}

// ---- values ---------------------------------------------------------------------

inline double double_from(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The only NaNs the reader makes.
inline double quiet_nan(bool negative) {
    return double_from((negative ? 0x8000000000000000ull : 0) | 0x7FF8000000000000ull);
}

inline std::string hex(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%016llX (%.17g)", static_cast<unsigned long long>(bits_of(value)), value);
    return text;
}

inline long long uniform(Random& random, long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random);
}

inline bool one_in(Random& random, int n) { return uniform(random, 1, n) == 1; }

inline double with_sign(Random& random, double value) { return one_in(random, 2) ? -value : value; }

// A random significand at a binary exponent in [low, high]; below -1022 the
// result is subnormal (or zero).
inline double random_double(Random& random, int low, int high) {
    const double significand = 1 + std::ldexp(static_cast<double>(random() >> 12), -52);
    return with_sign(random, std::ldexp(significand, static_cast<int>(uniform(random, low, high))));
}

inline double nudge(double value, int ulps) {
    for (; ulps > 0; --ulps) value = std::nextafter(value, HUGE_VAL);
    for (; ulps < 0; ++ulps) value = std::nextafter(value, -HUGE_VAL);
    return value;
}

inline double random_bits(Random& random) {
    const double value = double_from(random());
    return std::isnan(value) ? quiet_nan(std::signbit(value)) : value;
}

// ---- number texts -------------------------------------------------------------

// mantissa x 10^exponent written in one of the forms a user might choose:
// with an exponent, with the point moved into the digits, padded with
// zeros, with or without an explicit plus.
inline std::string decimal_text(Random& random, long long mantissa, int exponent) {
    const bool negative = mantissa < 0;
    std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(mantissa)
                                                 : static_cast<unsigned long long>(mantissa));
    const int length = static_cast<int>(digits.size());
    std::string body;
    const int form = static_cast<int>(uniform(random, 0, 3));
    const int point = length + exponent;  // digits before the point
    if (form == 0) {
        body = digits + (one_in(random, 2) ? "e" : "E") + std::to_string(exponent);
    } else if (form == 1 && point >= length && point - length <= 8) {
        body = digits + std::string(static_cast<std::size_t>(point - length), '0');
        if (one_in(random, 3)) body += ".";
    } else if (form == 1 && point > 0 && point < length) {
        body = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    } else if (form == 1 && point <= 0 && point >= -8) {
        body = (one_in(random, 2) ? "0." : ".") + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else {
        const int at = static_cast<int>(uniform(random, 0, length));
        body = digits.substr(0, static_cast<std::size_t>(at)) + "." + digits.substr(static_cast<std::size_t>(at)) +
               "e" + std::to_string(exponent + length - at);
    }
    if (one_in(random, 8)) body = "00" + body;
    return (negative ? "-" : one_in(random, 6) ? "+" : "") + body;
}

inline std::string value_text(Random& random, double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-NAN" : "+NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "+INF";
    static const int precisions[] = {17, 17, 19, 21, 25};
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", precisions[uniform(random, 0, 4)], value);
    return text;
}

inline std::string escaped(const std::string& bytes, std::size_t limit = 400) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        }
    }
    if (bytes.size() > limit) out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

inline std::string random_digits(Random& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + uniform(random, i == 0 ? 1 : 0, 9));
    return digits;
}

inline std::string exponent_part(Random& random, long long exponent) {
    std::string text = one_in(random, 2) ? "e" : "E";
    if (exponent < 0) {
        text += "-";
    } else if (one_in(random, 3)) {
        text += "+";
    }
    text += std::string(static_cast<std::size_t>(one_in(random, 6) ? uniform(random, 1, 3) : 0), '0');
    return text + std::to_string(exponent < 0 ? -exponent : exponent);
}

inline std::string sign_part(Random& random) {
    const auto pick = uniform(random, 0, 3);
    return pick == 0 ? "-" : pick == 1 ? "+" : "";
}

// 1 to 40 significant digits with leading and trailing zeros, the point
// anywhere (or nowhere), exponents from -5000 to 5000.
// ---- results side by side -------------------------------------------------------

inline const char* fault_name(Fault fault) {
    switch (fault) {
        case Fault::None: return "none";
        case Fault::InvalidOperation: return "invalid";
        case Fault::Overflow: return "overflow";
    }
    return "?";
}

inline std::string describe(const Classification& c) {
    if (c.fault == Fault::None) return "relation " + std::to_string(static_cast<int>(c.relation));
    return std::string(fault_name(c.fault)) + " fault, step " + std::to_string(static_cast<int>(c.fault_step));
}

inline std::string describe(const ref::Classification& c) {
    if (c.fault == ref::Fault::None) return "relation " + std::to_string(c.relation);
    return std::string(ref::name(c.fault)) + " fault, step " + std::to_string(static_cast<int>(program_step(c.step))) +
           " (" + ref::name(c.step) + ")";
}

inline std::string describe(const RunOutcome& got) {
    switch (got.end) {
        case RunEnd::Answer: return "answer " + std::to_string(static_cast<int>(got.relation));
        case RunEnd::ShortInput: return "short input, " + std::to_string(got.numbers_read) + " read";
        case RunEnd::Faulted: break;
    }
    return std::string(fault_name(got.fault)) + " fault";
}

// Counts mismatches of one generator and reports the first few in full.
class Mismatches {
public:
    explicit Mismatches(std::string generator) : generator_(std::move(generator)) {}
    bool enough() const { return count_ >= kMaxReported; }
    void add(const std::string& report) {
        ++count_;
        ADD_FAILURE() << generator_ << ": " << report;
    }

private:
    std::string generator_;
    int count_ = 0;
};

class Differential : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ref::kReferenceAvailable) GTEST_SKIP() << "the reference needs the x87 long double";
    }
};

}  // namespace circles::differential
