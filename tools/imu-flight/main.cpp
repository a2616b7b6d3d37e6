// quarven-imu-flight: flies one of the scripted flights and writes its raw
// samples with the truth beside them (fusion/SampleFile.h), for the cockpit's
// internal-sensors replay (QUARVEN_INTERNAL_SENSORS) and the fusion tests.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"

namespace {
int usage() {
    std::cerr << "usage: quarven-imu-flight FLIGHT [--out FILE] [--nmea FILE] [--seed N] [--rate HZ] [--fix-rate HZ]"
                 " [--perfect]\nflights:";
    for (const std::string& name : imuFlightNames()) std::cerr << ' ' << name;
    std::cerr << '\n';
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string flightName = argv[1];
    std::string out, nmea;
    ImuErrors errors;
    ImuRates rates;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--nmea" && hasValue) {
            nmea = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            errors.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--rate" && hasValue) {
            rates.imuHz = std::atof(argv[++i]);
        } else if (arg == "--fix-rate" && hasValue) {
            rates.fixHz = std::atof(argv[++i]);
        } else if (arg == "--perfect") {
            const unsigned seed = errors.seed;
            errors = ImuErrors::none();
            errors.seed = seed;
        } else {
            return usage();
        }
    }
    if (!(rates.imuHz >= 10.0 && rates.imuHz <= 1000.0) || !(rates.fixHz >= 1.0 && rates.fixHz <= 5.0)) {
        std::cerr << "the sample rate must lie in 10 to 1000 Hz, the fix rate in 1 to 5 Hz\n";
        return 2;
    }
    ImuFlight flight;
    try {
        flight = imuFlightByName(flightName);
    } catch (const std::invalid_argument& e) {
        std::cerr << e.what() << '\n';
        return usage();
    }
    if (rates.magHz > rates.imuHz) rates.magHz = rates.imuHz;
    ImuSimulator simulator(ImuTrajectory(flight.segments, flight.startTrackDeg, flight.startAltitudeM), errors, rates,
                           flight.latitude, flight.longitude);
    const SampleFile file = simulator.fly();
    std::ofstream outFile;
    if (!out.empty()) {
        outFile.open(out);
        if (!outFile) {
            std::cerr << out << ": cannot be written\n";
            return 1;
        }
    }
    std::ostream& stream = out.empty() ? std::cout : outFile;
    stream << "# quarven-imu-flight " << flightName << " seed " << errors.seed << " at " << rates.imuHz << " Hz\n";
    file.write(stream);
    if (!nmea.empty()) {
        std::ofstream n(nmea, std::ios::binary);
        n << ImuSimulator::nmeaOf(file, false);
        if (!n) {
            std::cerr << nmea << ": cannot be written\n";
            return 1;
        }
    }
    return stream ? 0 : 1;
}
