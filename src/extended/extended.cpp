// The extended operations out of line (extended.h), for callers that do
// not need an evaluation inlined whole: the definitions are operations.h's.
#include "extended/operations.h"

namespace circles {

Extended ext_from_binary64(double value) { return op::from_binary64(value); }

Extended ext_from_u64(std::uint64_t value) { return op::from_u64(value); }

Extended ext_add(Extended a, Extended b, FpFlags& flags) { return op::add(a, b, flags); }

Extended ext_sub(Extended a, Extended b, FpFlags& flags) { return op::sub(a, b, flags); }

Extended ext_mul(Extended a, Extended b, FpFlags& flags) { return op::mul(a, b, flags); }

Extended ext_div(Extended a, Extended b, FpFlags& flags) { return op::div(a, b, flags); }

double ext_to_binary64(Extended a, Rounding rounding, FpFlags& flags) { return op::to_binary64(a, rounding, flags); }

Ordering ext_compare_binary64(Extended a, double b, FpFlags& flags) { return op::compare_binary64(a, b, flags); }

// Out of line even for the inlined operations: NaN operands are rare, and
// this keeps their handling out of every evaluation.
Extended propagate_nan(Extended a, Extended b, FpFlags& flags) {
    if (is_signalling_nan(a) || is_signalling_nan(b)) invalid(flags);
    const Extended nan = ext_is_nan(a) ? a : b;
    return {nan.sign_exponent, nan.significand | kExtendedQuietBit};
}

}  // namespace circles
