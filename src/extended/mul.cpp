/*
 * The out-of-line extended multiplication, the inline op::mul definition.
 */
#include "extended/operations.h"

namespace circles {

Extended ext_mul(Extended a, Extended b, FpFlags& flags) { return op::mul(a, b, flags); }

}  // namespace circles
