#include "extended/internal.h"

namespace circles {

// Out of line: NaN operands are rare, and this keeps their handling out of
// the inlined operations.
Extended propagate_nan(Extended a, Extended b, FpFlags& flags) {
    if (is_signalling_nan(a) || is_signalling_nan(b)) invalid(flags);
    const Extended nan = ext_is_nan(a) ? a : b;
    return {nan.sign_exponent, nan.significand | (1ull << 62)};
}

}  // namespace circles
