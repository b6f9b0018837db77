/*
 * Evaluates a whole run independently on the host's x87 unit. The input is prepared by cutting it
 * at the first 0x1A and dropping every CR. Up to six numbers are then parsed and converted to
 * binary64, each by scaling its first 19 significant digits by a power of ten built from a table
 * of rounded powers. classify then works out the relation in extended precision and reads the
 * status flags after each step. Each evaluation runs under an X87Environment, which fixes the
 * control word and clears the flags, then restores the caller's environment when it goes out of
 * scope. Without x87 every entry point returns default values.
 */
#include "reference/reference.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if CIRCLES_HAVE_X87

#include <cfenv>
#include <cmath>
#include <vector>

// Clang honours this and keeps floating-point operations in place relative
// to the fenv calls; GCC ignores it, and the volatile objects below do that
// job for both.
#ifdef __clang__
#pragma STDC FENV_ACCESS ON
#endif

namespace circles::reference {

namespace {

// ---- the x87 environment ----------------------------------------------------

// For the lifetime of one evaluation: 64-bit precision, round to nearest,
// every exception masked (raised as a flag, never trapped), flags clear.
// The caller's environment, flags included, comes back afterwards.
class X87Environment {
public:
    // The caller's environment is saved before anything is changed, so the destructor can restore
    // the caller's flags as well as its control word.
    X87Environment() {
        std::fegetenv(&saved_);
        std::uint16_t control = 0;
        // The control word is read and written directly because precision control has no portable
        // fenv interface.
        __asm__ volatile("fnstcw %0" : "=m"(control));
        // Precision control 11 (64 bits), rounding control 00, masks 111111.
        control = static_cast<std::uint16_t>((control & ~0x0F3Fu) | 0x033Fu);
        __asm__ volatile("fldcw %0" : : "m"(control));
        // Flags left by earlier code are cleared so that raised() reports only what this
        // evaluation causes.
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    // Any flags this evaluation leaves set are discarded here, because the whole saved environment
    // is put back.
    ~X87Environment() { std::fesetenv(&saved_); }
    X87Environment(const X87Environment&) = delete;
    X87Environment& operator=(const X87Environment&) = delete;

private:
    std::fenv_t saved_{};
};

// The fault the flags raised since the last clear amount to.
Fault raised() {
    // Only these three flags are read; inexact and underflow never count as a fault. When several
    // flags are set, invalid wins over division by zero, and division by zero wins over overflow.
    const int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (flags & FE_INVALID) return Fault::Invalid;
    if (flags & FE_DIVBYZERO) return Fault::DivideByZero;
    if (flags & FE_OVERFLOW) return Fault::Overflow;
    return Fault::None;
}

// The bits are copied with memcpy, which reinterprets them without breaking aliasing rules.
double double_from(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double signed_zero(bool negative) { return negative ? -0.0 : 0.0; }
double signed_infinity(bool negative) { return negative ? -HUGE_VAL : HUGE_VAL; }

// ---- powers of ten ------------------------------------------------------------

// 10^k with a 64-bit significand, rounded to nearest, ties to even, from the
// exact integer in 32-bit limbs.
long double nearest_power_of_ten(int k) {
    // The limbs are little-endian: limbs[0] holds the lowest 32 bits. Each pass of the loop
    // multiplies the whole integer by 10 and appends any carry as a new top limb.
    std::vector<std::uint32_t> limbs{1};
    for (int i = 0; i < k; ++i) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    // Negative indexes read as zero, so a power narrower than 64 bits is left-aligned with zeros.
    // For k = 8, 10^8 needs 27 bits: top is 26, bits 26 down to -37 are read, the exponent is -37,
    // and nothing is rounded.
    auto bit = [&](long index) { return index >= 0 && ((limbs[index / 32] >> (index % 32)) & 1) != 0; };
    // The scan starts at the top bit of the top limb and walks down to the highest bit that is
    // set.
    long top = static_cast<long>(limbs.size()) * 32 - 1;
    while (!bit(top)) --top;
    std::uint64_t significand = 0;
    for (long i = top; i > top - 64; --i) significand = (significand << 1) | (bit(i) ? 1u : 0u);
    long exponent = top - 63;  // of the significand's lowest bit
    // round is the first bit below the 64 that are kept; every bit under it feeds sticky.
    const long round = top - 64;
    bool sticky = false;
    for (long i = 0; i < round; ++i) sticky = sticky || bit(i);
    // Ties go to even: the significand rounds up when the round bit is set and either some lower
    // bit is set or the kept significand is odd.
    if (bit(round) && (sticky || (significand & 1))) {
        // An all-ones significand wraps to zero when incremented; it becomes 2^63 and the exponent
        // goes up by one.
        if (++significand == 0) {
            significand = 1ull << 63;
            ++exponent;
        }
    }
    // Any 64-bit integer fits the x87 significand exactly, and ldexp only shifts the exponent;
    // 10^4096 is below 2^13607, well inside the range.
    volatile long double widened = static_cast<long double>(significand);  // exact
    return std::ldexp(static_cast<long double>(widened), static_cast<int>(exponent));
}

struct PowerTable {
    // small covers the remainder of an exponent modulo 8, and by_octets covers its multiples of 8.
    // Ten octet entries reach 8·1023 + 7 = 8191, which is beyond the 4932 that convert asks for.
    long double small[8];       // 10^0 to 10^7, exact
    long double by_octets[10];  // 10^(8 x 2^i), nearest
};

const PowerTable& powers() {
    // The table is built once, on first use, under its own environment, so it is computed at
    // 64-bit precision whatever the caller's settings are.
    static const PowerTable table = [] {
        X87Environment environment;
        PowerTable t{};
        std::uint64_t power = 1;
        for (int i = 0; i < 8; ++i, power *= 10) t.small[i] = static_cast<long double>(power);
        for (int i = 0; i < 10; ++i) t.by_octets[i] = nearest_power_of_ten(8 << i);
        return t;
    }();
    return table;
}

// ---- narrowing --------------------------------------------------------------

// The reader's narrowing to binary64: beyond the range infinity, the top
// binade truncated, below the smallest subnormal a zero, otherwise the
// x87's own rounding to nearest with gradual underflow.
double narrow(long double value) {
    // The sign is taken before any branch, so a zero or infinity result keeps the sign of its
    // input.
    const bool negative = std::signbit(value);
    if (std::isinf(value)) return signed_infinity(negative);
    const long double magnitude = std::fabs(value);
    // Values at or above 2^1024 give infinity directly rather than through a conversion that would
    // round.
    if (magnitude >= 0x1p1024L) return signed_infinity(negative);
    // In [2^1023, 2^1024) the conversion truncates, so a value that nearest rounding would push to
    // infinity stays at the largest finite double.
    if (magnitude >= 0x1p1023L) {
        volatile long double source = value;
        std::fesetround(FE_TOWARDZERO);
        volatile double truncated = static_cast<double>(source);
        // The rounding mode goes back to nearest at once, because later steps of the evaluation
        // rely on it.
        std::fesetround(FE_TONEAREST);
        return truncated;
    }
    // Magnitudes below 2^-1074 become a signed zero even where nearest rounding would give the
    // smallest subnormal.
    if (magnitude == 0 || magnitude < 0x1p-1074L) return signed_zero(negative);
    volatile long double source = value;
    // The volatile double forces an actual store, so the 53-bit rounding and gradual underflow
    // happen here and not later.
    volatile double rounded = static_cast<double>(source);
    return rounded;
}

constexpr bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

// ---- syntax ------------------------------------------------------------------

Parse parse_number(const unsigned char* bytes, std::size_t size) {
    Parse out;
    Decimal& d = out.decimal;
    // Reads past size return -1, which matches no test, so the end of the bytes ends the number.
    auto at = [&](std::size_t k) -> int { return k < size ? bytes[k] : -1; };
    std::size_t i = 0;
    if (at(i) == '+' || at(i) == '-') {
        d.negative = at(i) == '-';
        ++i;
        // INF and NAN are accepted only after an explicit sign; an unsigned "INF" falls to the
        // digit loop and has no digit. A partly matching word gives NotANumber with length 0.
        if (at(i) == 'I' || at(i) == 'N') {
            const char* word = at(i) == 'I' ? "INF" : "NAN";
            for (int k = 0; k < 3; ++k) {
                if (at(i + k) != word[k]) return out;
            }
            d.word = word[0] == 'I' ? Decimal::Word::Infinity : Decimal::Word::NaN;
            out.status = Parse::Status::Number;
            out.length = i + 3;
            return out;
        }
    }
    bool any_digit = false, point = false;
    int significant_before_point = 0, zeros_after_point = 0;
    for (;; ++i) {
        const int c = at(i);
        if (is_digit(c)) {
            any_digit = true;
            // Zeros before the first nonzero digit are not significant. After the point they are
            // counted instead, to place the digits; zeros after the first nonzero digit do count
            // as significant.
            if (d.significant == 0 && c == '0') {
                if (point) ++zeros_after_point;
                continue;
            }
            // Digits beyond the 19th are counted but dropped. Nineteen nines, 9999999999999999999,
            // is still below 2^64.
            if (++d.significant <= 19) d.leading = d.leading * 10 + static_cast<unsigned>(c - '0');
        } else if (c == '.' && !point) {
            point = true;
            significant_before_point = d.significant;
        } else {
            break;
        }
    }
    // Text with no digit at all, such as "." or "-", is not a number.
    if (!any_digit) return out;
    if (!point) {
        d.before_point = d.significant;
    } else {
        // before_point is the power of ten that places the digits. "12.5" gives 2, and "0.00123"
        // gives -2, because the value is 0.123 × 10^-2.
        d.before_point = significant_before_point > 0 ? significant_before_point : -zeros_after_point;
    }
    // An "e" with no digits after it is still consumed and gives exponent 0.
    if (at(i) == 'e' || at(i) == 'E') {
        ++i;
        bool negative = false;
        if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
        long magnitude = 0;
        // The exponent saturates at 1000000, so an endless run of exponent digits cannot overflow
        // the long.
        for (; is_digit(at(i)); ++i) magnitude = std::min(magnitude * 10 + (at(i) - '0'), 1000000L);
        d.written_exponent = static_cast<int>(negative ? -magnitude : magnitude);
    }
    out.status = Parse::Status::Number;
    out.length = i;
    return out;
}

TextValue text_value(const std::string& text) {
    const Parse parsed = parse_number(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // Trailing bytes after the number make the whole text NotANumber.
    if (parsed.status != Parse::Status::Number || parsed.length != text.size()) return {};
    return {Parse::Status::Number, convert(parsed.decimal)};
}

// ---- conversion -----------------------------------------------------------------

Conversion convert(const Decimal& d) {
    // The table is fetched before this evaluation's environment is set up, because building it
    // sets up an environment of its own.
    const PowerTable& table = powers();
    X87Environment environment;
    if (d.word == Decimal::Word::Infinity) return {signed_infinity(d.negative), Fault::None};
    if (d.word == Decimal::Word::NaN) {
        return {double_from((d.negative ? 0x8000000000000000ull : 0) | 0x7FF8000000000000ull), Fault::None};
    }
    if (d.significant == 0) return {signed_zero(d.negative), Fault::None};
    // Any nonzero digits with a written exponent above 4932 go through narrow from LDBL_MAX, which
    // returns a signed infinity without a fault.
    if (d.written_exponent > 4932) return {narrow(d.negative ? -LDBL_MAX : LDBL_MAX), Fault::None};
    if (d.written_exponent < -4932) return {signed_zero(d.negative), Fault::None};

    // scale is the power of ten that applies to leading read as an integer. "12.5e1" gives leading
    // 125, significant 3, before_point 2 and written exponent 1, so scale = 1 + 2 - 3 = 0, and the
    // value is 125.
    const int scale = d.written_exponent + d.before_point - std::min(d.significant, 19);
    const int magnitude = scale < 0 ? -scale : scale;
    std::feclearexcept(FE_ALL_EXCEPT);
    // A magnitude beyond 4932 leaves power at infinity, so multiplying by it overflows to infinity
    // and dividing by it gives zero.
    volatile long double power = HUGE_VALL;
    if (magnitude <= 4932) {
        // Magnitude 27 takes small[3] = 10^3, and 27 / 8 = 3 sets bits 0 and 1, giving 10^8 and
        // 10^16; their product is 10^27, rounded at 64 bits after each multiplication.
        power = table.small[magnitude % 8];
        for (int i = 0; i < 10; ++i) {
            if ((magnitude / 8) & (1 << i)) power = power * table.by_octets[i];
        }
    }
    // leading has at most 19 digits, so it converts to long double exactly.
    volatile long double digits = static_cast<long double>(d.leading);
    volatile long double value = digits;
    if (scale > 0) value = digits * power;
    if (scale < 0) value = digits / power;
    // Any fault raised while building the power or scaling by it wins over the value, which is
    // returned as 0.
    if (const Fault fault = raised(); fault != Fault::None) return {0, fault};
    return {narrow(d.negative ? -value : value), Fault::None};
}

// ---- classification ----------------------------------------------------------

Classification classify(double x1, double y1, double r1, double x2, double y2, double r2) {
    X87Environment environment;
    // Widening each double to long double is exact.
    const volatile long double X1 = x1, Y1 = y1, R1 = r1, X2 = x2, Y2 = y2, R2 = r2;

    std::feclearexcept(FE_ALL_EXCEPT);
    const volatile long double dx = X1 - X2;
    const volatile long double dy = Y1 - Y2;
    // A fault here, such as infinity minus infinity, is charged to the centre step.
    if (const Fault f = raised(); f != Fault::None) return {0, f, Step::Centre};

    const volatile long double dx2 = dx * dx;
    const volatile long double dy2 = dy * dy;
    const volatile long double s = dx2 + dy2;
    // The squared distance is narrowed to binary64 before the comparisons; a narrowing that
    // overflows counts as a distance fault.
    const volatile double distance2 = static_cast<double>(s);
    if (const Fault f = raised(); f != Fault::None) return {0, f, Step::Distance};

    const volatile long double difference = R1 - R2;
    // The radius difference is also rounded to binary64, but its square below stays in extended
    // precision.
    const volatile double dr = static_cast<double>(difference);
    if (const Fault f = raised(); f != Fault::None) return {0, f, Step::RadiusDifference};

    const volatile long double dr_wide = dr;
    const volatile long double p = dr_wide * dr_wide;
    const long double p_value = p, d_value = distance2;
    // Containment holds when dr² ≥ d². Equal circles, with dr = 0 and d² = 0, land here and give
    // -2.
    const volatile bool contains = p_value >= d_value;
    Fault f = raised();
    // The comparison signals on a NaN; not every compiler emits the
    // signalling instruction for >=, so the NaN is looked for as well.
    if (f == Fault::None && (std::isnan(p_value) || std::isnan(d_value))) f = Fault::Invalid;
    if (f != Fault::None) return {0, f, Step::Containment};
    // The sign of the rounded difference picks the result: 2 if dr is positive, otherwise -2.
    if (contains) return {dr > 0 ? 2 : -2, Fault::None, Step::None};

    const volatile long double sum = R1 + R2;
    // The radius sum is the last step that can fault; the final comparison's flags are not read.
    const volatile double sr = static_cast<double>(sum);
    if (const Fault g = raised(); g != Fault::None) return {0, g, Step::RadiusSum};

    const volatile long double sr_wide = sr;
    const volatile long double q = sr_wide * sr_wide;
    const long double q_value = q;
    // The circles cross (1) when (r1 + r2)² exceeds the squared distance; otherwise the result is
    // 0.
    return {q_value > d_value ? 1 : 0, Fault::None, Step::None};
}

bool relational_operators_signal() {
    X87Environment environment;
    volatile long double nan = NAN, one = 1;
    const long double a = nan, b = one;
    volatile bool ge = a >= b;
    (void)ge;
    // The flag is read while the return value is built, before the destructor restores the
    // caller's flags.
    return std::fetestexcept(FE_INVALID) != 0;
}

}  // namespace circles::reference

#else  // !CIRCLES_HAVE_X87

namespace circles::reference {

// Without x87, every function here returns a default-constructed value, for example NotANumber
// from parse_number and a zero Conversion from convert.
Parse parse_number(const unsigned char*, std::size_t) { return {}; }
Conversion convert(const Decimal&) { return {}; }
TextValue text_value(const std::string&) { return {}; }
Classification classify(double, double, double, double, double, double) { return {}; }
bool relational_operators_signal() { return false; }

}  // namespace circles::reference

#endif  // CIRCLES_HAVE_X87

// ---- the whole run ---------------------------------------------------------------

namespace circles::reference {

namespace {

// White space is the space plus the bytes 0x09 to 0x0D, which include tab, LF and CR.
constexpr bool is_space(int byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

}  // namespace

std::string prepared(const unsigned char* bytes, std::size_t size) {
    std::string out;
    out.reserve(size);
    // Everything from the first 0x1A on is ignored, even when bytes follow it.
    for (std::size_t i = 0; i < size && bytes[i] != 0x1A; ++i) {
        if (bytes[i] != '\r') out.push_back(static_cast<char>(bytes[i]));
    }
    return out;
}

Reading read(const unsigned char* bytes, std::size_t size) {
    const std::string text = prepared(bytes, size);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t at = 0;
    Reading reading;
    for (; reading.count < 6; ++reading.count) {
        while (at < text.size() && is_space(p[at])) ++at;
        // end_of_input is set only when nothing but white space is left, which sets a short input
        // apart from one stopped by a non-number.
        if (at == text.size()) {
            reading.end_of_input = true;
            break;
        }
        // A number ends after its 32767th byte as if the input ended there.
        const Parse parsed = parse_number(p + at, std::min<std::size_t>(text.size() - at, kNumberLimit));
        // A non-number stops the reading with count equal to the numbers already read, and
        // end_of_input stays false.
        if (parsed.status != Parse::Status::Number) break;
        const Conversion converted = convert(parsed.decimal);
        // count has not been incremented yet, so it is the zero-based index of the number whose
        // conversion faulted.
        if (converted.fault != Fault::None) {
            reading.fault = converted.fault;
            break;
        }
        reading.values[reading.count] = converted.value;
        at += parsed.length;
    }
    return reading;
}

Outcome run(const unsigned char* bytes, std::size_t size) {
    const Reading reading = read(bytes, size);
    Outcome outcome;
    // A reading fault is reported before a short count is considered, because it also ends the
    // reading early.
    if (reading.fault != Fault::None) {
        outcome.end = Outcome::End::Faulted;
        outcome.fault = reading.fault;
        // The fault's index is made one-based, so the first number reports 1, and 0 is left for
        // classification faults.
        outcome.faulting_number = reading.count + 1;
        return outcome;
    }
    if (reading.count < 6) {
        outcome.end = Outcome::End::ShortInput;
        outcome.numbers_read = reading.count;
        return outcome;
    }
    const double* v = reading.values;
    const Classification c = classify(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (c.fault != Fault::None) {
        outcome.end = Outcome::End::Faulted;
        outcome.fault = c.fault;
        outcome.step = c.step;
        return outcome;
    }
    // end is left at its default, Answer.
    outcome.relation = c.relation;
    return outcome;
}

const char* name(Fault fault) {
    switch (fault) {
        case Fault::None: return "none";
        case Fault::Invalid: return "invalid";
        case Fault::DivideByZero: return "division-by-zero";
        case Fault::Overflow: return "overflow";
    }
    // "?" covers a value outside the enumerators.
    return "?";
}

const char* name(Step step) {
    switch (step) {
        case Step::None: return "none";
        case Step::Centre: return "centre";
        case Step::Distance: return "distance";
        case Step::RadiusDifference: return "radius-difference";
        case Step::Containment: return "containment";
        case Step::RadiusSum: return "radius-sum";
    }
    return "?";
}

std::string describe(const Outcome& outcome) {
    // The longest text that can be formatted, "division-by-zero fault (radius-difference)", uses
    // well under 96 bytes.
    char text[96];
    switch (outcome.end) {
        case Outcome::End::Answer: std::snprintf(text, sizeof text, "answer %d", outcome.relation); break;
        case Outcome::End::ShortInput:
            std::snprintf(text, sizeof text, "short input, %d read", outcome.numbers_read);
            break;
        case Outcome::End::Faulted:
            std::snprintf(text, sizeof text, "%s fault (%s)", name(outcome.fault),
                          outcome.faulting_number ? "reading" : name(outcome.step));
            break;
    }
    return text;
}

}  // namespace circles::reference
