/*
 * Out-of-line exact conversions to extended from binary64 and unsigned 64-bit integers.
 */
#include "extended/operations.h"

namespace circles {

Extended ext_from_binary64(double value) { return op::from_binary64(value); }

Extended ext_from_u64(std::uint64_t value) { return op::from_u64(value); }

}  // namespace circles
