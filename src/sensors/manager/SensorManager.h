// The hub of all flight data: the registries of sensor, forwarder and record
// factories, the sensors and forwarders built from the main configuration,
// one default sensor per data type for every consumer, the per-frame polling
// and forwarding, and the values derived from several sensors (altitude,
// pressure, tracks, vertical speed, traffic warnings, battery). Main thread only.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sensors/manager/BatteryFillHistory.h"
#include "sensors/manager/ISensor.h"
#include "sensors/ISensorData.h"
#include "util/ChartPosition.h"
#include "util/IniFile.h"
#include "util/airData.h"

#include <irrTypes.h>
#include <IEventReceiver.h>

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
class AggregateGUIElement;
class CMBox;
class GUI;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; class IGUIComboBox; class IGUIElement; class IGUIListBox; class IGUIStaticText;
                class IGUIWindow; }
}

class SensorManager {
public:
    enum TrackBearingReference { TRUE_NORTH = 0, MAGNETIC_NORTH = 1 };
    enum PLAYBACK_STATE { PLAYING = 0, PAUSED = 1, STOPPED = 2 };

    // The application's manager: the core hands in its host (owned from then on) and the window.
    SensorManager(std::unique_ptr<ISensorManagerHost> host, irr::IrrlichtDevice* device);
    // Without the application (no window); the host is not owned and must outlive the manager.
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
    // The default sensor's record of the type as that record class; null when
    // there is no sensor, no record, or a record of another class.
    ISensorData* defaultRecord(ISensorData::Type type);
    template <class Record>
    Record* defaultRecordAs(ISensorData::Type type) {
        return dynamic_cast<Record*>(defaultRecord(type));
    }

    // ---- Per-frame update ----
    void Update();
    // Grows by one for every sensor whose Update brought new records, and for
    // every change of the battery's state; the frame loop draws when it moved.
    unsigned long getRecordArrivals() const { return recordArrivals; }
    // Worst warning of the default position, attitude, heading and altitude sensors.
    int getDefaultSensorsWarningLevel() const { return defaultSensorsWarningLevel; }
    double getFilteredVerticalSpeed() const { return filteredVerticalSpeed; }

    // ---- Derived values ----
    // The outside pressure record, else the inside one, when at least 100 hPa.
    Pressure_Data* getMostSuitablePressureData();
    // Metres; none when there is nothing to go on.
    std::optional<double> getIndicatedAltitude();
    double getSeaLevelPressure();
    std::wstring getAltimeterSetting();
    // In the airspeed's unit; none without pressure, airspeed and temperature
    // records holding usable values.
    std::optional<double> getTrueAirspeed();
    bool isMagneticVariationAvailable();
    // Degrees; none without a heading record.
    std::optional<double> getMagneticTrack();
    // The track in the chosen reference, degrees; none without a heading record.
    std::optional<double> getDesiredTrack();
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
    // The most sensors (sections "S1" ...) and forwarders a set-up runs; a
    // cockpit has a handful, and each holds a socket, a port or a thread.
    static constexpr int kMaxSensors = 32;
    static constexpr int kMaxForwarders = 32;
    // Builds the null sensor, the configured sensors, the default sensors and
    // the forwarders; with askUser the configuration chooser runs first.
    // Expects an unloaded manager.
    void loadSensorSettingsFromIni(IniFile* config, bool askUser);
    // The preset chooser: a full-screen modal screen of presets; a tapped preset
    // writes its set-up into the object, which is then saved to "data/config.ini".
    void chooseSensorConfigOverride(IniFile* config);
    // The detailed sensor set-up window over the configuration object (edited in
    // place, not saved), modal until the pilot leaves it. True after Ok (the object
    // holds the new set-up); false after Cancel, the back key or a screen change
    // (the object is as it was).
    bool selectSensorSettings(IniFile* config);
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

    // Screen size changed: rebuilds the set-up window, then tells the factories and sensors.
    void OnScreenChanged();

    // ---- Sensor set-up window ----
    // Builds the hidden set-up window for the current screen size (nothing
    // without a device). The constructor and OnScreenChanged run it.
    void initScreenRelated();
    // Easy mode (one source for everything, naming the used factory when
    // there is one) or advanced mode (sensors, data types and their sources).
    void setSetupGUIVisibility(bool easy, ISensorFactory* usedFactory);
    // Calibrates every sensor that can; true when any did.
    bool OnCalibrationButtonPressed();
    // The menu's log playback controls (a replay sensor's calibration shows them).
    void showPlaybackGUI();
    // The set-up window and its elements by layout id; null before it is built.
    irr::gui::IGUIWindow* getSetupWindow() const { return setupWindow; }
    irr::gui::IGUIElement* getSetupElement(const std::string& id) const;
    // The screen size the windows were built for.
    int getScreenWidth() const { return screenWidth; }
    int getScreenHeight() const { return screenHeight; }

    // ---- Preset chooser ----
    // One run of the chooser's screen, while it is shown.
    struct ChooserScreen {
        int margin = 0, cellWidth = 0, columns = 1, buttonHeight = 0;
        float cellShare = 1.0f, rowShare = 1.0f;
        irr::gui::IGUIWindow* window = nullptr;
        irr::gui::IGUIButton* useLastButton = nullptr;
        irr::gui::IGUIButton* helpButton = nullptr;
        AggregateGUIElement* column = nullptr;
        std::vector<AggregateGUIElement*> cells;             // by preset number
        std::vector<irr::gui::IGUIButton*> detailsButtons;  // by preset number
        irr::gui::IGUIElement* welcomeBox = nullptr;        // null when none was opened
        CMBox* websiteBox = nullptr;                         // the open details box that offers the website
        int websitePreset = -1;
    };
    // Null while the chooser is not shown.
    const ChooserScreen* getChooserScreen() const { return chooser; }

    // Owner keys of the manager's overlay messages.
    void* powerMessageKey() { return &powerMessageOwner; }
    void* lowBatteryMessageKey() { return &lowBatteryMessageOwner; }
    void* trafficMessageKey() { return &trafficMessageOwner; }

private:
    void init();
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
    // The factory named by "FactoryIndex" of section "S"+number; null when it names none.
    ISensorFactory* configuredFactory(IniFile* config, int number);
    void removeSetupWindow();
    void fillSetupLists(IniFile* config);
    void selectDefaultSourceOfSelectedType(IniFile* config);
    // The set-up window's answer to one GUI event; false ends the dialog.
    bool onSetupEvent(const irr::SEvent& event, IniFile* config, bool& easy, int& used, bool& accepted);
    // Runs the form of the factory selected in "lsens" on the next sensor
    // section and names the factory there; null without a selection or when declined.
    ISensorFactory* setUpNewSensor(IniFile* config);
    // "lacsens" and "cdefsens": back to the null sensor alone, or one sensor more.
    void resetSensorRows();
    void addSensorRow(const std::string& factoryName);
    void buildChooser(IniFile* config);
    // The chooser's answer to one GUI event; false ends the run ("Use Last Settings").
    bool onChooserEvent(const irr::SEvent& event);
    // A wheel over the presets scrolls them, wherever the focus is.
    void scrollChooserByWheel(const irr::SEvent& event);
    // Applies the first tapped preset; false when none was tapped.
    bool applyTappedPreset(IniFile* config, bool& running);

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
    irr::IrrlichtDevice* device = nullptr;
    PLAYBACK_STATE playbackState = PLAYING;
    float playbackSpeed = 1.0f;
    bool playbackLoop = true;
    ChartPosition magneticVariationPosition;
    double magneticVariation = 0.0;
    bool magneticVariationKnown = false;
    ISensor::WarningLevel defaultSensorsWarningLevel = ISensor::GOOD;
    int batteryState = 0;
    unsigned long recordArrivals = 0;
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
    // Decay rates of the vertical speed filter (per second): half-lives of 2 s,
    // or 2.5 s for the noisier pressure-derived speed; and its shortest step (s).
    static constexpr double kVerticalSpeedRate = 0.34657359027997264;
    static constexpr double kPressureVerticalSpeedRate = 0.2772588722239781;
    static constexpr double kVerticalSpeedMinStep = 0.0001;
    double verticalSpeedFilterRate;
    double verticalSpeedFilterMinStep;
    uint32_t lastVerticalSpeedTimeStamp = 0;
    double fallbackSeaLevelPressure = kStandardPressure;
    bool forceAltimeterFallback = false;
    bool forceGNSSAltitude = false;
    std::list<ISensorDataReceiver*> sensorDataReceivers;
    int trafficWarningAltitude = 10000;
    bool enableTrafficWarnings = true;
    IniFile autopilotConfig;

    // The set-up window: built for the screen, hidden except while selectSensorSettings runs.
    irr::gui::IGUIWindow* setupWindow = nullptr;
    GUI* setupLayout = nullptr;
    std::map<std::string, irr::gui::IGUIElement*> setupElements;
    irr::gui::IGUIListBox* factoryList = nullptr;      // "lsens"
    irr::gui::IGUIListBox* sensorList = nullptr;       // "lacsens"
    irr::gui::IGUIListBox* dataTypeList = nullptr;     // "lsensdata"
    irr::gui::IGUIComboBox* defaultSourceBox = nullptr;  // "cdefsens"
    irr::gui::IGUIButton* cancelButton = nullptr;      // "bcancel"
    irr::s32 screenWidth = 0;
    irr::s32 screenHeight = 0;
    ChooserScreen* chooser = nullptr;

    std::unique_ptr<ISensorManagerHost> ownedHost;
    ISensorManagerHost* host = nullptr;
    char powerMessageOwner = 0;
    char lowBatteryMessageOwner = 0;
    char trafficMessageOwner = 0;
    char leftOutSensorsOwner = 0;
    char leftOutForwardersOwner = 0;
};
