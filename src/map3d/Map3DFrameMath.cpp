#include "map3d/Map3DFrameMath.h"

#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/units.h"

#include <cmath>
#include <cstdlib>

namespace map3d {

double eyeHeight(double altitude, double elevation) {
    const double floor = elevation + kEyeClearance;
    // A reading far below the ground is wrong by more than terrain error: shown as it is.
    if (altitude < floor && floor - altitude < kLiftLimit) return floor;
    return altitude;
}

irr::core::vector3df chaseOffset(double azimuth, double elevation, double distance, double heading) {
    const double a = azimuth * kRadiansPerDegree, b = elevation * kRadiansPerDegree;
    const double x = -distance * std::sin(a) * std::cos(b), y = distance * std::sin(b),
                 z = -distance * std::cos(a) * std::cos(b);
    const double h = heading * 0.017453292, s = std::sin(h), c = std::cos(h);
    // Turned clockwise seen from above: at 90 degrees the southward offset points west.
    return irr::core::vector3df(float(x * c + z * s), float(y), float(-x * s + z * c));
}

VisibleArea visibleArea(const ChartPosition& position, double range) {
    VisibleArea a;
    double c = std::cos(position.latitude * kRadiansPerDegree);
    if (position.latitude < -89.9 || position.latitude > 89.9) c = kPolarCosine;
    a.latSpan = 2.0 * range / kMetresPerDegree;
    a.lonSpan = 2.0 * range / c / kMetresPerDegree;
    a.west = Angle180(position.longitude - a.lonSpan / 2.0);
    a.east = Angle180(position.longitude + a.lonSpan / 2.0);
    a.north = position.latitude + a.latSpan / 2.0;
    a.south = position.latitude - a.latSpan / 2.0;
    return a;
}

Tint tintOf(int position, int heading, int altitude, int attitude) {
    const int levels[] = {position, heading, altitude, attitude};
    Tint t = Tint::Normal;
    for (int level : levels) {
        if (level >= 2) return Tint::Red;
        if (level == 1) t = Tint::Amber;
    }
    return t;
}

irr::video::SColor modelColor(Tint tint, bool shaderPath) {
    static const irr::u32 shader[] = {0xffffffff, 0xffffff00, 0xfffe0000};
    static const irr::u32 fixed[] = {0xff808080, 0xff808000, 0xff800000};
    return irr::video::SColor((shaderPath ? shader : fixed)[int(tint)]);
}

bool takesTint(irr::video::SColor diffuse, bool shaderPath) {
    const irr::u32 rgb = diffuse.color & 0x00ffffff;
    if (shaderPath) return rgb == 0xffffff || rgb == 0xffff00 || rgb == 0xfe0000;
    return rgb == 0xffffff || rgb == 0x808080 || rgb == 0x808000 || rgb == 0x800000;
}

bool terrainWarningColours(std::optional<double> groundSpeed) { return !groundSpeed || *groundSpeed > 15.0; }

bool trafficInRange(double distance) { return distance <= kTrafficRange; }

int relativeAltitude(double targetAltitude, double ownAltitude, double unitsPerMetre) {
    return int(std::lround((targetAltitude - ownAltitude) * unitsPerMetre * 0.1)) * 10;
}

std::wstring relativeAltitudeText(int relative) {
    return (relative >= 0 ? L"+" : L"") + std::to_wstring(relative);
}

double trafficPitch(int climbRate, int groundSpeed) {
    constexpr int unknown = -100000;
    if (climbRate == unknown || groundSpeed == unknown) return -0.0;
    return -std::atan2(climbRate * kMetresPerFoot / 60.0, groundSpeed * 0.514444444);
}

float ladderLength(int screenHeight, int panelWidth, double tapeWidthRatio) {
    const double byScreen = 8.0 * 0.04 * screenHeight;
    const double byPanel = 0.9 * (panelWidth - 4.0 * tapeWidthRatio * panelWidth);
    return float(byScreen < byPanel ? byScreen : byPanel);
}

std::optional<float> deviationOffset(double amplitude90, double amplitude150, double span, double half) {
    if (amplitude90 + amplitude150 < 1e-5) return std::nullopt;
    const double k = amplitude90 * 0.8064516129032259;
    const double d = k / (amplitude150 + k);
    const double deviation = d - (1.0 - d);
    const double offset = deviation * span / 2.0;
    return float(offset < half ? offset : half);
}

float zoomFieldOfView(double step) { return float((70.0 - 10.0 * step) / kDegreesPerRadian); }

bool buttonsIdle(unsigned int now, unsigned int lastInteraction) {
    return TimeDiff(now, lastInteraction) > kButtonsIdleMs;
}

irr::core::matrix4 onFarPlane(const irr::core::matrix4& projection) {
    // Column-major: element 4 * column + row; row 2 makes clip z, row 3 clip w.
    irr::core::matrix4 m = projection;
    for (int column = 0; column < 4; ++column) m[4 * column + 2] = m[4 * column + 3];
    return m;
}

} // namespace map3d
