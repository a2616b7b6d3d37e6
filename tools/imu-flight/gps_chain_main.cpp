// quarven-gps-chain: flies scripted flights for a given time (an hour by
// default: the circuit and the turns flight in turn) and reports how the GPS
// chain did against the truth: refusals of clean fixes and of the thrown-off
// ones, refits of the magnetometer fit and its error against the injected
// hard iron, the lag of the smoothed position in turns, and the error of the
// extrapolation between 1 Hz fixes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imu-flight/GpsChainRun.h"
#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"

namespace {
// The circuit and the turns flight in turn until `seconds` are flown.
ImuFlight mixedFlight(double seconds) {
    ImuFlight mixed = imuFlightByName("demo");
    mixed.segments.clear();
    double flown = 0.0;
    for (int i = 0; flown < seconds; ++i) {
        for (const ImuSegment& s : imuFlightByName(i % 2 ? "turns" : "demo").segments) {
            ImuSegment leg = s;
            leg.gpsOutage = false; // outages belong to their own test
            mixed.segments.push_back(leg);
            flown += s.duration;
        }
    }
    return mixed;
}

SampleFile fly(const ImuFlight& f, double fixHz, unsigned seed, double fixNoiseSecs) {
    ImuErrors errors;
    errors.seed = seed;
    errors.fixNoiseSecs = fixNoiseSecs;
    ImuRates rates;
    rates.fixHz = fixHz;
    ImuSimulator sim(ImuTrajectory(f.segments, f.startTrackDeg, f.startAltitudeM), errors, rates, f.latitude,
                     f.longitude);
    return sim.fly();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

// The chain's figures for one noise model of the fixes.
void reportChain(const ImuFlight& flight, double fixNoiseSecs) {
    auto start = std::chrono::steady_clock::now();
    const SampleFile file = fly(flight, 2.0, 1, fixNoiseSecs);
    const double hours = file.duration() / 3600.0;
    std::printf("\nfix error %s: flown %.1f min at 100 Hz, fixes at 2 Hz (%.1f s)\n",
                fixNoiseSecs > 0.0 ? "wandering (2 m, 30 s)" : "drawn afresh per fix (2 m)", file.duration() / 60.0,
                secondsSince(start));
    start = std::chrono::steady_clock::now();
    const GpsChainResult chain = runGpsChain(file);
    int jumps = 0, jumpsRefused = 0, falseRefusals = 0;
    for (const GpsVerdict& v : chain.verdicts) {
        jumps += v.jump;
        jumpsRefused += v.jump && v.refused;
        falseRefusals += !v.jump && v.refused;
    }
    std::printf("chain run in %.1f s\n", secondsSince(start));
    std::printf("fixes %zu, thrown off %d, refused of those %d, clean fixes refused %d (%.1f per hour)\n",
                chain.verdicts.size(), jumps, jumpsRefused, falseRefusals, falseRefusals / hours);
    long settled = 0; // refits after the first five minutes, when the grid has filled
    for (const auto& tc : chain.centres) settled += tc.first > 300.0;
    std::printf("refits %ld (%.0f per hour); after the first 5 minutes %ld (%.0f per hour)\n", chain.refits,
                chain.refits / hours, settled, settled / (hours - 300.0 / 3600.0));
    const irr::core::vector3d<double> injected = ImuErrors().hardIron;
    if (!chain.centres.empty()) {
        const auto& c = chain.centres.back().second;
        const double error = (c - injected).getLength();
        std::printf("fit centre (%.2f, %.2f, %.2f) uT, injected (%.1f, %.1f, %.1f): error %.2f uT (%.1f %% of the "
                    "48 uT field)\n",
                    c.X, c.Y, c.Z, injected.X, injected.Y, injected.Z, error, 100.0 * error / 48.0);
        std::vector<double> errors;
        for (const auto& tc : chain.centres)
            if (tc.first > 300.0) errors.push_back((tc.second - injected).getLength());
        const Spread e = spreadOf(errors);
        std::printf("fit error after the first 5 minutes over %zu refits: mean %.2f, 95 %% %.2f, max %.2f uT\n",
                    errors.size(), e.mean, e.p95, e.max);
    }
    const Spread lag = spreadOf(chain.turnLagM);
    std::printf("smoothed position against the truth in turns (%zu fixes): mean %.1f m, 95 %% %.1f m, max %.1f m\n",
                chain.turnLagM.size(), lag.mean, lag.p95, lag.max);

}

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 60.0;
    if (!(minutes > 0.0 && minutes <= 600.0)) {
        std::fprintf(stderr, "usage: quarven-gps-chain [MINUTES]   (0 < MINUTES <= 600, 60 by default)\n");
        return 2;
    }
    const ImuFlight flight = mixedFlight(minutes * 60.0);
    reportChain(flight, 30.0);
    reportChain(flight, 0.0);
    auto start = std::chrono::steady_clock::now();
    const SampleFile oneHz = fly(flight, 1.0, 2, 30.0);
    const ExtrapolationErrors ex = runExtrapolation(oneHz);
    const Spread h = spreadOf(ex.horizontalM), v = spreadOf(ex.verticalM);
    std::printf("extrapolation between 1 Hz fixes (%zu predictions, %.1f s): horizontal mean %.1f m, 95 %% %.1f m, "
                "max %.1f m; vertical mean %.1f m, 95 %% %.1f m, max %.1f m\n",
                ex.horizontalM.size(), secondsSince(start), h.mean, h.p95, h.max, v.mean, v.p95, v.max);
    return 0;
}
