// The two records the whole program is about.
#pragma once

namespace circles {

// Centre abscissa, centre ordinate and radius, as read; nothing about their
// signs or values is assumed.
struct Circle {
    double x = 0;
    double y = 0;
    double r = 0;
};

enum class CircleRelation : int {
    FirstEnclosesSecond = 2,  // the second lies inside the first, touching allowed
    SecondEnclosesFirst = -2, // the first lies inside the second, or both are equal
    Crossing = 1,             // the boundaries meet in two points
    Apart = 0,                // no overlap; touching from outside is apart
};

}  // namespace circles
