#include "classify/classify.h"
#include "classify/paths.h"

#include <bit>
#include <cstdint>

#include "classify/filter.h"
#include "extended/operations.h"

namespace circles {

namespace {

Extended wide(double value) { return op::from_binary64(value); }

Extended square(Extended value, FpFlags& flags) { return op::mul(value, value, flags); }

// The two roundings in a row, first to extended, then to binary64, decide
// the radius terms: a single rounding could land elsewhere.
double rounded_twice(Extended exact_rounded_to_extended, FpFlags& flags) {
    return op::to_binary64(exact_rounded_to_extended, Rounding::NearestEven, flags);
}

Classification faulted(FpFlags flags, ClassifyStep step) {
    return {CircleRelation::Apart, fault_of(flags), step};
}

// ---- ordinary inputs ----------------------------------------------------------
//
// When every input is zero or has a magnitude in [2^-400, 2^401), no step of
// the evaluation can overflow or leave the normal range of either format:
// differences stay below 2^402, squares and their sum below 2^806, and the
// smallest non-zero difference, 2^-452, squares to 2^-904, far above the
// binary64 subnormals. With no infinity, NaN or fault possible, the same
// steps run on unpacked values: the special-value tests, the range checks
// and the packing between steps drop out, the arithmetic is the shared code
// of the extended operations. A zero is an Unpacked with significand 0.

constexpr int kOrdinaryLowestField = 1023 - 400;   // binary64 exponent fields
constexpr int kOrdinaryHighestField = 1023 + 400;

constexpr bool is_ordinary(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    return (field >= kOrdinaryLowestField && field <= kOrdinaryHighestField) || (bits << 1) == 0;
}

constexpr Unpacked unpack_ordinary(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool sign = (bits >> 63) != 0;
    if ((bits << 1) == 0) return {sign, 0, 0};
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    return {sign, field - 1023 + kExtendedBias, (1ull << 63) | (bits << 11)};
}

constexpr bool is_zero(Unpacked value) { return value.significand == 0; }

// op::add on unpacked operands, zeros included.
inline Unpacked ordinary_add(Unpacked x, Unpacked y) {
    if (is_zero(x)) return is_zero(y) ? Unpacked{x.sign && y.sign, 0, 0} : y;
    if (is_zero(y)) return x;
    if (op::detail::magnitude_less(x, y)) {
        const Unpacked larger = y;
        y = x;
        x = larger;
    }
    if (x.sign == y.sign) return op::round_normal(op::detail::add_magnitudes(x, y));
    if (!op::detail::magnitude_less(y, x)) return {false, 0, 0};  // exact cancellation
    return op::round_normal(op::detail::subtract_magnitudes(x, y));
}

inline Unpacked ordinary_sub(Unpacked x, Unpacked y) {
    y.sign = !y.sign;
    return ordinary_add(x, y);
}

// op::mul(x, x): never negative.
inline Unpacked ordinary_square(Unpacked x) {
    if (is_zero(x)) return {false, 0, 0};
    return op::round_normal(op::detail::multiply(x, x));
}

// op::to_binary64 to nearest, and back, exactly, to the unpacked form.
inline Unpacked ordinary_round_to_binary64(Unpacked x) {
    if (is_zero(x)) return x;
    const int field = x.exponent - kExtendedBias + 1023;
    const std::uint64_t bits = op::detail::normal_binary64_bits(x.significand, field, Rounding::NearestEven);
    return {x.sign, static_cast<int>(bits >> 52) - 1023 + kExtendedBias, (1ull << 63) | (bits << 11)};
}

// Both sides are never negative: their order is the order of their
// magnitudes, a zero (exponent 0) below everything else.
constexpr bool ordinary_less(Unpacked a, Unpacked b) { return op::detail::magnitude_less(a, b); }

}  // namespace

Classification classify_ordinary(const Circle& first, const Circle& second) {
    const Unpacked dx = ordinary_sub(unpack_ordinary(first.x), unpack_ordinary(second.x));
    const Unpacked dy = ordinary_sub(unpack_ordinary(first.y), unpack_ordinary(second.y));
    const Unpacked distance2 = ordinary_round_to_binary64(ordinary_add(ordinary_square(dx), ordinary_square(dy)));

    const Unpacked r1 = unpack_ordinary(first.r), r2 = unpack_ordinary(second.r);
    const Unpacked dr = ordinary_round_to_binary64(ordinary_sub(r1, r2));
    if (!ordinary_less(ordinary_square(dr), distance2)) {
        const bool dr_positive = !dr.sign && !is_zero(dr);
        return {dr_positive ? CircleRelation::FirstEnclosesSecond : CircleRelation::SecondEnclosesFirst};
    }
    const Unpacked sr = ordinary_round_to_binary64(ordinary_add(r1, r2));
    return {ordinary_less(distance2, ordinary_square(sr)) ? CircleRelation::Crossing : CircleRelation::Apart};
}

// Only the squared distance D, the radius difference dr and the radius sum
// sr are ever held as binary64. Near tangency the direction in which D was
// rounded decides: |dr| or sr equal to the distance gives P or S equal to the
// extended sum of squares, which then lies on one side of D.
Classification classify_general(const Circle& first, const Circle& second) {
    FpFlags flags;
    const Extended dx = op::sub(wide(first.x), wide(second.x), flags);
    const Extended dy = op::sub(wide(first.y), wide(second.y), flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::CentreDifference);

    const Extended s = op::add(square(dx, flags), square(dy, flags), flags);
    const double distance2 = op::to_binary64(s, Rounding::NearestEven, flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::DistanceRounding);

    const double dr = rounded_twice(op::sub(wide(first.r), wide(second.r), flags), flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::RadiusDifference);

    const Ordering containment = op::compare_binary64(square(wide(dr), flags), distance2, flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::Containment);
    if (containment != Ordering::Less) {
        return {dr > 0 ? CircleRelation::FirstEnclosesSecond : CircleRelation::SecondEnclosesFirst};
    }

    const double sr = rounded_twice(op::add(wide(first.r), wide(second.r), flags), flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::RadiusSum);

    const Ordering crossing = op::compare_binary64(square(wide(sr), flags), distance2, flags);
    return {crossing == Ordering::Greater ? CircleRelation::Crossing : CircleRelation::Apart};
}

bool is_ordinary_pair(const Circle& first, const Circle& second) {
    return is_ordinary(first.x) && is_ordinary(first.y) && is_ordinary(first.r) && is_ordinary(second.x) &&
           is_ordinary(second.y) && is_ordinary(second.r);
}

Classification classify_exact(const Circle& first, const Circle& second) {
    return is_ordinary_pair(first, second) ? classify_ordinary(first, second) : classify_general(first, second);
}

Classification classify_circles(const Circle& first, const Circle& second) {
    if (const FilterVerdict verdict = filter_relation(first, second); verdict.decided) return {verdict.relation};
    return classify_exact(first, second);
}

}  // namespace circles
