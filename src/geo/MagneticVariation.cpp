#include "geo/MagneticVariation.h"

#include "geo/WorldMagneticModel.h"
#include "util/timing.h"

#include <cmath>

Matrix3x3 createMagTransform(const ChartPosition& position, double height) {
    return createMagTransform(position, height, WorldMagneticModel::decimalYear(getEpochSecs()));
}

Matrix3x3 createMagTransform(const ChartPosition& position, double height, double decimalYear) {
    const WorldMagneticModel::Field f =
        WorldMagneticModel::calculate(position.latitude, position.longitude, height, decimalYear);
    const double declination = WorldMagneticModel::declination(f);
    const double horizontal = std::sqrt(f.north * f.north + f.east * f.east);
    const double inclination = std::atan2(f.down, horizontal);

    // Magnetic east is kept apart from the field direction so that the
    // declination stays readable where the field is nearly vertical.
    const irr::core::vector3d<double> east(std::cos(declination), 0.0, -std::sin(declination));
    const irr::core::vector3d<double> forward(std::sin(declination) * std::cos(inclination), -std::sin(inclination),
                                              std::cos(declination) * std::cos(inclination));
    const irr::core::vector3d<double> up = forward.crossProduct(east);
    Matrix3x3 m;
    m.setColumn(0, east);
    m.setColumn(1, up);
    m.setColumn(2, forward);
    return m;
}

double calcMagneticVariation(const Matrix3x3& transform) {
    const irr::core::vector3d<double> east = transform.getColumn(0);
    return std::atan2(-east.Z, east.X);
}
