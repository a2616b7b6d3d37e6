// The sensor manager's host in the running program: the context's panel
// manager, aircraft manager, logbook, input device and unit converter, the
// Linux power-supply files and the system's shutdown command.
#pragma once

#include "core/ContextDialogLoopHost.h"
#include "sensors/links/LinkEnvironment.h"
#include "sensors/links/PositionSimulationSensor.h"
#include "sensors/manager/ISensorManagerHost.h"

class Context;

class ContextSensorManagerHost : public ContextDialogLoopHost<ISensorManagerHost> {
public:
    // How long the power-loss question waits for the pilot before it answers "No" itself.
    static constexpr unsigned kTurnOffQuestionMillis = 120000;

    explicit ContextSensorManagerHost(Context* context) : ContextDialogLoopHost(context) {}

    std::string getPath(const std::string& relative) override;
    double getSecs() override;
    void removeMessage(void* owner) override;
    void log(const std::string& text) override;
    bool getOwnAircraft(int& icaoAddress, std::string& callsign) override;
    const units::UnitConverter* getUnitConverter() override;
    void updateLogbook() override;
    void OnSensorChanged() override;
    void processWindowEvents() override;
    std::string getBatteryRoot() override { return "/sys/class/power_supply/"; }
    bool shouldOfferAutoTurnOff() override;
    void offerTurnOff(const std::function<void()>& turnOff) override;
    void runShutdownCommand() override;
    bool editSettings(IniFile* file, const std::string& section, const std::wstring& descriptor) override;
    bool editSettingsForm(IniFile* file, const std::string& section, const std::wstring& descriptor,
                          const SettingsFormLoop& loop) override;
    bool openSettingsForm(IniFile* file, const std::string& section, const std::wstring& descriptor,
                          const std::function<void()>& onOk, const std::function<void()>& onCancel) override;
    IniFile configurationToEdit() override;
    bool saveConfiguration(const IniFile& config, const std::string& change) override;

    // The set-up window and the chooser run on the context's device with the
    // dialog loop services of ContextDialogLoopHost, the usage tracker and the AML welcome box.
    void drawModalFrame() override;
    void drawPanelsDialogFrame() override;
    void addGUIElementTracker(const std::string& name, irr::gui::IGUIElement* element) override;
    irr::gui::IGUIElement* openWelcomeBox() override;
    void showPlaybackGUI() override;

    // The presets' dialogs and device probes (ContextPresetServices.cpp).
    irr::video::ITexture* getTexture(const std::string& relative) override;
    int chooseFromList(const std::wstring& title, const std::vector<std::wstring>& items,
                       const std::vector<std::string>& styles) override;
    void showState(const std::wstring& text) override;
    void checkInternalSensorAvailability(ISensorFactory* fusionFactory, bool& gyro, bool& acc, bool& mag,
                                         bool& gps) override;
    bool probeVeltrin(double fallbackSpeedKnots) override;
    bool chooseBluetoothDevice(IniFile* extConfig) override;
};

// What the autopilot sentences are built from in the program: its sensors,
// its flight plan, the geoid and the terrain manager's elevation under the aircraft.
AutopilotSources autopilotSourcesOf(Context* context);

// The link sensors' and forwarders' view of the same context: the program
// clock, the message overlay, error boxes, the log, the bind address of the
// receivers and the Wi-Fi broadcast address.
LinkEnvironment linkEnvironmentOf(Context* context);

// The flight planning mode's position simulation over the context: the sensor
// manager's host, the chart store, a search box over it and the current
// aircraft's Vno.
PositionSimulationSensor::Environment positionSimulationEnvironmentOf(Context* context);
