#include "sensors/links/DozOzeSensor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "navigation/IProcedure.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/links/DozOzeConnection.h"
#include "sensors/links/DozOzeSensorFactory.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

namespace {

// Default send period of every sentence (seconds).
constexpr double kSendPeriod = 0.25;
constexpr int kDisconnectedColour = 3;
constexpr int kConnectedColour = 0;
constexpr int kDisconnectedMs = 60000;
constexpr int kConnectedMs = 10000;

double roundAltitude(double value) {
    // + 0.0 turns a rounded -0 into 0.
    return (value < 0.0 ? -std::floor(0.5 - value) : std::floor(value + 0.5)) + 0.0;
}

bool inTable(ISensorData::Type type) { return type >= 0 && type < ISensorData::TYPE_COUNT; }

} // namespace

const char* const DozOzeSensor::kDisconnectedMessage = "\nWarning: DozOze Sensors/Autopilot disconnected\n";
const char* const DozOzeSensor::kConnectedMessage = "\nDozOze Sensors/Autopilot connected\n";
const std::string DozOzeSensor::kVoidRoute = "$GPRMB,V,,,---,,,,,,,,,V*4b\n";

std::string createALT(double a, double b) {
    char text[720];
    std::snprintf(text, sizeof text, "$ALT,%.0f,%.0f\n", roundAltitude(a), roundAltitude(b));
    return text;
}

std::vector<ISensorData::Type> DozOzeSensor::supportedTypes() {
    return {ISensorData::ACCELERATION, ISensorData::ATTITUDE,     ISensorData::AIR_SPEED,
            ISensorData::ALTITUDE,     ISensorData::GPS,          ISensorData::GROUND_SPEED,
            ISensorData::HEADING,      ISensorData::POSITION,     ISensorData::TURN_RATE,
            ISensorData::VERTICAL_SPEED, ISensorData::PRESSURE_OUTSIDE};
}

DozOzeSensor::DozOzeSensor(DozOzeSensorFactory* factory)
    : ASensorWithAutopilot(factory, "\n", kSendPeriod,
                           AutopilotEnvironment{factory->environment().autopilot, factory->environment().secs,
                                                factory->environment().log}),
      dozOzeFactory(factory),
      own(createDozOzeData()),
      state(new DozOzeConnectState(factory->linkSettings())) {
    thread = std::thread(DozOzeConnectMain, state.get());
    if (SensorManager* sensors = sensorManager()) sensors->setForceAltimeterFallback(true);
}

DozOzeSensor::~DozOzeSensor() {
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->stop = true;
    }
    if (thread.joinable()) thread.join();
    state.reset();
    own.reset();
    if (SensorManager* sensors = sensorManager()) sensors->setForceAltimeterFallback(false);
}

SensorManager* DozOzeSensor::sensorManager() const { return environment.sources.sensors; }

std::string DozOzeSensor::getName() { return sensor_factory_names::kDozOze; }

bool DozOzeSensor::Update() {
    const bool wasConnected = connected;
    bool moved = false;
    bool extrapolated = false;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        connected = state->connected;
        DozOzeData& shared = *state->data;
        const bool newFix = shared.updated[ISensorData::GPS];
        for (int i = 0; i < ISensorData::TYPE_COUNT; ++i) {
            if (!shared.updated[i]) continue;
            std::swap(shared.records[i], own->records[i]);
            own->refused[i] = shared.refused[i];
            shared.updated[i] = false;
            own->updated[i] = true;
            moved = true;
        }
        if (SensorManager* sensors = sensorManager()) sensors->setFallbackSeaLevelPressure(state->qnh);
        auto& r = own->records;
        extrapolated = extrapolation.update(newFix, static_cast<GPS_Data*>(r[ISensorData::GPS].get()),
                                            static_cast<Position_Data*>(r[ISensorData::POSITION].get()),
                                            static_cast<GroundSpeed_Data*>(r[ISensorData::GROUND_SPEED].get()),
                                            static_cast<Altitude_Data*>(r[ISensorData::ALTITUDE].get()));
    }
    updateAutopilotPackages();
    const LinkEnvironment& env = dozOzeFactory->environment();
    if (env.message && wasConnected != connected) {
        const char* text = connected ? kConnectedMessage : kDisconnectedMessage;
        env.message(this, std::wstring(text, text + std::char_traits<char>::length(text)),
                    connected ? kConnectedColour : kDisconnectedColour, connected ? kConnectedMs : kDisconnectedMs);
    }
    return moved || extrapolated;
}

bool DozOzeSensor::lastTimeUpdated(ISensorData::Type type) {
    if (!inTable(type)) return false;
    const bool updated = own->updated[type];
    own->updated[type] = false;
    return updated;
}

ISensorData* DozOzeSensor::getData(ISensorData::Type type) {
    return inTable(type) ? own->records[type].get() : nullptr;
}

bool DozOzeSensor::isDataTypeSupported(ISensorData::Type type) { return getData(type) != nullptr; }

ISensor::WarningLevel DozOzeSensor::getWarning(ISensorData::Type type) {
    if (!connected || (inTable(type) && own->refused[type])) return WRONG;
    const auto& fix = static_cast<const GPS_Data&>(*own->records[ISensorData::GPS]);
    const bool good = fix.pdop < 5.0 && fix.fixQuality != 0 && fix.satellites > 3 && fix.status != 0 &&
                      fix.altitudeAvailable && fix.positionAvailable;
    return good && (fix.groundTrackAvailable || fix.groundSpeed > 5.0) ? GOOD : MAYBE_WRONG;
}

bool DozOzeSensor::OnCalibrate() {
    editAutopilotSettings([] {}, [] {});
    return true;
}

void DozOzeSensor::readAutopilotConfig() {
    ASensorWithAutopilot::readAutopilotConfig();
    SensorManager* sensors = sensorManager();
    if (!sensors) return;
    const std::string text = sensors->getAutopilotConfig()->get(dozOzeFactory->getName(), "apEnabled", "1");
    apEnabled = std::strtol(text.c_str(), nullptr, 10) != 0;
}

std::wstring DozOzeSensor::getSettingsGUICode() {
    return L"apEnabled,Enable Autopilot,1,BOOLEAN;" + ASensorWithAutopilot::getSettingsGUICode();
}

void DozOzeSensor::handleAutopilotPackages() {
    std::string& route = sentences[GPRMB];
    const IProcedure* procedure = dozOzeFactory->getCurrentProcedure();
    if (!route.empty()) {
        if (!apEnabled) {
            route = kVoidRoute;
        } else if (procedure && route.find("$ALT,") == std::string::npos) {
            // A route text that went unsent while the device was away comes
            // back with its altitude sentence: it gets no second one.
            route += createALT(procedure->desiredAltitude, procedure->altitudeDeviation);
        }
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    std::swap(sentences, *state->sentences);
}
