// How two circles lie, decided by one fixed sequence of extended operations
// with the squared centre distance and the sum and difference of the radii
// rounded to binary64 at fixed points.
#pragma once

#include <cstdint>

#include "circles/export.h"
#include "circles/fault.h"

namespace circles {

// Centre abscissa, centre ordinate and radius; nothing about their signs or
// values is assumed.
struct Circle {
    double x = 0;
    double y = 0;
    double r = 0;
};

enum class CircleRelation : int {
    FirstEnclosesSecond = 2,   // the second lies inside the first, touching allowed
    SecondEnclosesFirst = -2,  // the first lies inside the second, or both are equal
    Crossing = 1,              // the boundaries meet in two points
    Apart = 0,                 // no overlap; touching from outside is apart
};

// The group of operations that raised a fault, in the order a run meets
// them (trace.h's EvaluationStep names each operation on its own). Reading
// comes first in a run but last here, after the evaluation's own steps,
// whose values are older.
enum class FaultStep : std::uint8_t {
    None,
    CentreDifference,  // x1 - x2 or y1 - y2
    DistanceRounding,  // the squared distance rounded to binary64
    RadiusDifference,  // r1 - r2 and its rounding to binary64
    Containment,       // the squared radius difference against the distance
    RadiusSum,         // r1 + r2 and its rounding to binary64
    Reading,           // a number's conversion, in a run (classify_circles reads nothing)
};

// `relation` is meaningful only when `fault` is None.
struct Classification {
    CircleRelation relation = CircleRelation::Apart;
    Fault fault = Fault::None;
    FaultStep fault_step = FaultStep::None;
};

// Thread-safe and allocation-free, like every function of this library.
CIRCLES_API Classification classify_circles(const Circle& first, const Circle& second) noexcept;

}  // namespace circles
