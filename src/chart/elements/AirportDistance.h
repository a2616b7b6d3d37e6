// How far a place is from an airport as a pilot means it: from the nearest
// part of the airport that is known, its reference point or any of its
// runways (the strip between the two thresholds). An aircraft that rolls out
// at the end of a long runway can stand nearer to a heliport beside the runway
// than to the airport's reference point; measured to the runway, it stands at
// the airport it landed on.
#pragma once

#include "util/ChartPosition.h"

class AirportElement;

// Metres.
double distanceToAirport(const AirportElement& airport, const ChartPosition& place);
