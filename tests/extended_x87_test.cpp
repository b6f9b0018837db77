// The portable extended arithmetic checked bit for bit against the host's
// x87 unit, on seeded random operands.
//
// Uniform random bits would almost never reach the places where rounding
// code goes wrong, so the generators aim at them: exponent gaps around the
// width of the significand and far beyond it, exact ties at the 64-bit and
// at the binary64 rounding point, all-ones significands that carry into the
// next binade, gradual underflow of both formats, the overflow thresholds,
// signed zeros, infinities and quiet NaNs. Only encodings the program itself
// produces are generated: no unnormals, pseudo-denormals, pseudo-infinities
// or signalling NaNs.
//
// Every case compares the result bits (NaN against NaN only as NaN, since
// payloads are not part of what the program promises) and the invalid,
// divide-by-zero and overflow flags. CIRCLES_X87_CASES sets the number of
// cases per operation for a longer sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <utility>

#include "extended/extended.h"
#include "x87_reference.h"

#if CIRCLES_HAVE_X87

namespace circles {
namespace {

constexpr int kDefaultCases = 100000;
constexpr int kMaxReported = 5;  // per operation; the rest would repeat them

int case_count() {
    if (const char* text = std::getenv("CIRCLES_X87_CASES")) {
        const long long value = std::strtoll(text, nullptr, 10);
        if (value > 0) return static_cast<int>(value);
    }
    return kDefaultCases;
}

// ---- formatting -------------------------------------------------------------

std::string hex(Extended a) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%04X:%016llX", static_cast<unsigned>(a.sign_exponent),
                  static_cast<unsigned long long>(a.significand));
    return text;
}

std::uint64_t bits_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double double_from(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string hex(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%016llX (%a)", static_cast<unsigned long long>(bits_of(value)), value);
    return text;
}

std::string hex(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

std::string name(Ordering order) {
    switch (order) {
        case Ordering::Less: return "Less";
        case Ordering::Equal: return "Equal";
        case Ordering::Greater: return "Greater";
        case Ordering::Unordered: return "Unordered";
    }
    return "?";
}

std::string hex(Ordering order) { return name(order); }

std::string flag_names(std::uint8_t flags) {
    std::string text = "{";
    if (flags & kFlagInvalid) text += " invalid";
    if (flags & kFlagDivideByZero) text += " divide-by-zero";
    if (flags & kFlagOverflow) text += " overflow";
    if (flags & ~(kFlagInvalid | kFlagDivideByZero | kFlagOverflow)) text += " unknown";
    return text + " }";
}

// ---- comparing outcomes ------------------------------------------------------

bool same(Extended expected, Extended actual) { return ext_is_nan(expected) ? ext_is_nan(actual) : expected == actual; }
bool same(double expected, double actual) {
    return expected != expected ? actual != actual : bits_of(expected) == bits_of(actual);
}
bool same(Ordering expected, Ordering actual) { return expected == actual; }

// Collects the mismatches of one operation; reports the first few in full.
class Mismatches {
public:
    explicit Mismatches(const char* operation) : operation_(operation) {}
    bool enough() const { return count_ >= kMaxReported; }

    template <typename T>
    void check(const std::string& operands, const x87::Outcome<T>& expected, T actual, std::uint8_t actual_flags) {
        if (same(expected.value, actual) && expected.flags == actual_flags) return;
        ++count_;
        ADD_FAILURE() << operation_ << "(" << operands << ")\n"
                      << "  x87:  " << hex(expected.value) << " flags " << flag_names(expected.flags)
                      << "\n  ours: " << hex(actual) << " flags " << flag_names(actual_flags);
    }

private:
    const char* operation_;
    int count_ = 0;
};

// ---- generators --------------------------------------------------------------

using Rng = std::mt19937_64;

constexpr std::uint64_t kTop = 1ull << 63;
constexpr int kBias = kExtendedBias;
constexpr int kMaxFinite = 0x7FFE;

int pick(Rng& rng, int low, int high) {  // inclusive
    return low + static_cast<int>(rng() % static_cast<std::uint64_t>(high - low + 1));
}

std::uint64_t low_mask(int bits) { return bits >= 64 ? ~0ull : (1ull << bits) - 1; }

// The low `bits` bits of a significand, at or next to the rounding cases.
std::uint64_t rounding_tail(Rng& rng, int bits) {
    if (bits <= 0) return 0;
    if (bits > 64) bits = 64;  // the whole significand is the tail
    const std::uint64_t half = 1ull << (bits - 1);
    switch (rng() % 7) {
        case 0: return 0;                            // exact
        case 1: return half;                         // tie
        case 2: return half - 1;                     // just below the tie
        case 3: return (half + 1) & low_mask(bits);  // just above the tie
        case 4: return low_mask(bits);               // all ones: rounds up and carries
        case 5: return 1;                            // sticky only
        default: return rng() & low_mask(bits);
    }
}

// A 64-bit significand with its integer bit set.
std::uint64_t significand(Rng& rng) {
    switch (rng() % 10) {
        case 0: return ~0ull;
        case 1: return kTop;
        case 2: {  // few significant bits: products and sums are often exact or ties
            const int bits = pick(rng, 1, 64);
            return (rng() | kTop) & ~low_mask(64 - bits);
        }
        case 3: return ((rng() | kTop) & ~low_mask(11)) | rounding_tail(rng, 11);  // binary64 ties
        case 4: return kTop | (~0ull >> pick(rng, 1, 63));                         // long run of ones
        case 5: return kTop | (1ull << pick(rng, 0, 62));                          // lone low bit
        case 6: return ~0ull << pick(rng, 0, 63);                                  // ones then zeros
        default: return rng() | kTop;
    }
}

// A finite value with the given sign and biased exponent, as if
// `sig` were normalised at bit 63: normalised here, made subnormal below the
// normal range (dropping the bits shifted out) and clamped at the top.
Extended finite(bool negative, int exponent, std::uint64_t sig) {
    const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
    if (sig == 0) return {sign, 0};
    while (!(sig & kTop)) {
        sig <<= 1;
        --exponent;
    }
    if (exponent < 1) {
        const int shift = 1 - exponent;
        sig = shift >= 64 ? 0 : sig >> shift;
        exponent = 0;
    }
    if (exponent > kMaxFinite) exponent = kMaxFinite;
    return {static_cast<std::uint16_t>(sign | exponent), sig};
}

Extended infinity(bool negative) { return {static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF), kTop}; }

Extended quiet_nan(Rng& rng) {
    return {static_cast<std::uint16_t>((rng() & 1) ? 0xFFFF : 0x7FFF), kTop | (1ull << 62) | (rng() >> 2)};
}

bool is_finite(Extended a) { return ext_exponent_field(a) != kExtendedMaxExponent; }

// Any extended operand, weighted to the special values and the ends of the
// exponent range.
Extended operand(Rng& rng) {
    const bool negative = rng() & 1;
    switch (rng() % 20) {
        case 0: return finite(negative, 0, 0);
        case 1: return infinity(negative);
        case 2: return quiet_nan(rng);
        case 3:
        case 4: return finite(negative, 1 - pick(rng, 1, 64), significand(rng));  // subnormal
        case 5: return finite(negative, pick(rng, 1, 70), significand(rng));
        case 6: return finite(negative, kMaxFinite - pick(rng, 0, 70), significand(rng));
        case 7:
        case 8:
        case 9:
        case 10:
        case 11: return finite(negative, kBias + pick(rng, -80, 80), significand(rng));
        default: return finite(negative, pick(rng, 1, kMaxFinite), significand(rng));
    }
}

// Exponent gaps between operands: none, within the significand, around one
// and two significand widths, across the binary64 range and across the
// whole extended range.
int exponent_gap(Rng& rng) {
    switch (rng() % 8) {
        case 0: return 0;
        case 1: return 1;
        case 2:
        case 3: return pick(rng, 0, 70);
        case 4: return pick(rng, 60, 135);
        case 5: return pick(rng, 0, 2200);
        case 6: return pick(rng, 16000, kMaxFinite);
        default: return pick(rng, 0, kMaxFinite);
    }
}

// The exponent an operand is normalised at (subnormals count as the
// exponent of their leading bit).
int exponent_of(Extended a) {
    int exponent = ext_exponent_field(a);
    if (exponent == 0) {
        exponent = 1;
        for (std::uint64_t sig = a.significand; sig && !(sig & kTop); sig <<= 1) --exponent;
    }
    return exponent;
}

struct Pair {
    Extended a, b;
};

Pair swapped_maybe(Rng& rng, Pair pair) {
    if (rng() & 1) std::swap(pair.a, pair.b);
    return pair;
}

// Operands for addition and subtraction: mostly the second one placed at a
// chosen exponent gap from the first, with significands that make the
// shifted-out bits an exact tie, or that nearly cancel.
Pair sum_operands(Rng& rng) {
    const Extended a = operand(rng);
    if (!is_finite(a) || rng() % 4 == 0) return {a, operand(rng)};
    const int ea = exponent_of(a);
    const bool negative = rng() & 1;
    switch (rng() % 4) {
        case 0: {  // the bits that the alignment shifts out are exactly half, or next to it
            const int gap = pick(rng, 1, 66);
            const std::uint64_t sig = (significand(rng) & ~low_mask(gap)) | rounding_tail(rng, gap);
            return swapped_maybe(rng, {a, finite(negative, ea - gap, sig | kTop)});
        }
        case 1: {  // near cancellation
            const int gap = pick(rng, 0, 2);
            const std::uint64_t delta = rng() % 4 == 0 ? rng() >> pick(rng, 0, 63) : rng() % 5;
            const std::uint64_t sig = (rng() & 1) ? a.significand + delta : a.significand - delta;
            return swapped_maybe(rng, {a, finite(negative, ea - gap, sig)});
        }
        default: {
            const int gap = exponent_gap(rng);
            return swapped_maybe(rng, {a, finite(negative, (rng() & 1) ? ea - gap : ea + gap, significand(rng))});
        }
    }
}

// Significands whose exact product ends in a single one bit at or just
// below the rounding point: about half of them are exact ties.
void tie_product(Rng& rng, std::uint64_t& x, std::uint64_t& y) {
    const int j = pick(rng, 1, 62);
    x = (((rng() >> j) | (1ull << (63 - j))) | 1) << j;
    const int s = 63 - j - static_cast<int>(rng() & 1);
    y = (((rng() >> s) | (1ull << (63 - s))) | 1) << s;
}

// Result exponents where the interesting things happen: deep and gradual
// underflow, and the overflow edge.
int result_exponent_target(Rng& rng) {
    switch (rng() % 4) {
        case 0: return pick(rng, -70, 2);
        case 1: return pick(rng, -140, -60);
        case 2: return kMaxFinite + pick(rng, -2, 2);
        default: return pick(rng, 1, kMaxFinite);
    }
}

// Operands for multiplication (dividing = false) or division, with the
// exponents chosen so that the result lands at a target exponent.
Pair product_operands(Rng& rng, bool dividing) {
    if (rng() % 4 == 0) return {operand(rng), operand(rng)};
    std::uint64_t x = significand(rng), y = significand(rng);
    if (!dividing && rng() % 3 == 0) tie_product(rng, x, y);
    const int target = result_exponent_target(rng);
    // mul: ea + eb - bias = target; div: ea - eb + bias = target. Subnormal
    // operands are reached through exponents below 1.
    int ea = 0, eb = 0;
    if (dividing) {
        ea = pick(rng, std::max(-63, target - kBias - 63), std::min(kMaxFinite, target - kBias + kMaxFinite));
        eb = ea - target + kBias;
    } else {
        ea = pick(rng, std::max(-63, target + kBias - kMaxFinite), std::min(kMaxFinite, target + kBias + 63));
        eb = target - ea + kBias;
    }
    return {finite(rng() & 1, ea, x), finite(rng() & 1, eb, y)};
}

// Binary64 values, weighted like the extended operands.
double binary64(Rng& rng) {
    const std::uint64_t sign = (rng() & 1) ? kTop : 0;
    const std::uint64_t fraction = (significand(rng) >> 11) & low_mask(52);
    std::uint64_t exponent = 0;
    switch (rng() % 16) {
        case 0: return double_from(sign);
        case 1: return double_from(sign | 0x7FF0000000000000ull);
        case 2: return double_from(sign | 0x7FF8000000000000ull | (rng() & low_mask(51)));
        case 3:
        case 4: return double_from(sign | ((rng() & low_mask(52)) >> pick(rng, 0, 52)));  // subnormal
        case 5: exponent = static_cast<std::uint64_t>(pick(rng, 1, 3)); break;
        case 6: exponent = static_cast<std::uint64_t>(pick(rng, 0x7FC, 0x7FE)); break;
        case 7:
        case 8:
        case 9: exponent = static_cast<std::uint64_t>(std::int64_t{1023} + pick(rng, -60, 60)); break;
        default: exponent = static_cast<std::uint64_t>(pick(rng, 1, 0x7FE)); break;
    }
    return double_from(sign | exponent << 52 | fraction);
}

// Pairs of binary64 values for a - b: gaps up to beyond the width of the
// extended significand, near cancellation, and independent values.
struct DoublePair {
    double a, b;
};

DoublePair binary64_pair(Rng& rng) {
    const double a = binary64(rng);
    const std::uint64_t bits = bits_of(a);
    const int ea = static_cast<int>((bits >> 52) & 0x7FF);
    if (ea == 0x7FF || rng() % 4 == 0) return {a, binary64(rng)};
    const std::uint64_t sign = (rng() & 1) ? kTop : 0;
    std::uint64_t b = 0;
    if (rng() & 1) {  // near cancellation
        const std::uint64_t delta = rng() % 4 == 0 ? rng() >> pick(rng, 11, 63) : rng() % 5;
        b = (rng() & 1) ? (bits & ~kTop) + delta : (bits & ~kTop) - delta;
        if (((b >> 52) & 0x7FF) == 0x7FF) b = bits & ~kTop;
    } else {
        const int gap = rng() % 3 == 0 ? pick(rng, 0, 2046) : pick(rng, 0, 80);
        const int eb = (rng() & 1) ? ea - gap : ea + gap;
        if (eb < 0 || eb > 0x7FE) return {a, binary64(rng)};
        b = static_cast<std::uint64_t>(eb) << 52 | ((significand(rng) >> 11) & low_mask(52));
    }
    if (rng() & 1) return {double_from(sign | b), a};
    return {a, double_from(sign | b)};
}

// Extended values whose binary64 rounding is interesting: the bits below
// the binary64 rounding point (which moves up through the subnormal range)
// at or next to a tie, all ones, the overflow threshold 2^1024 - 2^970,
// and values far outside the binary64 range.
Extended near_binary64(Rng& rng) {
    const bool negative = rng() & 1;
    switch (rng() % 16) {
        case 0: return finite(negative, 0, 0);
        case 1: return infinity(negative);
        case 2: return quiet_nan(rng);
        case 3: return finite(negative, pick(rng, -63, kMaxFinite), significand(rng));
        case 4:
        case 5: {  // at the top of the binary64 range
            const int e = 1023 + static_cast<int>(rng() % 3);
            const std::uint64_t high = rng() % 3 ? ~0ull : significand(rng);
            return finite(negative, kBias + e - ((rng() & 1) ? 0 : 1), (high & ~low_mask(11)) | rounding_tail(rng, 11));
        }
        default: {
            int e = 0;  // unbiased
            switch (rng() % 4) {
                case 0: e = pick(rng, -1022 - 56, -1022 + 2); break;
                case 1: e = pick(rng, -1077, -1072); break;
                case 2: e = pick(rng, -1100, -1078); break;
                default: e = pick(rng, -1022, 1023); break;
            }
            // Bits of the 64-bit significand that binary64 rounding drops.
            const int dropped = e >= -1022 ? 11 : std::min(64, 11 + (-1022 - e));
            const std::uint64_t sig = (significand(rng) & ~low_mask(dropped)) | rounding_tail(rng, dropped);
            return finite(negative, kBias + e, sig | (dropped < 64 ? kTop : 0));
        }
    }
}

// The neighbours of a finite extended value, one unit in the last place
// away in magnitude.
Extended step_up(Extended a) {
    if (a.significand == ~0ull) return {static_cast<std::uint16_t>(a.sign_exponent + 1), kTop};
    if (ext_exponent_field(a) == 0 && a.significand == ~kTop)
        return {static_cast<std::uint16_t>(a.sign_exponent + 1), kTop};
    return {a.sign_exponent, a.significand + 1};
}

Extended step_down(Extended a) {
    if (ext_is_zero(a)) return a;
    if (a.significand == kTop && ext_exponent_field(a) > 1)
        return {static_cast<std::uint16_t>(a.sign_exponent - 1), ~0ull};
    if (a.significand == kTop && ext_exponent_field(a) == 1)
        return {static_cast<std::uint16_t>(a.sign_exponent - 1), ~kTop};
    return {a.sign_exponent, a.significand - 1};
}

std::uint64_t u64_operand(Rng& rng) {
    switch (rng() % 8) {
        case 0: return rng() % 4;
        case 1: return ~0ull - rng() % 4;
        case 2: return 1ull << pick(rng, 0, 63);
        case 3: return significand(rng) >> pick(rng, 0, 63);
        case 4: return rng() >> pick(rng, 0, 63);
        default: return rng();
    }
}

// ---- the tests ----------------------------------------------------------------

class X87 : public ::testing::Test {
private:
    x87::ControlGuard control_;
};

TEST_F(X87, FromBinary64) {
    Rng rng(0xC1C1E5001);
    Mismatches mismatches("ext_from_binary64");
    for (int i = case_count(); i > 0 && !mismatches.enough(); --i) {
        const double value = binary64(rng);
        mismatches.check(hex(value), x87::from_binary64(value), ext_from_binary64(value), 0);
    }
}

TEST_F(X87, FromU64) {
    Rng rng(0xC1C1E5002);
    Mismatches mismatches("ext_from_u64");
    for (int i = case_count(); i > 0 && !mismatches.enough(); --i) {
        const std::uint64_t value = u64_operand(rng);
        mismatches.check(hex(value), x87::from_u64(value), ext_from_u64(value), 0);
    }
}

// The four arithmetic operations share one table.
struct ArithmeticCase {
    const char* name;
    x87::Op op;
    Extended (*ours)(Extended, Extended, FpFlags&);
    Pair (*operands)(Rng&);
    std::uint64_t seed;
};

const ArithmeticCase kArithmetic[] = {
    {"ext_add", x87::Op::Add, ext_add, sum_operands, 0xC1C1E5003},
    {"ext_sub", x87::Op::Sub, ext_sub, sum_operands, 0xC1C1E5004},
    {"ext_mul", x87::Op::Mul, ext_mul, [](Rng& rng) { return product_operands(rng, false); }, 0xC1C1E5005},
    {"ext_div", x87::Op::Div, ext_div, [](Rng& rng) { return product_operands(rng, true); }, 0xC1C1E5006},
};

void PrintTo(const ArithmeticCase& c, std::ostream* out) { *out << c.name; }

class X87Arithmetic : public ::testing::TestWithParam<ArithmeticCase> {
private:
    x87::ControlGuard control_;
};

TEST_P(X87Arithmetic, MatchesHost) {
    const ArithmeticCase& c = GetParam();
    Rng rng(c.seed);
    Mismatches mismatches(c.name);
    for (int i = case_count(); i > 0 && !mismatches.enough(); --i) {
        const Pair p = c.operands(rng);
        FpFlags flags;
        const Extended result = c.ours(p.a, p.b, flags);
        mismatches.check(hex(p.a) + ", " + hex(p.b), x87::arithmetic(c.op, p.a, p.b), result, flags.raised);
    }
}

INSTANTIATE_TEST_SUITE_P(, X87Arithmetic, ::testing::ValuesIn(kArithmetic),
                         [](const ::testing::TestParamInfo<ArithmeticCase>& info) {
                             return std::string(info.param.name + 4);  // without "ext_"
                         });

TEST_F(X87, Binary64Difference) {
    Rng rng(0xC1C1E5007);
    Mismatches mismatches("ext_sub(ext_from_binary64(a), ext_from_binary64(b))");
    for (int i = case_count(); i > 0 && !mismatches.enough(); --i) {
        const DoublePair p = binary64_pair(rng);
        FpFlags flags;
        const Extended result = ext_sub(ext_from_binary64(p.a), ext_from_binary64(p.b), flags);
        mismatches.check(hex(p.a) + ", " + hex(p.b), x87::binary64_difference(p.a, p.b), result, flags.raised);
    }
}

class X87ToBinary64 : public ::testing::TestWithParam<Rounding> {
private:
    x87::ControlGuard control_;
};

TEST_P(X87ToBinary64, MatchesHost) {
    const Rounding rounding = GetParam();
    Rng rng(rounding == Rounding::NearestEven ? 0xC1C1E5008 : 0xC1C1E5009);
    Mismatches mismatches(rounding == Rounding::NearestEven ? "ext_to_binary64(NearestEven)"
                                                            : "ext_to_binary64(TowardZero)");
    for (int i = case_count(); i > 0 && !mismatches.enough(); --i) {
        Extended a = near_binary64(rng);
        if (is_finite(a) && rng() % 4 == 0) a = (rng() & 1) ? step_up(a) : step_down(a);
        FpFlags flags;
        const double result = ext_to_binary64(a, rounding, flags);
        mismatches.check(hex(a), x87::to_binary64(a, rounding), result, flags.raised);
    }
}

INSTANTIATE_TEST_SUITE_P(, X87ToBinary64, ::testing::Values(Rounding::NearestEven, Rounding::TowardZero),
                         [](const ::testing::TestParamInfo<Rounding>& info) {
                             return std::string(info.param == Rounding::NearestEven ? "NearestEven" : "TowardZero");
                         });

TEST_F(X87, CompareBinary64) {
    Rng rng(0xC1C1E500A);
    Mismatches mismatches("ext_compare_binary64");
    for (int i = case_count(); i > 0 && !mismatches.enough(); --i) {
        Extended a;
        double b = 0;
        switch (rng() % 4) {
            case 0: {  // b exactly a, or a one extended ulp either side of b
                b = binary64(rng);
                a = x87::from_binary64(b).value;
                if (is_finite(a)) {
                    const int step = static_cast<int>(rng() % 3);
                    if (step == 1) a = step_up(a);
                    if (step == 2) a = step_down(a);
                }
                break;
            }
            case 1: {  // b the binary64 rounding of a, or its neighbour
                a = near_binary64(rng);
                b = x87::to_binary64(a, (rng() & 1) ? Rounding::NearestEven : Rounding::TowardZero).value;
                if (rng() & 1) b = double_from(bits_of(b) + ((rng() & 1) ? 1 : ~0ull));
                break;
            }
            case 2: {  // zeros of either sign, infinities and NaNs on one side
                const std::uint64_t specials[] = {0, kTop, 0x7FF0000000000000ull, 0xFFF0000000000000ull,
                                                  0x7FF8000000000000ull | (rng() & low_mask(51))};
                const double special = double_from(specials[rng() % std::size(specials)]);
                if (rng() & 1) {
                    a = x87::from_binary64(special).value;
                    b = binary64(rng);
                } else {
                    a = operand(rng);
                    b = special;
                }
                break;
            }
            default:
                a = operand(rng);
                b = binary64(rng);
                break;
        }
        FpFlags flags;
        const Ordering result = ext_compare_binary64(a, b, flags);
        mismatches.check(hex(a) + ", " + hex(b), x87::compare_binary64(a, b), result, flags.raised);
    }
}

}  // namespace
}  // namespace circles

#else  // !CIRCLES_HAVE_X87

TEST(X87, RequiresX87LongDouble) { GTEST_SKIP() << "long double is not the x87 80-bit format on this host"; }

#endif
