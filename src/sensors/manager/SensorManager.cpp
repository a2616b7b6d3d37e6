#include "sensors/manager/SensorManager.h"

#include "sensors/RecordBounds.h"
#include "sensors/manager/IConfigOverride.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sensors/ISensorDataFactory.h"
#include "sensors/ISensorDataReceiver.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/ISensorForwarder.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/Pressure_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "util/airData.h"

namespace {

constexpr double kNoPressureAltitude = std::numeric_limits<double>::lowest();

} // namespace

SensorManager::SensorManager(std::unique_ptr<ISensorManagerHost> host,
                             irr::IrrlichtDevice* device)
    : device(device), ownedHost(std::move(host)) {
    this->host = ownedHost.get();
    init();
    initScreenRelated();
}

SensorManager::SensorManager(ISensorManagerHost* host) : host(host) { init(); }

void SensorManager::init() {
    verticalSpeedFilterRate = kVerticalSpeedRate;
    verticalSpeedFilterMinStep = kVerticalSpeedMinStep;
    lastPressureAltitude = kNoPressureAltitude;
    autopilotConfig = IniFile(host->getPath("data/autopilotConfig.ini"));
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) sensorDataFactories[static_cast<ISensorData::Type>(t)] = nullptr;
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) defaultSensors[static_cast<ISensorData::Type>(t)] = nullptr;
    // The battery files are first read about a second after start.
    lastBatteryCheckTime = host->getSecs();
}

SensorManager::~SensorManager() {
    removeSetupWindow();
    unload();
    for (ISensorFactory* f : sensorFactories) delete f;
    for (ISensorForwarderFactory* f : forwarderFactories) delete f;
    for (IConfigOverride* preset : configOverrides) delete preset;
    configOverrides.clear();
    for (auto& entry : sensorDataFactories) delete entry.second;
    sensorFactories.clear();
    forwarderFactories.clear();
    sensorDataFactories.clear();
}

void SensorManager::unload() {
    for (auto& entry : forwarders) delete entry.first;
    forwarders.clear();
    // A sensor's destructor may still ask the manager about the others.
    for (size_t i = 0; i < sensors.size(); ++i) {
        delete sensors[i];
        sensors[i] = nullptr;
    }
    sensors.clear();
    defaultSensors.clear();
    // The replay that moved with the playback controls is gone with the sensors.
    primarySeekableSensor = nullptr;
    primarySeekableSensorCount = -1;
}

// ---- Registries ----

void SensorManager::addSensorFactory(ISensorFactory* factory) { sensorFactories.push_back(factory); }

void SensorManager::addSensorForwarderFactory(ISensorForwarderFactory* factory) {
    forwarderFactories.push_back(factory);
}

void SensorManager::addSensorConfigOverride(IConfigOverride* preset) { configOverrides.push_back(preset); }

void SensorManager::addSensorConfigOverrideSection(const std::wstring& title) {
    configOverrideSections.emplace_back(title, static_cast<unsigned int>(configOverrides.size()));
}

unsigned int SensorManager::getConfigOverrideSectionSize(unsigned int section) const {
    if (section >= configOverrideSections.size()) return 0;
    const unsigned int end = section + 1 < configOverrideSections.size()
                                 ? configOverrideSections[section + 1].second
                                 : static_cast<unsigned int>(configOverrides.size());
    return end - configOverrideSections[section].second;
}

void SensorManager::addSensorDataFactory(ISensorData::Type type, ISensorDataFactory* factory) {
    sensorDataFactories[type] = factory;
}

ISensorDataFactory* SensorManager::getSensorDataFactory(ISensorData::Type type) { return sensorDataFactories[type]; }

ISensorData* SensorManager::createSensorData(ISensorData::Type type) {
    ISensorDataFactory* factory = getSensorDataFactory(type);
    return factory ? factory->Create() : nullptr;
}

std::vector<ISensor*> SensorManager::getSensorInterfaces(ISensorData::Type type) {
    std::vector<ISensor*> result;
    for (ISensor* s : sensors)
        if (s->isDataTypeSupported(type)) result.push_back(s);
    return result;
}

void SensorManager::setAllForwarderPause(bool pause) {
    for (auto& entry : forwarders) entry.first->setPause(pause);
}

void SensorManager::registerSensorDataReceiver(ISensorDataReceiver* receiver) {
    sensorDataReceivers.push_back(receiver);
}

void SensorManager::unregisterSensorDataReceiver(ISensorDataReceiver* receiver) {
    const auto it = std::find(sensorDataReceivers.begin(), sensorDataReceivers.end(), receiver);
    if (it != sensorDataReceivers.end()) sensorDataReceivers.erase(it);
}

ISensor* SensorManager::getDefaultSensor(ISensorData::Type type) { return defaultSensors[type]; }

ISensorData* SensorManager::defaultRecord(ISensorData::Type type) {
    const auto it = defaultSensors.find(type);
    return it == defaultSensors.end() || !it->second ? nullptr : it->second->getData(type);
}

// ---- Per-frame update ----

void SensorManager::Update() {
    const double now = host->getSecs();
    const int oldBatteryState = batteryState;
    const double oldBatteryFill = batteryFill;
    updateBattery(now);
    updatePowerMessages(oldBatteryState, oldBatteryFill);
    const bool fillChanged = batteryFill != oldBatteryFill && !(std::isnan(batteryFill) && std::isnan(oldBatteryFill));
    if (batteryState != oldBatteryState || fillChanged) ++recordArrivals;

    // The count is taken anew each time: a sensor's Update may change the list.
    for (size_t i = 0; i < sensors.size(); ++i) {
        ISensor* sensor = sensors[i];
        if (!sensor->Update()) continue;
        ++recordArrivals;
        if (i != 0)
            for (auto& entry : forwarders) entry.first->forward(sensor);
    }

    updateWarningLevel();
    updateVerticalSpeed(now);
    updateTrafficWarnings();
    // A receiver may unregister itself while being told.
    const std::list<ISensorDataReceiver*> receivers = sensorDataReceivers;
    for (ISensorDataReceiver* r : receivers) r->OnSensorUpdate(this);
    host->updateLogbook();
    handleMagneticVariation();
}

void SensorManager::updateWarningLevel() {
    ISensor::WarningLevel worst = ISensor::GOOD;
    for (ISensorData::Type type :
         {ISensorData::POSITION, ISensorData::ATTITUDE, ISensorData::HEADING, ISensorData::ALTITUDE}) {
        const auto it = defaultSensors.find(type);
        // No default sensor (only while the set-up is being rebuilt) counts as no data.
        const ISensor::WarningLevel level =
            it == defaultSensors.end() || !it->second ? ISensor::WRONG : it->second->getWarning(type);
        worst = std::max(worst, level);
    }
    defaultSensorsWarningLevel = worst;
}

void SensorManager::stepVerticalSpeedFilter(double sample, double now) {
    // One value no aircraft can have would hold the filtered speed for minutes.
    if (!record_bounds::verticalSpeedMps(sample)) return;
    if (!verticalSpeedFilterStarted) {
        filteredVerticalSpeed = sample;
        lastVerticalSpeedFilterTime = now;
        verticalSpeedFilterStarted = true;
        return;
    }
    const double dt = now - lastVerticalSpeedFilterTime;
    if (!(dt > verticalSpeedFilterMinStep)) return;
    const double w = std::exp(-verticalSpeedFilterRate * dt);
    filteredVerticalSpeed = w * filteredVerticalSpeed + (1.0 - w) * sample;
    lastVerticalSpeedFilterTime = now;
}

void SensorManager::updateVerticalSpeed(double now) {
    Pressure_Data* pressure = deriveVerticalSpeedFromPressure ? getMostSuitablePressureData() : nullptr;
    if (pressure && pressure->value >= 0.0) {
        if (pressure->timeStamp == lastPressureTimeStamp) return;
        const double altitude = calcAltitudeFromPressure(pressure->value, kStandardPressure);
        if (lastPressureAltitude != kNoPressureAltitude) {
            // Signed, so a stamp that went back (a replay jumped) gives no speed
            // but starts over from this record.
            const int32_t dtMs = static_cast<int32_t>(pressure->timeStamp - lastPressureTimeStamp);
            if (dtMs > 0) {
                stepVerticalSpeedFilter((altitude - lastPressureAltitude) / (dtMs / 1000.0), now);
                lastVerticalSpeedTimeStamp = pressure->timeStamp / 2 + lastPressureTimeStamp / 2;
            }
        }
        lastPressureAltitude = altitude;
        lastPressureTimeStamp = pressure->timeStamp;
        return;
    }
    VerticalSpeed_Data* vs = defaultRecordAs<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED);
    if (vs && vs->timeStamp != lastVerticalSpeedTimeStamp) {
        lastVerticalSpeedTimeStamp = vs->timeStamp;
        stepVerticalSpeedFilter(vs->value, now);
    }
}

