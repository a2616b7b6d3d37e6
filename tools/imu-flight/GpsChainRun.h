// The fusion thread's GPS and magnetometer steps over a flown or recorded
// sample file, on the stepped fusion clock, with the truth beside them: the
// low-pass, the GPS filter with its acceleration subfilter and the
// magnetometer fit, pass by pass as the thread runs them (one pass per
// inertial sample); and the extrapolation of the fixes between fixes as a
// link sensor runs it. The figures come back for the tests and the report.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <irrlicht/vector3d.h>

#include "fusion/SampleFile.h"

struct GpsVerdict {
    double t = 0.0;       // s, when the fix arrived
    bool jump = false;    // a fix the simulator threw off (few satellites, high HDOP)
    bool refused = false; // the filter refused it in some pass
};

struct GpsChainResult {
    std::vector<GpsVerdict> verdicts; // one per fix, in order
    long refits = 0;
    // The fit's centre after every refit that found a set (µT, device axes).
    std::vector<std::pair<double, irr::core::vector3d<double>>> centres;
    // Smoothed (accepted) position against the truth at each new fix in a
    // turn (bank above 10 degrees), metres.
    std::vector<double> turnLagM;
    double duration = 0.0; // s of the file
};

struct GpsChainSetup {
    double maxAcc = 1.0;        // g, the filter's tolerance
    uint32_t seed = 1;          // of the fit's generator
    bool fitMagnetometer = true;
    bool filterGps = true;
};

GpsChainResult runGpsChain(const SampleFile& file, const GpsChainSetup& setup = GpsChainSetup());

struct ExtrapolationErrors {
    std::vector<double> horizontalM; // at each truth time between two fixes
    std::vector<double> verticalM;
};

// Fixes into a GPSExtrapolation as they arrive; at every truth time between
// fixes the prediction against the truth.
ExtrapolationErrors runExtrapolation(const SampleFile& file);

// The mean, the 95th percentile and the largest of the values (0 for none).
struct Spread {
    double mean = 0.0, p95 = 0.0, max = 0.0;
};
Spread spreadOf(std::vector<double> values);
