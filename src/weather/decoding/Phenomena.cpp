#include "weather/decoding/Phenomena.h"

#include <cstddef>

namespace Phenomena {

const char* const IntensityProximity[5] = {"light", "moderate", "heavy", "in vicinity", "recent"};
const char* const Descriptor[9] = {"shallow", "partial", "patches", "low drifting", "blowing",
                                   "shower", "thunderstorm", "freezing", "wind shear"};
const char* const Precipitation[9] = {"drizzle", "rain", "snow", "snow grains", "ice crystals",
                                      "ice pellets", "hail", "small hail", "unknown precipitation"};
const char* const Obscuration[8] = {"mist", "fog", "smoke", "volcanic ash",
                                    "widespread dust", "sand", "haze", "spray"};
const char* const Other[5] = {"dust/sand whirls", "squalls", "funnel cloud tornado waterspout", "sandstorm",
                              "duststorm"};

namespace {

struct PairCode {
    char letters[3];
    Group group;
    int32_t code;
};

// The two-letter codes as reports write them; "+" and "-" are read by the parser itself.
constexpr PairCode kPairs[] = {
    {"VC", INTENSITY_PROXIMITY, 3}, {"RE", INTENSITY_PROXIMITY, 4},
    {"MI", DESCRIPTOR, 0}, {"PR", DESCRIPTOR, 1}, {"BC", DESCRIPTOR, 2}, {"DR", DESCRIPTOR, 3},
    {"BL", DESCRIPTOR, 4}, {"SH", DESCRIPTOR, 5}, {"TS", DESCRIPTOR, 6}, {"FZ", DESCRIPTOR, 7},
    {"WS", DESCRIPTOR, 8},
    {"DZ", PRECIPITATION, 0}, {"RA", PRECIPITATION, 1}, {"SN", PRECIPITATION, 2}, {"SG", PRECIPITATION, 3},
    {"IC", PRECIPITATION, 4}, {"PL", PRECIPITATION, 5}, {"GR", PRECIPITATION, 6}, {"GS", PRECIPITATION, 7},
    {"UP", PRECIPITATION, 8},
    {"BR", OBSCURATION, 0}, {"FG", OBSCURATION, 1}, {"FU", OBSCURATION, 2}, {"VA", OBSCURATION, 3},
    {"DU", OBSCURATION, 4}, {"SA", OBSCURATION, 5}, {"HZ", OBSCURATION, 6}, {"PY", OBSCURATION, 7},
    {"PO", OTHER, 0}, {"SQ", OTHER, 1}, {"FC", OTHER, 2}, {"SS", OTHER, 3}, {"DS", OTHER, 4},
};

} // namespace

namespace {

template <size_t N>
const char* wordOf(const char* const (&table)[N], int32_t code) {
    // The parser only makes codes inside the tables; a record filled elsewhere
    // must still not read outside them.
    return code >= 0 && static_cast<size_t>(code) < N ? table[code] : "";
}

} // namespace

const char* Data::getTranslation() const {
    switch (group) {
    case INTENSITY_PROXIMITY: return wordOf(IntensityProximity, code);
    case DESCRIPTOR: return wordOf(Descriptor, code);
    case PRECIPITATION: return wordOf(Precipitation, code);
    case OBSCURATION: return wordOf(Obscuration, code);
    case OTHER: return wordOf(Other, code);
    }
    return "";
}

bool lookupPair(char first, char second, Data& out) {
    for (const PairCode& pair : kPairs) {
        if (pair.letters[0] == first && pair.letters[1] == second) {
            out.group = pair.group;
            out.code = pair.code;
            return true;
        }
    }
    return false;
}

} // namespace Phenomena
