#include "fusion/sensor/InternalSensorAvailability.h"

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "fusion/sensor/FlightStateIMUFactory.h"
#include "fusion/sensor/FlightStateIMUHost.h"
#include "panels/PanelEnvironment.h"
#include "util/timing.h"

namespace {

std::optional<InternalSensorSet> measured;

}  // namespace

InternalSensorSet probeInternalSensors(InternalSensorFusion::Environment environment,
                                       const FlightStateIMUFactory* factory, const std::string& calibrationFile) {
    std::array<IRotationEstimation*, IRotationEstimationFactory::TYPE_COUNT> estimators{};
    if (factory) estimators = factory->createEstimators();
    ThreadInfo* mainThread = environment.mainThread;
    // The probe holds up the first chooser: its log line says for how long.
    const std::function<void(const std::string&)> log = environment.log;
    const std::function<double()> secs = environment.secs ? environment.secs : std::function<double()>(getSecs);
    const double begun = secs();
    // Fixed settings: the probe only starts the source and asks it, so a
    // pilot's fusion settings play no part in the answer.
    auto probe = std::make_unique<InternalSensorFusion>(
        std::move(environment), mainThread, estimators.data(), calibrationFile, 2000, 1024, 0.3, 0.25, 120.0, 1.0,
        1.0, 1.0, true, 20.0, 0.1, 0, static_cast<IRotationEstimationFactory::Type>(0), 0.4, 0.1, 0.24, 36000.0,
        true, false, false, nullptr);
    std::string message;
    int displayTimeMs = 0;
    bool warning = false;
    probe->Update(message, displayTimeMs, warning);
    const double started = secs();
    InternalSensorSet found;
    probe->checkAvailable(found.gyro, found.acc, found.mag, found.gps);
    const double checked = secs();
    probe.reset();
    if (log) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "Device sensors: gyroscope %d, accelerometer %d, magnetometer %d, GPS %d (probe: start %.0f ms, "
                      "check %.0f ms, stop %.0f ms)\n",
                      found.gyro, found.acc, found.mag, found.gps, (started - begun) * 1000.0,
                      (checked - started) * 1000.0, (secs() - checked) * 1000.0);
        log(line);
    }
    return found;
}

void checkInternalSensorAvailability(FlightStateIMUHost& host, FlightStateIMUFactory* factory, bool& gyro, bool& acc,
                                     bool& mag, bool& gps) {
    if (!measured)
        measured = probeInternalSensors(host.internalSensorFusionEnvironment(), factory,
                                        host.panelEnvironment().getPath("data/calibration.ini"));
    gyro = measured->gyro;
    acc = measured->acc;
    mag = measured->mag;
    gps = measured->gps;
}

void setInternalSensorAvailabilityForTesting(const InternalSensorSet* sensors) {
    if (sensors)
        measured = *sensors;
    else
        measured.reset();
}
