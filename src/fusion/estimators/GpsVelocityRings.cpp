#include "fusion/estimators/GpsVelocityRings.h"

#include <cmath>

#include "util/angles.h"

irr::core::vector3d<double> GpsVelocityPair::velocity(double speed, double trackDeg, double vertical) {
    const double r = trackDeg / kDegreesPerRadian;
    return irr::core::vector3d<double>(speed * std::sin(r), vertical, speed * std::cos(r));
}

GpsVelocityPair GpsVelocityRings::pair() const {
    return {speed.newest().value,    speed.older().value,    track.newest().value, track.older().value,
            vertical.newest().value, vertical.older().value, speed.newest().time,  speed.older().time};
}
