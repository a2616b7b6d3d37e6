// The sensor manager's host in the running program: the context's panel
// manager, aircraft manager, logbook, input device and unit converter, the
// Linux power-supply files and the system's shutdown command.
#pragma once

#include "sensors/links/GDL90Sensor.h"
#include "sensors/manager/ISensorManagerHost.h"

class Context;

class ContextSensorManagerHost : public ISensorManagerHost {
public:
    // How long the power-loss question waits for the pilot before it answers "No" itself.
    static constexpr unsigned kTurnOffQuestionMillis = 120000;

    explicit ContextSensorManagerHost(Context* context) : context(context) {}

    std::string getPath(const std::string& relative) override;
    double getSecs() override;
    void setMessage(void* owner, const std::wstring& text, int colourClass, int durationMs) override;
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

private:
    Context* context;
};

// The GDL90 sensors' view of the same context: the program clock, the message
// overlay, error boxes and the log.
GDL90Sensor::Environment gdl90EnvironmentOf(Context* context);
