// One point of a procedure's path; course lists hold them in flying order.
#pragma once

#include "util/ChartPosition.h"

struct CourseElement {
    ChartPosition position;
    double altitude = 0.0;  // metres
    double course = 0.0;    // degrees true, the direction of flight at the point
    bool flag = false;      // a point of an auxiliary path part (entry, go-around), drawn in a second style
};
