// The building blocks of every procedure's path: great-circle legs that
// follow the earth's curvature, turns at a rate, a direct leg that begins
// with a turn from the present track, the arc-straight-arc entry onto a fix
// on a course, the interception of a line at an angle, and four list
// utilities. Free functions without state; positions in degrees, altitudes in
// metres, courses in degrees true, turn rates in degrees per second, ground
// speeds in knots. Every function that makes points writes its `flag` into
// them unless said otherwise.
//
// Turn radii are v / omega. The three turning functions convert knots and
// degrees each with its own constants, and short offsets are laid out in the
// local flat frame around a reference (some steps in single precision): the
// paths match those of saved plans and of other devices to the metre.
#pragma once

#include "navigation/CourseElement.h"

#include <list>

// Spreads `change` metres along the list by distance flown (the first point
// keeps its altitude, the last gains all of it). Nothing for changes up to
// `threshold`, an empty list, or a list shorter than 1 m.
void applyAltitudeChange(std::list<CourseElement>& list, double change, double threshold);
// Removes neighbouring pairs whose courses disagree with each other or with
// their leg by more than `tolerance` degrees; a pair removed at the head
// restarts the scan.
void courseListCleansing(std::list<CourseElement>& list, double tolerance);
// The points in opposite order, each course turned by 180.
std::list<CourseElement> reverseCourseList(const std::list<CourseElement>& list);
// Metres to `to` plus `weight` times the arc of a 3 degrees-per-second turn at
// `speed` (m/s) through the angle between `course` and the bearing to it.
double calcDistanceMetric(ChartPosition from, ChartPosition to, double course, double speed, double weight);
// Great-circle midpoints between all neighbours, `depth` passes (at least
// one). An empty list stays empty.
std::list<CourseElement> subdivideCourseList(std::list<CourseElement> list, int depth);

// The subdivision level of a great-circle leg between two positions, and of
// a leg `metres` long: about one point per 5 to 11 NM on long legs, 0 (one
// midpoint) below about 21 NM.
int calcAutomaticLevel(ChartPosition from, ChartPosition to);
int calcAutomaticLevelForLength(double metres);

// The great circle from `from` to `to` in 2^(max(level, 0) + 1) even
// segments, altitudes linear from a0 to a1, each course the direction of
// flight there.
std::list<CourseElement> calcLine(ChartPosition from, ChartPosition to, double a0, double a1, int level, bool flag);
// The same with the automatic level.
std::list<CourseElement> calcLine(ChartPosition from, ChartPosition to, double a0, double a1, bool flag);
// The end point `lengthNM` along the bearing is laid out in the flat frame of
// `from` (single precision), then joined by the great circle: on long legs the
// end lies off the great circle of that bearing.
std::list<CourseElement> calcLine(ChartPosition from, double bearing, double lengthNM, double a0, double a1, int level,
                                  bool flag);

// A constant-radius turn from course c0 to c1 at `start`, one point per
// `step` degrees plus the exact end; the short way round, except that a
// reversal within one degree turns left when `reversalPreference` is true.
// Rates up to 1 degree per second count as 1. At least two points.
std::list<CourseElement> calcTurn(ChartPosition start, double c0, double c1, double rate, double gs, float a0,
                                  float a1, bool flag, double step, bool reversalPreference);

// Five seconds straight ahead on `track`, a turn toward `to` at `rate`, then
// the great circle to it; a plain great circle when `to` lies within two turn
// radii. Rates below 1 degree per second and speeds below 1 kt are raised to
// those floors, and the turn ends after one full circle, so the path always
// ends at `to`. The turn's courses are not folded into 0..360.
std::list<CourseElement> calcDirectWithStartingTurn(const ChartPosition& from, double track, const ChartPosition& to,
                                                    double step, double gs, double rate, double a0, double a1,
                                                    bool flag);

// The shortest arc-straight-arc path from `start` on course c0 to `end` on
// course c1 (all points flagged); from more than 50 NM away it first flies a
// direct leg to a point 25 NM before the end ("D-> to faf" on standard
// output). The same floors as the direct leg; start and end at one place
// give two points at the start altitude.
std::list<CourseElement> calcPerfectEntry(ChartPosition start, double a0, double c0, ChartPosition end, double a1,
                                          double c1, double gs, double rate);

// From `start` on course c0 a lead turn onto the interception heading, the
// interception leg and the join turn onto the line through `linePoint`
// (flown on lineCourse, or its reciprocal when `reciprocal`); from more than
// 35 NM away a turn and a leg toward the line point first. With an angle of 0
// or 180 the lines never meet: a direct leg to the line point, then along the
// line. `stopAtLinePoint` is not used (every caller passes false).
std::list<CourseElement> calculateInterception(ChartPosition start, double c0, double a0, ChartPosition linePoint,
                                               double lineCourse, double a1, double rate, double gs, bool reciprocal,
                                               double angle, double step, bool stopAtLinePoint, bool flag);
