/*
 * Out-of-line extended division, forwarding to op::div with the caller's flags.
 */
#include "extended/operations.h"

namespace circles {

Extended ext_div(Extended a, Extended b, FpFlags& flags) { return op::div(a, b, flags); }

}  // namespace circles
