// The circle generators: six numbers aimed where a fixed rounding decides,
// for the classifier's differential test and the whole runs'.
#pragma once

#include "differential/common.h"

namespace circles::differential {

// ---- circle generators ------------------------------------------------------------

// Six numbers, x1 y1 r1 x2 y2 r2; `text` holds the decimal texts the values
// were read from where a generator works in decimal.
struct Sample {
    double v[6] = {};
    std::string text[6];
};

using CircleGenerator = std::function<Sample(Random&)>;

inline void swap_circles(Sample& s) {
    for (int i = 0; i < 3; ++i) {
        std::swap(s.v[i], s.v[i + 3]);
        std::swap(s.text[i], s.text[i + 3]);
    }
}

inline void exchange_axes(Sample& s) {
    std::swap(s.v[0], s.v[1]);
    std::swap(s.v[3], s.v[4]);
    std::swap(s.text[0], s.text[1]);
    std::swap(s.text[3], s.text[4]);
}

struct Triple {
    long long a, b, c;
};

// a^2 + b^2 = c^2 from Euclid's formula, or a degenerate one on an axis.
inline Triple pythagorean(Random& random, long long largest_m) {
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
inline Sample decimal_tangent(Random& random) {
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
inline Sample binary_tangent(Random& random) {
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
inline Sample binary_near_tangent(Random& random) {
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
inline Sample overflow_thresholds(Random& random) {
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
inline Sample subnormal_thresholds(Random& random) {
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
inline Sample special_values(Random& random) {
    static const double specials[] = {HUGE_VAL, -HUGE_VAL, quiet_nan(false), quiet_nan(true), 0.0,     -0.0,
                                      DBL_MAX,  -DBL_MAX,  DBL_TRUE_MIN,     -DBL_TRUE_MIN,   DBL_MIN, 1.0};
    Sample s;
    for (double& v : s.v) {
        v = one_in(random, 3) ? specials[uniform(random, 0, std::size(specials) - 1)]
                              : static_cast<double>(uniform(random, -9, 9));
    }
    return s;
}

inline Sample random_patterns(Random& random) {
    Sample s;
    for (double& v : s.v) v = random_bits(random);
    return s;
}

// Small integers times small powers of two: exact equalities everywhere.
inline Sample small_grid(Random& random) {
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
inline Sample double_rounding(Random& random) {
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

inline const NamedCircles kCircleGenerators[] = {
    {"decimal-tangent", decimal_tangent},           {"binary-tangent", binary_tangent},
    {"binary-near-tangent", binary_near_tangent},   {"overflow-thresholds", overflow_thresholds},
    {"subnormal-thresholds", subnormal_thresholds}, {"special-values", special_values},
    {"random-patterns", random_patterns},           {"small-grid", small_grid},
    {"double-rounding", double_rounding},
};

}  // namespace circles::differential
