// A geographic position in degrees, longitude first.
#pragma once

// Plain value: no range is enforced on the longitude; every function that
// takes one says which range it accepts and which it returns.
struct ChartPosition {
    double longitude = 0.0;
    double latitude = 0.0;
};
