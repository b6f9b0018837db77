// How two circles lie, decided by one fixed sequence of extended operations
// with the squared centre distance and the sum and difference of the radii
// rounded to binary64 at fixed points.
#pragma once

#include <cstdint>

#include "classify/circle.h"
#include "fpenv/fpenv.h"

namespace circles {

// The operation that raised a fault, in the order the evaluation meets them.
enum class ClassifyStep : std::uint8_t {
    None,
    CentreDifference,  // x1 - x2 or y1 - y2
    DistanceRounding,  // the squared distance rounded to binary64
    RadiusDifference,  // r1 - r2 and its rounding to binary64
    Containment,       // the squared radius difference against the distance
    RadiusSum,         // r1 + r2 and its rounding to binary64
};

// `relation` is meaningful only when `fault` is None.
struct Classification {
    CircleRelation relation = CircleRelation::Apart;
    Fault fault = Fault::None;
    ClassifyStep fault_step = ClassifyStep::None;
};

Classification classify_circles(const Circle& first, const Circle& second);

}  // namespace circles
