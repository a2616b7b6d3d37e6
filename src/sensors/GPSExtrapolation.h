// Carries one receiver's fixes forward between fixes: position, altitude and
// ground speed predicted from a smoothed velocity and an acceleration that
// is assumed to fade (to 0.85 of itself per second). The sensor that owns
// it calls update(true, ...) with every decoded fix and update(false, ...)
// on the other polls, and uses the records when that answers true.
// Extrapolation starts after three consecutive good fixes and stops at the
// first poor one. Predicted longitudes lie in [-180, 180), as the fixes'.
// Used by its owner's thread only.
#pragma once

#include <functional>

#include <irrlicht/vector3d.h>

#include "util/ChartPosition.h"
#include "util/FIFOBuffer.h"
#include "util/MilliClock.h"

class GPS_Data;
class Position_Data;
class GroundSpeed_Data;
class Altitude_Data;

class GPSExtrapolation {
public:
    using SecondsClock = std::function<double()>;

    // The program clock unless a test hands in its own (seconds, and the
    // 32-bit milliseconds of the records' time stamps).
    explicit GPSExtrapolation(SecondsClock secs = nullptr, MilliClock millis = nullptr);

    // With newFix the fix is read and false answered; without, the records
    // (gps always, the others when not null) get the prediction and true is
    // answered, or nothing is written and false answered.
    bool update(bool newFix, GPS_Data* gps, Position_Data* position, GroundSpeed_Data* groundSpeed,
                Altitude_Data* altitude);

    // Consecutive good fixes, 0 to 3; 3 extrapolates.
    int getFixQualityCount() const { return fixQualityCount; }

    // The fade time of the acceleration, -1 / ln 0.85 seconds.
    static constexpr double kFadeSecs = 6.153129380622034;

private:
    using Vec = irr::core::vector3d<double>;
    void store(const GPS_Data& fix);
    static bool isGood(const GPS_Data& fix);

    SecondsClock secs;
    MilliClock millis;
    double lastFixSecs;
    int fixQualityCount = 0;
    FIFOBuffer<ChartPosition> positions{3, ChartPosition{}};
    FIFOBuffer<double> altitudes{3, 0.0};
    FIFOBuffer<double> tracks{3, 0.0};
    FIFOBuffer<double> speeds{3, 0.0};
    FIFOBuffer<double> fixTimes;
    FIFOBuffer<Vec> velocities{2, Vec()};
    FIFOBuffer<double> velocityTimes;
    Vec acceleration;
    Vec smoothedVelocity;
    double smoothedTime = 0.0;
    bool smoothingStarted = false;
    bool primed = false; // a fix filled the history
    // ln 10 per second: the old smoothed value's weight falls tenfold a second.
    double smoothingRate = 2.3025850929940455;
    double minSmoothingStep = 0.001;
};
