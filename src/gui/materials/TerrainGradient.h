// The height band over which the terrain colour ramp is spread.
#pragma once

// Widens the band [minH, maxH] (metres, avgH the average height) so that the
// ramp always spans at least 1000 m: flat terrain gets min .. min + 1000 with
// the average 1 m above the floor; a narrower band is stretched to 1000 m
// about the middle of the floor and the average. Heights that are not numbers,
// or a band of no width, still give a finite band of 1000 m.
void correctHeightLimitsForTerrainGradient(float& minH, float& avgH, float& maxH);
