// The hub of all flight data: the registries of sensor, forwarder and record
// factories, the sensors and forwarders built from the main configuration,
// one default sensor per data type for every consumer, the per-frame polling
// and forwarding, and the values derived from several sensors (altitude,
// pressure, tracks, vertical speed, traffic warnings, battery). Main thread only.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sensors/manager/BatteryFillHistory.h"
#include "sensors/manager/ISensor.h"
#include "sensors/ISensorData.h"
#include "util/ChartPosition.h"
#include "util/IniFile.h"

class Context;
class IConfigOverride;
class IRadioManager;
class ISeekableSensor;
class ISensorDataFactory;
class ISensorDataReceiver;
class ISensorFactory;
class ISensorForwarder;
class ISensorForwarderFactory;
class ISensorManagerHost;
class Pressure_Data;
namespace irr { class IrrlichtDevice; }

class SensorManager {
public:
    enum TrackBearingReference { TRUE_NORTH = 0, MAGNETIC_NORTH = 1 };
    enum PLAYBACK_STATE { PLAYING = 0, PAUSED = 1, STOPPED = 2 };

    // The application's manager: the core hands in its host (owned from then on) and the window.
    SensorManager(Context* context, std::unique_ptr<ISensorManagerHost> host, irr::IrrlichtDevice* device);
    // Without a context; the host is not owned and must outlive the manager.
    explicit SensorManager(ISensorManagerHost* host);
    // What the manager knows of the application; sensor factories open their set-up forms through it.
    ISensorManagerHost* getHost() const { return host; }
    ~SensorManager();
    SensorManager(const SensorManager&) = delete;
    SensorManager& operator=(const SensorManager&) = delete;

    // Deletes the forwarders and sensors and empties the default-sensor map.
    void unload();

    // ---- Registries (the manager owns what is added) ----
    void addSensorFactory(ISensorFactory* factory);
    std::vector<ISensorFactory*>& getSensorFactories() { return sensorFactories; }
    void addSensorForwarderFactory(ISensorForwarderFactory* factory);
    // Presets in the order the chooser offers them; a section heading starts
    // with the next preset added after it.
    void addSensorConfigOverride(IConfigOverride* preset);
    void addSensorConfigOverrideSection(const std::wstring& title);
    const std::vector<IConfigOverride*>& getSensorConfigOverrides() const { return configOverrides; }
    // (title, number of presets added before it)
    const std::vector<std::pair<std::wstring, unsigned int>>& getConfigOverrideSections() const {
        return configOverrideSections;
    }
    // Presets of the section; 0 for a section number outside the list.
    unsigned int getConfigOverrideSectionSize(unsigned int section) const;
    ISensorForwarderFactory* getForwarderFactory(int index) { return forwarderFactories[index]; }
    int getForwarderFactoryCount() const { return static_cast<int>(forwarderFactories.size()); }
    // Replaces (without deleting) an earlier factory of the type.
    void addSensorDataFactory(ISensorData::Type type, ISensorDataFactory* factory);
    ISensorDataFactory* getSensorDataFactory(ISensorData::Type type);
    // A new default record of the type, owned by the caller; null without a factory.
    ISensorData* createSensorData(ISensorData::Type type);

    ISensor* getSensorInterface(int index) { return sensors[index]; }
    int getSensorInterfaceCount() const { return static_cast<int>(sensors.size()); }
    // Every sensor supporting the type, in list order (the null sensor first).
    std::vector<ISensor*> getSensorInterfaces(ISensorData::Type type);
    ISensorForwarder* getSensorForwarder(int index) { return forwarders[index].first; }
    int getSensorForwarderCount() const { return static_cast<int>(forwarders.size()); }
    void setAllForwarderPause(bool pause);

    // Receivers are told after every Update, in registration order; not owned.
    void registerSensorDataReceiver(ISensorDataReceiver* receiver);
    void unregisterSensorDataReceiver(ISensorDataReceiver* receiver);
    void setActiveRadioManager(IRadioManager* manager) { activeRadioManager = manager; }
    IRadioManager* getActiveRadioManager() { return activeRadioManager; }
    irr::IrrlichtDevice* getIrrlichtDevice() { return device; }

    // The sensor chosen for the type; null only between unload and the next load.
    ISensor* getDefaultSensor(ISensorData::Type type);

    // ---- Per-frame update ----
    void Update();
    // Worst warning of the default position, attitude, heading and altitude sensors.
    int getDefaultSensorsWarningLevel() const { return defaultSensorsWarningLevel; }
    double getFilteredVerticalSpeed() const { return filteredVerticalSpeed; }

    // ---- Derived values ----
    // The outside pressure record, else the inside one, when at least 100 hPa.
    Pressure_Data* getMostSuitablePressureData();
    // Metres; -1 when there is nothing to go on.
    double getIndicatedAltitude();
    double getSeaLevelPressure();
    std::wstring getAltimeterSetting();
    // In the airspeed's unit; -1 when not available.
    double getTrueAirspeed();
    bool isMagneticVariationAvailable();
    double getMagneticTrack();
    double getDesiredTrack();
    // Converts an angle given in `reference` into the chosen reference.
    double convertToDesiredReference(double angle, TrackBearingReference reference);
    void getUTCTime(int& hour, int& minute, int& second);
    // Recomputes the magnetic variation after a move of more than 1 km.
    void handleMagneticVariation();

    void setFallbackSeaLevelPressure(double hPa) { fallbackSeaLevelPressure = hPa; }
    double getFallbackSeaLevelPressure() const { return fallbackSeaLevelPressure; }
    void setForceAltimeterFallback(bool force) { forceAltimeterFallback = force; }
    bool getForceAltimeterFallback() const { return forceAltimeterFallback; }
    void setForceGNSSAltitude(bool force) { forceGNSSAltitude = force; }
    bool getForceGNSSAltitude() const { return forceGNSSAltitude; }
    double getMagneticVariation() const { return magneticVariation; }
    TrackBearingReference getTrackBearingReference() const { return trackBearingReference; }

    // ---- Battery, playback and shutdown ----
    int getBatteryState() const { return batteryState; }
    double getBatteryFill() const { return batteryFill; }
    // Fill fraction per second, positive while charging; false before two fill samples.
    bool getBatteryChargeSpeed(double& speed);
    double getLastChargeSpeedMeasurementTime() const { return batteryFillSamples.getNewestTime(); }
    PLAYBACK_STATE getPlaybackState() const { return playbackState; }
    void setPlaybackState(PLAYBACK_STATE state) { playbackState = state; }
    float getPlaybackSpeed() const { return playbackSpeed; }
    void setPlaybackSpeed(float speed) { playbackSpeed = speed; }
    bool getPlaybackLoop() const { return playbackLoop; }
    void setPlaybackLoop(bool loop) { playbackLoop = loop; }
    // The replay sensor that is default for the most data types controls the play position.
    void registerSeekableSensor(ISeekableSensor* sensor);
    ISeekableSensor* getPrimarySeekableSensor() { return primarySeekableSensor; }
    // Tells every sensor, then switches the device off (only on a device with a battery).
    void tryShutdown();

    // ---- Sensor set-up in the main configuration ----
    // Builds the null sensor, the configured sensors, the default sensors and
    // the forwarders; with askUser the configuration chooser runs first.
    // Expects an unloaded manager.
    void loadSensorSettingsFromIni(IniFile* config, bool askUser);
    // The preset chooser; it comes with its own window.
    void chooseSensorConfigOverride(IniFile* config);
    // Makes sensor `sensorNumber` the default of every type its factory
    // supports ("D" keys of the object, not saved); 0 or less resets all to 0.
    void setAllPossibleDefaults(IniFile* config, int sensorNumber);
    // The one sensor number used by every type that has a real default; 0 when none or several.
    int findUsedSensorFactory(IniFile* config);
    // Takes the forwarder and stores it as a new "F" section of "data/config.ini"
    // when its factory can. A live configuration object, when given, gets the
    // same forwarder sections. False when the file could not be saved (the
    // forwarder then runs unstored).
    bool addSensorForwarder(int factoryIndex, ISensorForwarder* forwarder, IniFile* liveConfig = nullptr);
    void addSensorForwarder(ISensorForwarder* forwarder, int configIndex);
    // Stops and deletes the forwarder at the list position and removes its
    // section from "data/config.ini" (and from a live configuration object).
    // False for a position outside the list or when the file could not be saved.
    bool deleteSensorForwarder(int position, IniFile* liveConfig = nullptr);
    IniFile* getAutopilotConfig() { return &autopilotConfig; }
    bool writeAutopilotConfig();

    // Screen size changed: tells the factories and sensors.
    void OnScreenChanged();

    // Owner keys of the manager's overlay messages.
    void* powerMessageKey() { return &powerMessageOwner; }
    void* lowBatteryMessageKey() { return &lowBatteryMessageOwner; }
    void* trafficMessageKey() { return &trafficMessageOwner; }

private:
    void init();
    ISensorData* defaultRecord(ISensorData::Type type);
    template <class Record>
    Record* defaultRecordAs(ISensorData::Type type) {
        return dynamic_cast<Record*>(defaultRecord(type));
    }
    void updateBattery(double now);
    void readBatteryFiles();
    bool hasBatteryFiles();
    void updatePowerMessages(int oldState, double oldFill);
    void updateWarningLevel();
    void updateVerticalSpeed(double now);
    void stepVerticalSpeedFilter(double sample, double now);
    void updateTrafficWarnings();
    void readGeneralSettings(IniFile* config);
    void buildSensors(IniFile* config);
    void buildForwarders(IniFile* config);

    TrackBearingReference trackBearingReference = TRUE_NORTH;
    IRadioManager* activeRadioManager = nullptr;
    std::vector<ISensorFactory*> sensorFactories;
    std::vector<ISensor*> sensors;
    std::vector<ISensorForwarderFactory*> forwarderFactories;
    std::vector<IConfigOverride*> configOverrides;
    std::vector<std::pair<std::wstring, unsigned int>> configOverrideSections;
    std::map<ISensorData::Type, ISensor*> defaultSensors;
    double lastBatteryCheckTime = 0.0;
    std::vector<std::pair<ISensorForwarder*, int>> forwarders;
    std::map<ISensorData::Type, ISensorDataFactory*> sensorDataFactories;
    Context* context = nullptr;
    irr::IrrlichtDevice* device = nullptr;
    PLAYBACK_STATE playbackState = PLAYING;
    float playbackSpeed = 1.0f;
    bool playbackLoop = true;
    ChartPosition magneticVariationPosition;
    double magneticVariation = 0.0;
    bool magneticVariationKnown = false;
    ISensor::WarningLevel defaultSensorsWarningLevel = ISensor::GOOD;
    int batteryState = 0;
    double batteryFill = 0.0;
    unsigned batterySampleCount = 0;
    BatteryFillHistory batteryFillSamples;
    ISeekableSensor* primarySeekableSensor = nullptr;
    int primarySeekableSensorCount = -1;
    bool deriveVerticalSpeedFromPressure = false;
    double lastPressureAltitude;
    uint32_t lastPressureTimeStamp = 0;
    double filteredVerticalSpeed = 0.0;
    double lastVerticalSpeedFilterTime = 0.0;
    bool verticalSpeedFilterStarted = false;
    double verticalSpeedFilterRate;
    double verticalSpeedFilterMinStep;
    uint32_t lastVerticalSpeedTimeStamp = 0;
    double fallbackSeaLevelPressure = 1013.25;
    bool forceAltimeterFallback = false;
    bool forceGNSSAltitude = false;
    std::list<ISensorDataReceiver*> sensorDataReceivers;
    int trafficWarningAltitude = 10000;
    bool enableTrafficWarnings = true;
    IniFile autopilotConfig;

    std::unique_ptr<ISensorManagerHost> ownedHost;
    ISensorManagerHost* host = nullptr;
    char powerMessageOwner = 0;
    char lowBatteryMessageOwner = 0;
    char trafficMessageOwner = 0;
};
