// Present-weather phenomena of a METAR or TAF group ("+TSRA", "VCFG"), each a
// code into the word table of its group.
#pragma once

#include <cstdint>

namespace Phenomena {

enum Group : int32_t { INTENSITY_PROXIMITY = 0, DESCRIPTOR = 1, PRECIPITATION = 2, OBSCURATION = 3, OTHER = 4 };

extern const char* const IntensityProximity[5];
extern const char* const Descriptor[9];
extern const char* const Precipitation[9];
extern const char* const Obscuration[8];
extern const char* const Other[5];

struct Data {
    int32_t code = 0;
    Group group = INTENSITY_PROXIMITY;

    // The phenomenon's English word; empty for a group outside the tables.
    const char* getTranslation() const;
};

// The phenomenon of a two-letter code ("RA", "FG"); false for any other text.
bool lookupPair(char first, char second, Data& out);

} // namespace Phenomena
