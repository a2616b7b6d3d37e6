// NEXRAD global-block products, for the diagnostic print only: blocks of 4 arc
// minutes of latitude in rings of 450 from the equator, 48 arc minutes wide;
// from block 405000 on (60 degrees and above) only even numbers, twice as wide.
#pragma once

#include "weather/decoding/UATFISBHeader.h"

// The block's north-west corner and size in degrees; scale factor 0 to 3.
void block_location(int blockNumber, int southern, int scaleFactor, double* northLatitude, double* westLongitude,
                    double* height, double* width);
// Prints the header's NEXRAD blocks to standard output; a payload too short
// for its block header prints nothing, and nothing past the payload is read.
void decode_nexrad(UATFISBHeader* header);
