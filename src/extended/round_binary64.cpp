/*
 * The out-of-line rounding of extended values to binary64, via op::to_binary64.
 */
#include "extended/operations.h"

namespace circles {

double ext_to_binary64(Extended a, Rounding rounding, FpFlags& flags) { return op::to_binary64(a, rounding, flags); }

}  // namespace circles
