/*
 * Sum and difference of extended values, out of line, forwarding to op::.
 */
#include "extended/operations.h"

namespace circles {

Extended ext_add(Extended a, Extended b, FpFlags& flags) { return op::add(a, b, flags); }

Extended ext_sub(Extended a, Extended b, FpFlags& flags) { return op::sub(a, b, flags); }

}  // namespace circles
