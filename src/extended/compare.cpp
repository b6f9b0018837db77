#include "extended/internal.h"

namespace circles {

namespace {

// Canonical encodings order by exponent field, then significand.
constexpr bool magnitude_less(Extended a, Extended b) {
    return ext_exponent_field(a) < ext_exponent_field(b) ||
           (ext_exponent_field(a) == ext_exponent_field(b) && a.significand < b.significand);
}

}  // namespace

Ordering ext_compare_binary64(Extended a, double b, FpFlags& flags) {
    const Extended other = ext_from_binary64(b);
    if (ext_is_nan(a) || ext_is_nan(other)) {
        raise_flag(flags, kFlagInvalid);
        return Ordering::Unordered;
    }
    if (ext_is_zero(a) && ext_is_zero(other)) return Ordering::Equal;
    if (a == other) return Ordering::Equal;
    if (ext_sign(a) != ext_sign(other)) return ext_sign(a) ? Ordering::Less : Ordering::Greater;
    const bool below = magnitude_less(a, other) != ext_sign(a);
    return below ? Ordering::Less : Ordering::Greater;
}

}  // namespace circles
