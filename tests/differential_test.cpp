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
#include "circles/classify.h"
#include "circles/run.h"
#include "reader/memory_source.h"
#include "reader/decimal.h"
#include "reader/input_buffer.h"
#include "reader/read_circles.h"
#include "reference/agreement.h"
#include "reference/reference.h"

namespace circles {
namespace {

namespace ref = circles::reference;
using ref::program_fault;
using ref::program_step;
using testing::bits_of;
using Random = std::mt19937_64;

constexpr int kMaxReported = 5;  // per generator; the rest would repeat them

// ---- run size and seeds -------------------------------------------------------

long long case_count(long long quick) {
    if (const char* text = std::getenv("CIRCLES_DIFF_CASES")) {
        const long long value = std::strtoll(text, nullptr, 10);
        if (value > 0) return value;
    }
    return quick;
}

// Each generator has its own stream, so adding one leaves the others' cases
// as they were.
Random random_for(const std::string& generator) {
    std::uint64_t seed = 20250611;
    if (const char* text = std::getenv("CIRCLES_DIFF_SEED")) seed = std::strtoull(text, nullptr, 10);
    for (const char c : generator) seed = (seed ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return Random(seed);
}

// ---- values ---------------------------------------------------------------------

double double_from(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The only NaNs the reader makes.
double quiet_nan(bool negative) { return double_from((negative ? 0x8000000000000000ull : 0) | 0x7FF8000000000000ull); }

std::string hex(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%016llX (%.17g)", static_cast<unsigned long long>(bits_of(value)), value);
    return text;
}

long long uniform(Random& random, long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random);
}

bool one_in(Random& random, int n) { return uniform(random, 1, n) == 1; }

double with_sign(Random& random, double value) { return one_in(random, 2) ? -value : value; }

// A random significand at a binary exponent in [low, high]; below -1022 the
// result is subnormal (or zero).
double random_double(Random& random, int low, int high) {
    const double significand = 1 + std::ldexp(static_cast<double>(random() >> 12), -52);
    return with_sign(random, std::ldexp(significand, static_cast<int>(uniform(random, low, high))));
}

double nudge(double value, int ulps) {
    for (; ulps > 0; --ulps) value = std::nextafter(value, HUGE_VAL);
    for (; ulps < 0; ++ulps) value = std::nextafter(value, -HUGE_VAL);
    return value;
}

double random_bits(Random& random) {
    const double value = double_from(random());
    return std::isnan(value) ? quiet_nan(std::signbit(value)) : value;
}

// ---- number texts -------------------------------------------------------------

// mantissa x 10^exponent written in one of the forms a user might choose:
// with an exponent, with the point moved into the digits, padded with
// zeros, with or without an explicit plus.
std::string decimal_text(Random& random, long long mantissa, int exponent) {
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

std::string value_text(Random& random, double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-NAN" : "+NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "+INF";
    static const int precisions[] = {17, 17, 19, 21, 25};
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", precisions[uniform(random, 0, 4)], value);
    return text;
}

std::string escaped(const std::string& bytes, std::size_t limit = 400) {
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

// ---- circle generators ------------------------------------------------------------

// Six numbers, x1 y1 r1 x2 y2 r2; `text` holds the decimal texts the values
// were read from where a generator works in decimal.
struct Sample {
    double v[6] = {};
    std::string text[6];
};

using CircleGenerator = std::function<Sample(Random&)>;

void swap_circles(Sample& s) {
    for (int i = 0; i < 3; ++i) {
        std::swap(s.v[i], s.v[i + 3]);
        std::swap(s.text[i], s.text[i + 3]);
    }
}

void exchange_axes(Sample& s) {
    std::swap(s.v[0], s.v[1]);
    std::swap(s.v[3], s.v[4]);
    std::swap(s.text[0], s.text[1]);
    std::swap(s.text[3], s.text[4]);
}

struct Triple {
    long long a, b, c;
};

// a^2 + b^2 = c^2 from Euclid's formula, or a degenerate one on an axis.
Triple pythagorean(Random& random, long long largest_m) {
    if (one_in(random, 10)) {
        const long long c = uniform(random, 0, largest_m * largest_m);
        return {c, 0, c};
    }
    const long long m = uniform(random, 2, largest_m);
    const long long n = uniform(random, 1, m - 1);
    return {m * m - n * n, 2 * m * n, m * m + n * n};
}

// Integer circle configurations that touch from inside or outside (or miss
// by one unit), translated, scaled by a power of ten and written as
// decimal texts; the values are what the reference reader makes of them.
Sample decimal_tangent(Random& random) {
    for (;;) {
        const long long k = one_in(random, 3) ? uniform(random, 1, 4) : 1;
        Triple t = pythagorean(random, one_in(random, 2) ? 8 : 300);
        t = {t.a * k, t.b * k, t.c * k};
        const long long reach = one_in(random, 4) ? 1000000000000LL : one_in(random, 2) ? 1000000 : 0;
        const long long tx = uniform(random, -reach, reach), ty = uniform(random, -reach, reach);
        long long m[6];
        m[0] = tx;
        m[1] = ty;
        m[3] = tx + (one_in(random, 2) ? t.a : -t.a);
        m[4] = ty + (one_in(random, 2) ? t.b : -t.b);
        if (one_in(random, 2)) {  // from inside: |r1 - r2| = c
            const long long q = uniform(random, 0, 3 * t.c + 1);
            m[2] = q + t.c;
            m[5] = q;
        } else {  // from outside: r1 + r2 = c
            m[2] = uniform(random, 0, t.c);
            m[5] = t.c - m[2];
        }
        if (one_in(random, 4)) m[one_in(random, 2) ? 2 : 5] += one_in(random, 2) ? 1 : -1;
        if (one_in(random, 6)) {
            m[2] = -m[2];
            m[5] = -m[5];
        }
        const int scale = one_in(random, 8) ? static_cast<int>(uniform(random, -330, 300))
                                            : static_cast<int>(uniform(random, -25, 25));
        Sample s;
        bool read = true;
        for (int i = 0; i < 6; ++i) {
            s.text[i] = decimal_text(random, m[i], scale);
            const ref::TextValue value = ref::text_value(s.text[i]);
            read = read && value.status == ref::Parse::Status::Number && value.conversion.fault == ref::Fault::None;
            s.v[i] = value.conversion.value;
        }
        if (!read) continue;
        if (one_in(random, 2)) swap_circles(s);
        if (one_in(random, 2)) exchange_axes(s);
        return s;
    }
}

// The same in binary: exact binary64 coordinates and radii, scaled by a
// power of two from the subnormals to the top of the range, where |dr| or
// sr equals the distance exactly; sometimes nudged by an ulp or two.
Sample binary_tangent(Random& random) {
    const Triple t = pythagorean(random, one_in(random, 3) ? 40 : 8192);
    const int scale = static_cast<int>(uniform(random, -1120, 960));
    const long long reach = one_in(random, 3) ? (1LL << 50) : one_in(random, 2) ? 1000 : 0;
    const long long tx = uniform(random, -reach, reach), ty = uniform(random, -reach, reach);
    long long m[6];
    m[0] = tx;
    m[1] = ty;
    m[3] = tx + (one_in(random, 2) ? t.a : -t.a);
    m[4] = ty + (one_in(random, 2) ? t.b : -t.b);
    if (one_in(random, 2)) {
        const long long q = uniform(random, 0, one_in(random, 2) ? 3 * t.c : (1LL << 50));
        m[2] = q + t.c;
        m[5] = q;
    } else {
        m[2] = uniform(random, 0, t.c);
        m[5] = t.c - m[2];
    }
    Sample s;
    for (int i = 0; i < 6; ++i) s.v[i] = std::ldexp(static_cast<double>(m[i]), scale);
    if (one_in(random, 3)) {
        const int i = static_cast<int>(uniform(random, 0, 5));
        s.v[i] = nudge(s.v[i], static_cast<int>(uniform(random, -2, 2)));
    }
    if (one_in(random, 6)) {
        s.v[2] = -s.v[2];
        s.v[5] = -s.v[5];
    }
    if (one_in(random, 2)) swap_circles(s);
    if (one_in(random, 2)) exchange_axes(s);
    return s;
}

// Any two centres; radii whose difference or sum is the nearest binary64
// value to the distance, give or take two ulps.
Sample binary_near_tangent(Random& random) {
    Sample s;
    const int e = static_cast<int>(uniform(random, -560, 500));
    s.v[0] = random_double(random, e - 2, e + 2);
    s.v[1] = one_in(random, 5) ? s.v[0] : random_double(random, e - 40, e + 2);
    s.v[3] = s.v[0] + random_double(random, e - 30, e + 1);
    s.v[4] = s.v[1] + random_double(random, e - 30, e + 1);
    const long double dx = static_cast<long double>(s.v[0]) - s.v[3];
    const long double dy = static_cast<long double>(s.v[1]) - s.v[4];
    const long double distance = std::sqrt(dx * dx + dy * dy);
    if (one_in(random, 2)) {
        s.v[5] = one_in(random, 3) ? 0.0 : std::fabs(random_double(random, e - 10, e + 3));
        s.v[2] = static_cast<double>(s.v[5] + distance);
    } else {
        s.v[2] = static_cast<double>(distance * std::ldexp(1.0L, -static_cast<int>(uniform(random, 0, 3))));
        s.v[5] = static_cast<double>(distance - s.v[2]);
    }
    const int i = one_in(random, 2) ? 2 : 5;
    s.v[i] = nudge(s.v[i], static_cast<int>(uniform(random, -2, 2)));
    if (one_in(random, 2)) swap_circles(s);
    return s;
}

// Around the binary64 overflow thresholds: coordinates 2^511 to 2^513,
// whose squared distance lies around 2^1024 - 2^970, and radii near 2^1023,
// whose difference and sum round to binary64 on either side of it.
Sample overflow_thresholds(Random& random) {
    static const double kDistanceEdge = static_cast<double>(std::sqrt(0x1p1024L - 0x1p970L));
    static const double kDiagonalEdge = static_cast<double>(std::sqrt((0x1p1024L - 0x1p970L) / 2));
    auto coordinate = [&]() -> double {
        switch (uniform(random, 0, 5)) {
            case 0: return with_sign(random, nudge(kDistanceEdge, static_cast<int>(uniform(random, -3, 3))));
            case 1: return with_sign(random, nudge(kDiagonalEdge, static_cast<int>(uniform(random, -3, 3))));
            case 2: return 0.0;
            default: return random_double(random, 509, 513);
        }
    };
    auto radius = [&]() -> double {
        switch (uniform(random, 0, 6)) {
            case 0: return with_sign(random, nudge(0x1p1023, static_cast<int>(uniform(random, -4, 4))));
            case 1: return with_sign(random, nudge(DBL_MAX, static_cast<int>(-uniform(random, 0, 4))));
            case 2: return with_sign(random, nudge(0x1p1022, static_cast<int>(uniform(random, -4, 4))));
            case 3: return random_double(random, 1020, 1023);
            case 4: return random_double(random, 508, 514);
            case 5: return one_in(random, 4) ? with_sign(random, HUGE_VAL) : 0.0;
            default: return random_double(random, -5, 5);
        }
    };
    Sample s;
    s.v[0] = coordinate();
    s.v[1] = one_in(random, 3) ? s.v[0] : coordinate();
    s.v[3] = one_in(random, 2) ? -s.v[0] : coordinate();
    s.v[4] = one_in(random, 2) ? -s.v[1] : coordinate();
    s.v[2] = radius();
    s.v[5] = one_in(random, 4) ? -s.v[2] : one_in(random, 3) ? nudge(s.v[2], 1) : radius();
    if (one_in(random, 2)) swap_circles(s);
    return s;
}

// Around the subnormal threshold of the squared distance: coordinates near
// 1e-162 (2^-538), whose squares are binary64 subnormals or vanish, with
// tiny and subnormal radii.
Sample subnormal_thresholds(Random& random) {
    auto tiny = [&]() -> double {
        switch (uniform(random, 0, 4)) {
            case 0: return random_double(random, -1074, -1022);
            case 1: return 0.0;
            default: return random_double(random, -545, -530);
        }
    };
    Sample s;
    s.v[0] = tiny();
    s.v[1] = one_in(random, 3) ? 0.0 : tiny();
    s.v[3] = one_in(random, 3) ? s.v[0] + tiny() : tiny();
    s.v[4] = one_in(random, 3) ? s.v[1] : tiny();
    s.v[2] = one_in(random, 4) ? 1.0 : tiny();
    s.v[5] = one_in(random, 3) ? s.v[2] : one_in(random, 2) ? s.v[2] + tiny() : tiny();
    if (one_in(random, 4)) s.v[5] = nudge(s.v[5], static_cast<int>(uniform(random, -2, 2)));
    if (one_in(random, 2)) swap_circles(s);
    return s;
}

// Infinities and NaNs of both signs, zeros of both signs, the extremes of
// the format, among ordinary values.
Sample special_values(Random& random) {
    static const double specials[] = {HUGE_VAL, -HUGE_VAL, quiet_nan(false), quiet_nan(true), 0.0,     -0.0,
                                      DBL_MAX,  -DBL_MAX,  DBL_TRUE_MIN,     -DBL_TRUE_MIN,   DBL_MIN, 1.0};
    Sample s;
    for (double& v : s.v) {
        v = one_in(random, 3) ? specials[uniform(random, 0, std::size(specials) - 1)]
                              : static_cast<double>(uniform(random, -9, 9));
    }
    return s;
}

Sample random_patterns(Random& random) {
    Sample s;
    for (double& v : s.v) v = random_bits(random);
    return s;
}

// Small integers times small powers of two: exact equalities everywhere.
Sample small_grid(Random& random) {
    Sample s;
    for (double& v : s.v) {
        v = std::ldexp(static_cast<double>(uniform(random, -40, 40)), static_cast<int>(uniform(random, -5, 5)));
    }
    return s;
}

// Radius terms whose exact value lies at or next to a binary64 midpoint and
// at or next to an extended tie (half an extended ulp off the grid), so that
// the rounding to extended and then to binary64 (not one rounding) decides
// dr or sr; and a distance between the two candidate squares, or on one.
Sample double_rounding(Random& random) {
    const double a =
        std::fabs(one_in(random, 8) ? random_double(random, 1018, 1023) : random_double(random, -400, 400));
    const double ulp = std::ldexp(1.0, std::ilogb(a) - 52);
    static const double offsets[] = {0,       0x1p-12,  -0x1p-12, 0x1p-11, -0x1p-11,
                                     0x3p-12, -0x3p-12, 0x1p-13,  0x1p-40, -0x1p-40};
    const double half = ulp / 2 + ulp * offsets[uniform(random, 0, std::size(offsets) - 1)];  // exact
    const double low = a, high = std::nextafter(a, HUGE_VAL);
    Sample s;
    s.v[2] = a;
    s.v[5] = one_in(random, 2) ? half : -half;  // sr or dr is a + half
    double dx = 0, dy = 0;
    switch (uniform(random, 0, 4)) {
        case 0: dx = low; break;
        case 1: dx = high; break;
        case 2: break;  // concentric
        default:
            // Between low^2 and high^2, give or take.
            dx = low;
            dy = nudge(std::sqrt(a * ulp), static_cast<int>(uniform(random, -2, 2)));
            break;
    }
    s.v[3] = with_sign(random, dx);
    s.v[4] = with_sign(random, dy);
    if (one_in(random, 2)) exchange_axes(s);
    if (one_in(random, 2)) swap_circles(s);
    return s;
}

struct NamedCircles {
    const char* name;
    Sample (*generate)(Random&);
};

const NamedCircles kCircleGenerators[] = {
    {"decimal-tangent", decimal_tangent},           {"binary-tangent", binary_tangent},
    {"binary-near-tangent", binary_near_tangent},   {"overflow-thresholds", overflow_thresholds},
    {"subnormal-thresholds", subnormal_thresholds}, {"special-values", special_values},
    {"random-patterns", random_patterns},           {"small-grid", small_grid},
    {"double-rounding", double_rounding},
};

// ---- results side by side -------------------------------------------------------

const char* fault_name(Fault fault) {
    switch (fault) {
        case Fault::None: return "none";
        case Fault::InvalidOperation: return "invalid";
        case Fault::Overflow: return "overflow";
    }
    return "?";
}

std::string describe(const Classification& c) {
    if (c.fault == Fault::None) return "relation " + std::to_string(static_cast<int>(c.relation));
    return std::string(fault_name(c.fault)) + " fault, step " + std::to_string(static_cast<int>(c.fault_step));
}

std::string describe(const ref::Classification& c) {
    if (c.fault == ref::Fault::None) return "relation " + std::to_string(c.relation);
    return std::string(ref::name(c.fault)) + " fault, step " + std::to_string(static_cast<int>(program_step(c.step))) +
           " (" + ref::name(c.step) + ")";
}

std::string describe(const RunOutcome& got) {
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

// ---- (a) the classifier -----------------------------------------------------------

class ClassifierDifferential : public Differential, public ::testing::WithParamInterface<NamedCircles> {};

TEST_P(ClassifierDifferential, MatchesReference) {
    const NamedCircles generator = GetParam();
    Random random = random_for(generator.name);
    Mismatches mismatches(generator.name);
    const long long cases = case_count(25000);
    for (long long i = 0; i < cases && !mismatches.enough(); ++i) {
        const Sample s = generator.generate(random);
        const Classification got = classify_circles({s.v[0], s.v[1], s.v[2]}, {s.v[3], s.v[4], s.v[5]});
        const ref::Classification want = ref::classify(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
        if (ref::same_classification(got, want)) continue;
        std::string report = "case " + std::to_string(i) + "\n";
        const char* names[] = {"x1", "y1", "r1", "x2", "y2", "r2"};
        for (int k = 0; k < 6; ++k) {
            report += std::string("  ") + names[k] + " = " + hex(s.v[k]);
            if (!s.text[k].empty()) report += " from \"" + s.text[k] + "\"";
            report += "\n";
        }
        mismatches.add(report + "  program:   " + describe(got) + "\n  reference: " + describe(want));
    }
}

INSTANTIATE_TEST_SUITE_P(, ClassifierDifferential, ::testing::ValuesIn(kCircleGenerators), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// ---- (b) number texts ----------------------------------------------------------------

std::string random_digits(Random& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + uniform(random, i == 0 ? 1 : 0, 9));
    return digits;
}

std::string exponent_part(Random& random, long long exponent) {
    std::string text = one_in(random, 2) ? "e" : "E";
    if (exponent < 0) {
        text += "-";
    } else if (one_in(random, 3)) {
        text += "+";
    }
    text += std::string(static_cast<std::size_t>(one_in(random, 6) ? uniform(random, 1, 3) : 0), '0');
    return text + std::to_string(exponent < 0 ? -exponent : exponent);
}

std::string sign_part(Random& random) {
    const auto pick = uniform(random, 0, 3);
    return pick == 0 ? "-" : pick == 1 ? "+" : "";
}

// 1 to 40 significant digits with leading and trailing zeros, the point
// anywhere (or nowhere), exponents from -5000 to 5000.
std::string digit_strings(Random& random) {
    std::string digits = std::string(static_cast<std::size_t>(uniform(random, 0, 3)), '0') +
                         random_digits(random, static_cast<int>(uniform(random, 1, 40))) +
                         std::string(static_cast<std::size_t>(one_in(random, 2) ? uniform(random, 0, 6) : 0), '0');
    if (one_in(random, 4)) {
        // Trailing digits past the 19th that are all nines or all zeros.
        digits += std::string(static_cast<std::size_t>(uniform(random, 1, 25)), one_in(random, 2) ? '9' : '0');
    }
    if (!one_in(random, 4)) {
        const auto at = static_cast<std::size_t>(uniform(random, 0, static_cast<long long>(digits.size())));
        digits = digits.substr(0, at) + "." + digits.substr(at);
    }
    if (!one_in(random, 5)) {
        const long long exponent = one_in(random, 3) ? uniform(random, -5000, 5000) : uniform(random, -400, 400);
        digits += exponent_part(random, exponent);
    }
    return sign_part(random) + digits;
}

// Values next to a binary64 value or halfway between two, anywhere in the
// range, written with 14 to 40 significant digits.
std::string near_binary64(Random& random) {
    const double value = std::fabs(random_double(random, -1080, 1023));
    long double target = value;
    if (one_in(random, 2)) {
        const double next = std::nextafter(value, HUGE_VAL);
        target = (target + (std::isinf(next) ? 0x1p1024L : static_cast<long double>(next))) / 2;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.*Le", static_cast<int>(uniform(random, 13, 39)), target);
    return sign_part(random) + text;
}

// Around the extended format's limits: the largest extended value
// (1.18973149535723176502e4932), 10^+-4932, the extended subnormals, and
// written exponents past +-4932 however many digits they take.
std::string extended_limits(Random& random) {
    std::string digits = "118973149535723176502126385303097021";
    switch (uniform(random, 0, 4)) {
        case 0: {
            digits = digits.substr(0, static_cast<std::size_t>(uniform(random, 1, 36)));
            if (one_in(random, 2)) digits.back() = static_cast<char>('0' + uniform(random, 0, 9));
            const auto point = static_cast<long long>(uniform(random, 0, static_cast<long long>(digits.size())));
            const std::string text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
                                     digits.substr(static_cast<std::size_t>(point));
            return sign_part(random) + text + exponent_part(random, 4932 - point + 1 + uniform(random, -2, 1));
        }
        case 1:
            return sign_part(random) + random_digits(random, static_cast<int>(uniform(random, 1, 25))) +
                   exponent_part(random, uniform(random, 4900, 4940) * (one_in(random, 2) ? 1 : -1));
        case 2:
            return sign_part(random) + "0." + random_digits(random, static_cast<int>(uniform(random, 1, 22))) +
                   exponent_part(random, -uniform(random, 4925, 4965));
        case 3: {
            std::string exponent =
                "e" + sign_part(random) + std::string(static_cast<std::size_t>(uniform(random, 0, 5)), '0');
            exponent += one_in(random, 2) ? std::to_string(uniform(random, 4930, 4935))
                                          : random_digits(random, static_cast<int>(uniform(random, 1, 30)));
            return sign_part(random) + random_digits(random, static_cast<int>(uniform(random, 1, 5))) + exponent;
        }
        default:
            // Leading zeros that move the point far: 0.000...d e+N.
            return sign_part(random) + "0." + std::string(static_cast<std::size_t>(uniform(random, 0, 400)), '0') +
                   random_digits(random, static_cast<int>(uniform(random, 1, 20))) +
                   exponent_part(random, uniform(random, -5000, 5000));
    }
}

__extension__ typedef unsigned __int128 Native128;

// 5^k exactly, for k up to 55.
Native128 power_of_five(int k) {
    Native128 five = 1;
    for (int i = 0; i < k; ++i) five *= 5;
    return five;
}

// 19 digits N and a scale 10^k (k = 1 to 20, where the power is exact) whose
// exact product N x 5^k is odd with 65 bits: rounding it to 64 is a tie, and
// its low bits put that tie at or next to a binary64 rounding boundary, so
// ties-to-even in the extended product shows in the binary64 result.
std::string extended_ties(Random& random) {
    const int k = static_cast<int>(uniform(random, 1, 20));
    const Native128 five = power_of_five(k);
    static const std::uint64_t boundaries[] = {0x400, 0xC00, 0x3FF, 0xBFF, 0x401, 0xC01};
    const std::uint64_t low_bits = boundaries[uniform(random, 0, std::size(boundaries) - 1)] |
                                   static_cast<std::uint64_t>(uniform(random, 0, 1)) << 12;
    // N = (2 x low_bits + 1) / 5^k modulo 2^14: 5^k is odd, so invertible.
    constexpr std::uint64_t kModulus = 1 << 14;
    std::uint64_t inverse = 1;
    const auto five_low = static_cast<std::uint64_t>(five % kModulus);
    for (int i = 0; i < 5; ++i) inverse = inverse * (2 - five_low * inverse) % kModulus;
    const std::uint64_t base = (2 * low_bits + 1) * inverse % kModulus;
    const Native128 two64 = Native128{1} << 64;
    const auto lowest = static_cast<std::uint64_t>((two64 + five - 1) / five);
    const auto highest =
        static_cast<std::uint64_t>(std::min<Native128>((2 * two64 - 1) / five, 9999999999999999999ull));
    const auto steps = static_cast<long long>((highest - base) / kModulus);
    const auto first = static_cast<long long>((lowest - base + kModulus - 1) / kModulus);
    const std::uint64_t n = base + kModulus * static_cast<std::uint64_t>(uniform(random, first, steps));
    std::string digits = std::to_string(n);
    int exponent = k;
    if (one_in(random, 3)) {  // digits past the 19th are dropped, not rounded
        const int extra = static_cast<int>(uniform(random, 1, 6));
        digits += random_digits(random, extra);
        exponent -= extra;
    }
    const auto length = static_cast<long long>(digits.size());
    const auto point = uniform(random, 1, length);
    const std::string written =
        digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    return sign_part(random) + written + exponent_part(random, exponent + length - point);
}

// N / 10^k for k = 1 to 27 (the powers that are exact) with N chosen so
// that the quotient's significand lies within a unit or so of an extended
// midpoint, itself at or next to a binary64 rounding boundary: the exact
// quotient and remainder decide, whichever way the division gets them.
std::string division_near_ties(Random& random) {
    const int k = static_cast<int>(uniform(random, 1, 27));
    const Native128 five = power_of_five(k);
    static const std::uint64_t boundaries[] = {0x3FF, 0x400, 0x401, 0x7FF, 0x000, 0x001};
    std::uint64_t significand = random() | (1ull << 63);
    if (!one_in(random, 4))
        significand = (significand & ~0x7FFull) | boundaries[uniform(random, 0, std::size(boundaries) - 1)];
    const Native128 midpoint = (Native128{significand} << 1 | 1) * five;  // below 2^128
    int shift = 0;
    while ((midpoint >> shift) >= 10000000000000000000ull) ++shift;
    const auto n = static_cast<std::uint64_t>(midpoint >> shift) + static_cast<std::uint64_t>(uniform(random, -1, 1));
    const std::string digits = std::to_string(n);
    const auto point = uniform(random, 0, static_cast<long long>(digits.size()));
    return sign_part(random) + digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point)) +
           exponent_part(random, static_cast<long long>(point) - static_cast<long long>(digits.size()) - k);
}

// Text built from the bytes of the syntax, mostly not a number: the scanner
// must stop where the reference stops, with the same verdict.
std::string syntax_soup(Random& random) {
    static const char alphabet[] = "0123456789..eE++--INFANxX \t";
    std::string text;
    const auto length = uniform(random, 1, 12);
    for (long long i = 0; i < length; ++i) text += alphabet[uniform(random, 0, sizeof alphabet - 2)];
    return text;
}

struct NamedTexts {
    const char* name;
    std::string (*generate)(Random&);
    bool whole_number;  // every text is one number and nothing else
};

const NamedTexts kTextGenerators[] = {
    {"digit-strings", digit_strings, true},           {"near-binary64", near_binary64, true},
    {"extended-limits", extended_limits, true},       {"extended-ties", extended_ties, true},
    {"division-near-ties", division_near_ties, true}, {"syntax-soup", syntax_soup, false},
};

DecimalText program_text(const ref::Decimal& d) {
    DecimalText text;
    text.negative = d.negative;
    text.special = d.word == ref::Decimal::Word::Infinity ? NumberWord::Infinity
                   : d.word == ref::Decimal::Word::NaN    ? NumberWord::NaN
                                                          : NumberWord::None;
    text.digits = d.leading;
    text.digit_count = d.significant;
    text.point_pos = d.before_point;
    text.exp10 = d.written_exponent;
    return text;
}

std::string describe(const ref::Decimal& d) {
    return "N=" + std::to_string(d.leading) + " Dn=" + std::to_string(d.significant) +
           " Pos=" + std::to_string(d.before_point) + " X=" + std::to_string(d.written_exponent);
}

const char* status_name(ScanStatus status) {
    switch (status) {
        case ScanStatus::Number: return "number";
        case ScanStatus::NoNumber: return "not a number";
        case ScanStatus::EndOfInput: return "end of input";
        case ScanStatus::Faulted: return "faulted";
    }
    return "?";
}

class TextDifferential : public Differential, public ::testing::WithParamInterface<NamedTexts> {};

TEST_P(TextDifferential, MatchesReference) {
    const NamedTexts generator = GetParam();
    Random random = random_for(generator.name);
    Mismatches mismatches(generator.name);
    const long long cases = case_count(25000);
    static const char* const terminators[] = {"", " ", "\n", "x", ",", "+"};
    static const std::size_t chunks[] = {0, 0, 1, 2, 3, 7, 512};
    for (long long i = 0; i < cases && !mismatches.enough(); ++i) {
        const std::string text = generator.generate(random);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const ref::Parse parsed = ref::parse_number(bytes, text.size());
        const bool number = parsed.status == ref::Parse::Status::Number;
        if (generator.whole_number && (!number || parsed.length != text.size())) {
            mismatches.add("the generator wrote something that is not one number: \"" + escaped(text) + "\"");
            continue;
        }
        const ref::Conversion want = number ? ref::convert(parsed.decimal) : ref::Conversion{};

        // The conversion alone, from the digits as the reference took them apart.
        if (number) {
            const Conversion got = decimal_to_binary64(program_text(parsed.decimal));
            const bool agree = got.fault == program_fault(want.fault) &&
                               (got.fault != Fault::None || bits_of(got.value) == bits_of(want.value));
            if (!agree) {
                mismatches.add("decimal_to_binary64 of \"" + escaped(text) + "\" (" + describe(parsed.decimal) +
                               ")\n  program:   " + hex(got.value) + ", " + fault_name(got.fault) +
                               "\n  reference: " + hex(want.value) + ", " + ref::name(want.fault));
                continue;
            }
        }

        // Scanning the bytes, followed by a terminator, in chunks.
        const std::string input = text + terminators[uniform(random, 0, std::size(terminators) - 1)];
        MemorySource memory{reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                            chunks[uniform(random, 0, std::size(chunks) - 1)]};
        InputBuffer buffer{memory_byte_source(memory)};
        const ScanResult got = scan_real(buffer);
        // The terminator may continue the number ("1e" then "+").
        const ref::Parse scanned =
            ref::parse_number(reinterpret_cast<const unsigned char*>(input.data()), input.size());
        const bool scanned_number = scanned.status == ref::Parse::Status::Number;
        const ref::Conversion scanned_value = scanned_number ? ref::convert(scanned.decimal) : ref::Conversion{};
        ScanStatus expected_status = ScanStatus::NoNumber;
        if (scanned_number) {
            expected_status = scanned_value.fault == ref::Fault::None ? ScanStatus::Number : ScanStatus::Faulted;
        }
        bool agree = got.status == expected_status;
        if (agree && got.status == ScanStatus::Number) {
            agree = bits_of(got.value) == bits_of(scanned_value.value);
            // The byte that stopped the number is the next one read.
            const int next = next_byte(buffer);
            const int expected_next =
                scanned.length < input.size() ? static_cast<unsigned char>(input[scanned.length]) : kEndOfInput;
            agree = agree && next == expected_next;
        }
        if (agree && got.status == ScanStatus::Faulted) agree = got.fault == program_fault(scanned_value.fault);
        if (!agree) {
            mismatches.add("scan_real of \"" + escaped(input) + "\" in chunks of " + std::to_string(memory.chunk) +
                           "\n  program:   " + status_name(got.status) + " " + hex(got.value) + ", " +
                           fault_name(got.fault) + "\n  reference: " + status_name(expected_status) + " " +
                           hex(scanned_value.value) + ", " + ref::name(scanned_value.fault) + ", " +
                           std::to_string(scanned.length) + " bytes");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, TextDifferential, ::testing::ValuesIn(kTextGenerators), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// ---- (c) whole runs ----------------------------------------------------------------------

std::string white_space(Random& random) {
    static const char* const pieces[] = {" ", " ", " ", "\n", "\r\n", "\t", "\x0b", "\x0c", "  ", "\r\n\r\n"};
    std::string text;
    const auto count = uniform(random, 1, 3);
    for (long long i = 0; i < count; ++i) text += pieces[uniform(random, 0, std::size(pieces) - 1)];
    return text;
}

// What may follow the sixth number: nothing that is ever read.
std::string tail(Random& random) {
    static const char* const tails[] = {"", "\n", "\r\n", " 7 8 9", " x", "\x1a", " \x00\xff", "e5", ".5", "\r1"};
    return tails[uniform(random, 0, std::size(tails) - 1)];
}

std::string circle_stream(Random& random) {
    const NamedCircles& generator = kCircleGenerators[uniform(random, 0, std::size(kCircleGenerators) - 1)];
    const Sample s = generator.generate(random);
    std::string text = one_in(random, 4) ? white_space(random) : "";
    for (int i = 0; i < 6; ++i) {
        if (i > 0) text += white_space(random);
        text += s.text[i].empty() ? value_text(random, s.v[i]) : s.text[i];
    }
    return text + tail(random);
}

// Streams with a byte or three changed: CRs that join numbers, an end of
// input byte, NULs, garbage, bytes lost, the stream cut short.
std::string mangled_stream(Random& random) {
    std::string text = circle_stream(random);
    static const char inserts[] = {'\r', '\x1a', '\0', 'x', '.', 'e', '-', '+', '0', ' ', '\n', 'I', 'N'};
    const auto changes = uniform(random, 1, 3);
    for (long long i = 0; i < changes && !text.empty(); ++i) {
        const auto at = static_cast<std::size_t>(uniform(random, 0, static_cast<long long>(text.size()) - 1));
        switch (uniform(random, 0, 3)) {
            case 0: text.insert(at, 1, inserts[uniform(random, 0, std::size(inserts) - 1)]); break;
            case 1: text[at] = inserts[uniform(random, 0, std::size(inserts) - 1)]; break;
            case 2: text.erase(at, 1); break;
            default: text.resize(at); break;
        }
    }
    return text;
}

// Number texts of hundreds to tens of thousands of bytes, some right at
// the 32767-byte limit, where a number ends and the rest begins the next.
std::string long_numbers(Random& random) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) text += white_space(random);
        if (!one_in(random, 3)) {
            text += std::to_string(uniform(random, -9, 9));
            continue;
        }
        const auto length =
            static_cast<std::size_t>(one_in(random, 3) ? uniform(random, 32760, 32775) : uniform(random, 20, 3000));
        std::string number;
        switch (uniform(random, 0, 3)) {
            case 0: number = "0." + std::string(length, '0') + random_digits(random, 3); break;
            case 1: number = random_digits(random, 1) + std::string(length, '0'); break;
            case 2: number = random_digits(random, static_cast<int>(length)) + "e-" + std::to_string(length); break;
            default: number = std::string(length, '0') + "1e" + std::to_string(uniform(random, -5000, 5000)); break;
        }
        // Cut so that the limit falls on every part of the number.
        if (one_in(random, 2) && number.size() > 32767) number.resize(32767 + uniform(random, -3, 3));
        text += sign_part(random) + number;
    }
    return text + tail(random);
}

struct NamedStreams {
    const char* name;
    std::string (*generate)(Random&);
};

const NamedStreams kStreamGenerators[] = {
    {"circle-streams", circle_stream},
    {"mangled-streams", mangled_stream},
    {"long-numbers", long_numbers},
};

class RunDifferential : public Differential, public ::testing::WithParamInterface<NamedStreams> {};

TEST_P(RunDifferential, MatchesReference) {
    const NamedStreams generator = GetParam();
    Random random = random_for(generator.name);
    Mismatches mismatches(generator.name);
    const long long cases = case_count(std::string(generator.name) == "long-numbers" ? 1500 : 15000);
    static const std::size_t chunks[] = {0, 0, 0, 1, 2, 5, 13, 511, 512, 513};
    for (long long i = 0; i < cases && !mismatches.enough(); ++i) {
        const std::string input = generator.generate(random);
        const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
        const std::size_t chunk = chunks[uniform(random, 0, std::size(chunks) - 1)];
        const ref::Outcome want = ref::run(bytes, input.size());
        const ref::Reading reading = ref::read(bytes, input.size());

        // The numbers read, slot by slot.
        MemorySource memory{bytes, input.size(), chunk};
        InputBuffer buffer{memory_byte_source(memory)};
        Circle first{777.25, 777.25, 777.25}, second = first;
        const ReadResult read = read_circles(buffer, first, second);
        const double slots[] = {first.x, first.y, first.r, second.x, second.y, second.r};
        const int expected_count = reading.count == 0 && reading.end_of_input ? -1 : reading.count;
        bool agree = read.count == expected_count && read.fault == program_fault(reading.fault);
        for (int k = 0; k < reading.count && agree; ++k) agree = bits_of(slots[k]) == bits_of(reading.values[k]);
        if (!agree) {
            std::string report = "read_circles of \"" + escaped(input) + "\" in chunks of " + std::to_string(chunk) +
                                 "\n  program:   count " + std::to_string(read.count) + ", " + fault_name(read.fault);
            for (int k = 0; k < 6; ++k) report += "\n    " + hex(slots[k]);
            report += "\n  reference: count " + std::to_string(expected_count) + ", " + ref::name(reading.fault);
            for (int k = 0; k < reading.count; ++k) report += "\n    " + hex(reading.values[k]);
            mismatches.add(report);
            continue;
        }

        // The whole run.
        MemorySource again{bytes, input.size(), chunk};
        const RunOutcome got = run_circles(memory_byte_source(again));
        if (!ref::same_outcome(got, want)) {
            mismatches.add("run of \"" + escaped(input) + "\" in chunks of " + std::to_string(chunk) +
                           "\n  program:   " + describe(got) + "\n  reference: " + ref::describe(want));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, RunDifferential, ::testing::ValuesIn(kStreamGenerators), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// ---- the reference against the case tables -----------------------------------------------

// The reference is only evidence if it is right: it must give every answer
// the hand-checked case tables give, without the program's help.
constexpr const char* kCircleCases =
#include "cases_circles.inc"
    ;
constexpr const char* kReaderCases =
#include "cases_reader.inc"
    ;
constexpr const char* kStreamCases =
#include "cases_streams.inc"
    ;

ref::Step reference_step(const std::string& name) {
    if (name == "centre") return ref::Step::Centre;
    if (name == "distance") return ref::Step::Distance;
    if (name == "radius-difference") return ref::Step::RadiusDifference;
    if (name == "containment") return ref::Step::Containment;
    if (name == "radius-sum") return ref::Step::RadiusSum;
    return ref::Step::None;
}

ref::Fault reference_fault(const std::string& name) {
    return name == "invalid" ? ref::Fault::Invalid : name == "overflow" ? ref::Fault::Overflow : ref::Fault::None;
}

ref::Outcome reference_run(const std::string& bytes) {
    return ref::run(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST_F(Differential, ReferenceGivesTheCircleTable) {
    int rows = 0;
    for (const auto& c : testing::case_lines(kCircleCases)) {
        ++rows;
        SCOPED_TRACE("circles.txt line " + std::to_string(c.line) + ": " + c.left);
        const auto outcome = testing::words(c.right);
        if (outcome.size() == 2 && outcome[1] == "reading") {
            const ref::Outcome run = reference_run(c.left);
            EXPECT_EQ(run.end, ref::Outcome::End::Faulted);
            EXPECT_EQ(run.fault, reference_fault(outcome[0]));
            EXPECT_NE(run.faulting_number, 0);
            continue;
        }
        const auto v = testing::words(c.left);
        ASSERT_EQ(v.size(), 6u);
        double x[6];
        for (int i = 0; i < 6; ++i) x[i] = testing::table_value(v[static_cast<std::size_t>(i)]);
        const ref::Classification got = ref::classify(x[0], x[1], x[2], x[3], x[4], x[5]);
        if (outcome.size() == 2) {
            EXPECT_EQ(got.fault, reference_fault(outcome[0]));
            EXPECT_EQ(got.step, reference_step(outcome[1]));
        } else {
            EXPECT_EQ(got.fault, ref::Fault::None);
            EXPECT_EQ(got.relation, std::stoi(outcome[0]));
        }
    }
    EXPECT_GT(rows, 0) << "the table read no rows";
}

TEST_F(Differential, ReferenceGivesTheReaderTable) {
    int rows = 0;
    for (const auto& c : testing::case_lines(kReaderCases)) {
        ++rows;
        SCOPED_TRACE("reader.txt line " + std::to_string(c.line) + ": " + c.left);
        const std::string bytes = testing::unescape(c.left);
        const ref::Reading got = ref::read(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        const auto colon = c.right.find(':');
        const std::string outcome = c.right.substr(0, colon);
        const auto values = testing::words(c.right.substr(colon + 1));
        if (outcome == "overflow") {
            EXPECT_EQ(got.fault, ref::Fault::Overflow);
        } else {
            EXPECT_EQ(got.fault, ref::Fault::None);
            const int count = std::stoi(outcome);
            EXPECT_EQ(got.count, count < 0 ? 0 : count);
            if (count < 0) {
                EXPECT_TRUE(got.end_of_input);
            }
        }
        ASSERT_EQ(got.count, static_cast<int>(values.size()));
        for (int i = 0; i < got.count; ++i) {
            EXPECT_EQ(bits_of(got.values[i]), bits_of(testing::table_value(values[static_cast<std::size_t>(i)])))
                << "slot " << i;
        }
    }
    EXPECT_GT(rows, 0) << "the table read no rows";
}

TEST_F(Differential, ReferenceGivesTheStreamTable) {
    int rows = 0;
    for (const auto& c : testing::case_lines(kStreamCases)) {
        ++rows;
        SCOPED_TRACE("streams.txt line " + std::to_string(c.line) + ": " + c.left);
        const ref::Outcome got = reference_run(testing::unescape(c.left));
        const auto outcome = testing::words(c.right);
        if (outcome[0] == "short") {
            EXPECT_EQ(got.end, ref::Outcome::End::ShortInput);
            EXPECT_EQ(got.numbers_read, std::stoi(outcome[1]));
        } else if (outcome[0] == "invalid" || outcome[0] == "overflow") {
            EXPECT_EQ(got.end, ref::Outcome::End::Faulted);
            EXPECT_EQ(got.fault, reference_fault(outcome[0]));
        } else {
            EXPECT_EQ(got.end, ref::Outcome::End::Answer);
            EXPECT_EQ(got.relation, std::stoi(outcome[0]));
        }
    }
    EXPECT_GT(rows, 0) << "the table read no rows";
}

// The classification's comparison must fault on a NaN whether or not this
// compiler's >= raises the flag by itself; say which it is.
TEST_F(Differential, ReferenceComparisonSignalsOnNaN) {
    RecordProperty("relational_operators_signal", ref::relational_operators_signal() ? "yes" : "no");
    const ref::Classification c = ref::classify(0, 0, quiet_nan(false), 0, 0, 1);
    EXPECT_EQ(c.fault, ref::Fault::Invalid);
    EXPECT_EQ(c.step, ref::Step::Containment);
}

}  // namespace
}  // namespace circles
