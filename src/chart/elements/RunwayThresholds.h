// Where a runway's thresholds lie, how high, which way it points and how its
// ends are labelled: the stored values where the data has them, an estimate
// from direction and length where it has not. Every consumer (diagram, map
// and 3D renderers, approach procedures, the airport's texts) asks these, so
// all of them agree. End 0 is chosen by end0 = true.
//
// Estimates: a runway without any stored threshold is centred on the
// airport's reference position along its direction (600 m long when its
// length is unknown, at least 10 m); with one threshold stored, the other end
// lies the length away along the direction. Estimated parallel runways
// ("L"/"R" designators) are set apart sideways by four times their width,
// at most 300 ft (120 ft when the width is negative).
#pragma once

#include <string>

#include <irrlicht/vector3d.h>

#include "util/ChartPosition.h"

class AirportElement;
class Runway;

// True when computed from two stored thresholds; else the stored direction
// (end 1: plus 180), in [0, 360) for end 1.
bool selectRunwayDirection(const Runway* runway, bool end0, double& direction);
// True when the end has its own elevation; else the airport's (maybe -6000).
bool selectThreshholdElevation(const AirportElement* airport, const Runway* runway, bool end0, int& elevation);
// True when the end has stored coordinates; else the estimate.
bool selectThreshholdPosition(const AirportElement* airport, const Runway* runway, bool end0,
                              ChartPosition& position);
// Shifts both local threshold vectors (metres, x east, z north) sideways when
// neither end is stored and name0 ends in "L" or "R"; coinciding thresholds
// give no direction and so no shift.
void correctThreshholdPosition(const Runway* runway, irr::core::vector3d<double>& threshold0,
                               irr::core::vector3d<double>& threshold1);
// Both thresholds, estimated parallel ones set apart.
void selectAndCorrectThresholdPositions(const AirportElement* airport, const Runway* runway,
                                        ChartPosition& position0, ChartPosition& position1);
// Two-character designator of a direction: 90 -> "09", 0, 4 and 355 -> "36".
std::string dir2Label(float direction);
// Designator text of an integer direction, without the 36 rule (0 -> "00").
std::string RunwayDir(int direction);
// The designator of an end: its stored name, else dir2Label of the direction
// (end 1: plus 180).
std::string runwayDesignator(const Runway& runway, bool end0);
// Marks the runway as of low accuracy (1) when its stored thresholds are
// further from its length than half the length or 1000 m.
void checkPosLengthAccuracy(Runway& runway);
