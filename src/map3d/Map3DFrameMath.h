// The pure arithmetic of one frame of the 3D view, apart from the driver so
// that tests reach every edge without a window: the eye height over the
// ground, the chase camera's offset, the visible chart area, the warning tint,
// the traffic cut-off and its relative altitude, the markings' sizes and the
// deviation bars, the zoom steps and the buttons' idle time.
#pragma once

#include "util/ChartPosition.h"

#include <SColor.h>
#include <matrix4.h>
#include <vector3d.h>

#include <optional>
#include <string>

namespace map3d {

// Metres the eye keeps over the ground, and how far below it an altitude may
// lie and still be lifted (farther below, the reading is taken as it is).
constexpr double kEyeClearance = 2.0;
constexpr double kLiftLimit = 20.0;
// The eye height for an altitude over terrain of the elevation (metres).
double eyeHeight(double altitude, double elevation);

// The chase camera's offset from the model: azimuth and elevation in degrees,
// distance in metres, turned with the heading so the camera stays behind.
irr::core::vector3df chaseOffset(double azimuth, double elevation, double distance, double heading);

// The chart area of a frame: a square of twice the range around the position.
struct VisibleArea {
    double west = 0.0, north = 0.0, east = 0.0, south = 0.0, lonSpan = 0.0, latSpan = 0.0;
};
constexpr double kMetresPerDegree = 111194.940345393;
// Near the poles the cosine is floored so the span stays finite.
constexpr double kPolarCosine = 0.0017453281610231236;
VisibleArea visibleArea(const ChartPosition& position, double range);

// The tint of the picture by the worst warning level of the own ship's readings.
enum class Tint { Normal = 0, Amber = 1, Red = 2 };
// Levels of position, heading, altitude and attitude (0 good, 1 doubtful, 2 wrong).
Tint tintOf(int position, int heading, int altitude, int attitude);
// The own ship's colour in the tint: on the shader path and on the fixed-function one.
irr::video::SColor modelColor(Tint tint, bool shaderPath);
// Whether a model material of that diffuse colour takes the tint (compared by red, green and blue).
bool takesTint(irr::video::SColor diffuse, bool shaderPath);

// The terrain shows its warning colours unless the ground speed (knots) is known and 15 or less.
bool terrainWarningColours(std::optional<double> groundSpeed);

// Traffic farther than 25 NM (metres) is not drawn.
constexpr double kTrafficRange = 46300.0;
bool trafficInRange(double distance);
// The relative altitude (metres) in tens of display units, and its label ("+30", "-120").
int relativeAltitude(double targetAltitude, double ownAltitude, double unitsPerMetre);
std::wstring relativeAltitudeText(int relative);
// The traffic model's pitch (radians) from climb rate (ft/min) and ground speed (knots); 0 when either is unknown.
double trafficPitch(int climbRate, int groundSpeed);

// The pitch ladder's length (pixels): the smaller of 8 % of four times the
// screen height and 90 % of the panel width between the side tapes.
float ladderLength(int screenHeight, int panelWidth, double tapeWidthRatio);
// A deviation bar's offset from the panel centre (pixels) from the 90 Hz and
// 150 Hz amplitudes, for a span of m pixels and half the panel extent; none
// without a signal.
std::optional<float> deviationOffset(double amplitude90, double amplitude150, double span, double half);

// The field of view (radians) of a zoom step: 70 degrees less 10 per step.
float zoomFieldOfView(double step);
constexpr float kCockpitFieldOfView = 1.22173f; // 70 degrees

// The projection with every point's depth on the far plane (clip z equal to
// clip w) and its place on the screen unchanged: the wide terrain drawn with
// it after the near terrain, depth tested but unwritten, fills only what the
// near terrain left empty and is never cut off by the far plane.
irr::core::matrix4 onFarPlane(const irr::core::matrix4& projection);

// The panel buttons hide this long (ms) after the last interaction.
constexpr int kButtonsIdleMs = 3000;
bool buttonsIdle(unsigned int now, unsigned int lastInteraction);

} // namespace map3d
