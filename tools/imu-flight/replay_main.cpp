// quarven-imu-replay: runs the on-device fusion service over a sample file
// (or a scripted flight, flown first) on the stepped fusion clock, faster than
// real time, and prints how far its attitude, heading and position were from
// the file's truth: in steady level flight, in steady turns, after each turn,
// and through the gaps between fixes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "imu-flight/FusionThreadRun.h"
#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"
#include "util/angles.h"

namespace {

int usage() {
    std::cerr << "usage: quarven-imu-replay FLIGHT|FILE [--mode CLASS] [--estimator TYPE] [--install P,Y,R]\n"
                 "  FLIGHT  a scripted flight, flown with the simulator's errors:";
    for (const std::string& name : imuFlightNames()) std::cerr << ' ' << name;
    std::cerr << "\n  FILE    a sample file with \"ref\" lines (the truth)\n"
                 "  --mode CLASS      0 automatic (default), 1 gyro with one estimator, 2 one estimator alone,\n"
                 "                    3 fixed velocity with 50 passes, 4 delta rotations, 5 particle delta rotations\n"
                 "  --estimator TYPE  the estimator of classes 1 and 2, 0 to 10 (default 0)\n"
                 "  --install P,Y,R   pitch, yaw and roll of a FILE's device in the aircraft, degrees (default 0,0,0)\n";
    return 2;
}

bool readInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

void printStat(const char* what, const AttitudeStat& s) {
    std::printf("%-22s %7ld | roll %6.2f %6.2f %6.2f | pitch %6.2f %6.2f %6.2f | heading %6.2f %6.2f %6.2f\n", what,
                s.roll.count, s.roll.rms(), s.roll.worst, s.roll.mean(), s.pitch.rms(), s.pitch.worst, s.pitch.mean(),
                s.heading.rms(), s.heading.worst, s.heading.mean());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string what = argv[1];
    FusionRunSetup setup;
    double pitch = 0, yaw = 0, roll = 0;
    for (int i = 2; i < argc; i += 2) {  // every option takes a value
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int n = 0;
        if (arg == "--mode" && value && readInt(value, 0, 5, n)) {
            setup.service.modeClass = n;
        } else if (arg == "--estimator" && value && readInt(value, 0, IRotationEstimationFactory::TYPE_COUNT - 1, n)) {
            setup.service.estimatorType = static_cast<IRotationEstimationFactory::Type>(n);
        } else if (arg == "--install" && value && std::sscanf(value, "%lf,%lf,%lf", &pitch, &yaw, &roll) == 3) {
        } else {
            return usage();
        }
    }

    SampleFile file;
    setup.installation = createYawMatrix(yaw * kRadiansPerDegree) * createPitchMatrix(pitch * kRadiansPerDegree) *
                         createRollMatrix(roll * kRadiansPerDegree);
    bool scripted = false;
    for (const std::string& name : imuFlightNames()) scripted = scripted || name == what;
    if (scripted) {
        const ImuFlight flight = imuFlightByName(what);
        ImuSimulator simulator(ImuTrajectory(flight.segments, flight.startTrackDeg, flight.startAltitudeM),
                               ImuErrors(), ImuRates(), flight.latitude, flight.longitude);
        file = simulator.fly();
        setup.installation = simulator.installation();
    } else {
        file = SampleFile::readFile(what, [](const std::string& line) { std::cerr << line << '\n'; });
        if (file.samples.empty()) {
            std::cerr << what << ": no samples\n";
            return 1;
        }
    }
    if (file.references.empty()) {
        std::cerr << what << ": no \"ref\" lines, so there is no truth to compare with\n";
        return 1;
    }

    const FusionRunResult r = runFusionThread(file, setup);
    std::printf("%s: %.1f s flown, mode class %d", what.c_str(), r.duration, setup.service.modeClass);
    if (setup.service.modeClass == 1 || setup.service.modeClass == 2)
        std::printf(" with estimator %d", setup.service.estimatorType);
    std::printf(", %ld iterations of %.0f ms\n", r.iterations, setup.stepSecs * 1000.0);
    std::printf("errors in degrees, published less true, from %.0f s on: rms, worst and mean\n", setup.judgeFrom);
    std::printf("%-22s %7s\n", "", "samples");
    printStat("all", r.all);
    printStat("steady level flight", r.level);
    printStat("steady turns", r.turns);
    printStat("turns of 25 to 35 deg", r.turns30);
    std::printf("bank on the wrong side in %ld of %ld turn samples\n", r.wrongSide, r.turnSamples);
    std::printf("back within 2 degrees after each turn (s):");
    for (double s : r.recoverySecs) s < 0 ? std::printf(" never") : std::printf(" %.1f", s);
    std::printf("\nposition: worst %.1f m with fixes", r.positionWorstM);
    if (!r.gapEndM.empty()) {
        std::printf(", worst %.1f m in the gaps between fixes, at the gaps' ends:", r.gapWorstM);
        for (double m : r.gapEndM) std::printf(" %.1f", m);
        std::printf(" m");
    }
    std::printf("\n");
    return 0;
}
