/*
 * Out-of-line comparison of an extended value with a binary64 value.
 */
#include "extended/operations.h"

namespace circles {

Ordering ext_compare_binary64(Extended a, double b, FpFlags& flags) { return op::compare_binary64(a, b, flags); }

}  // namespace circles
