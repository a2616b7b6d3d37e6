// The sensor of the Dozoze autopilot device: attitude, heading, airspeed,
// vertical speed, acceleration, outside pressure and satellite fixes from the
// device, and the flight plan's autopilot sentences to it, the route sentence
// followed by an "$ALT," sentence with the desired altitude and the deviation
// from it. The network work runs on the connection thread (DozOzeConnection);
// each Update takes the records the thread handed over by swapping pointers.
// While the sensor lives, the device's QNH is the altimeter setting.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sensors/GPSExtrapolation.h"
#include "sensors/links/ASensorWithAutopilot.h"
#include "sensors/links/DozOzeData.h"

class DozOzeSensorFactory;
class SensorManager;

// "$ALT,a,b\n" with both values rounded to whole numbers, halves away from zero.
std::string createALT(double a, double b);

class DozOzeSensor : public ASensorWithAutopilot {
public:
    static const char* const kDisconnectedMessage;
    static const char* const kConnectedMessage;
    // The route sentence that replaces every built one while "apEnabled" is off.
    static const std::string kVoidRoute;

    // The device's types in the order they are offered.
    static std::vector<ISensorData::Type> supportedTypes();

    // Starts the connection thread; the sensor manager's altimeter setting
    // follows the device from now on.
    explicit DozOzeSensor(DozOzeSensorFactory* factory);
    // Stops and joins the thread; the altimeter setting is the pilot's again.
    ~DozOzeSensor() override;
    DozOzeSensor(const DozOzeSensor&) = delete;
    DozOzeSensor& operator=(const DozOzeSensor&) = delete;

    std::string getName() override;
    bool Update() override;
    // Whether the record was replaced since the last call; the call clears it.
    bool lastTimeUpdated(ISensorData::Type type) override;
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes(); }
    // From the own fix; WRONG for every type while the device is not connected.
    WarningLevel getWarning(ISensorData::Type type) override;
    // The "A/P" button: the autopilot settings editor.
    bool OnCalibrate() override;
    std::string getSensorDetails() override { return connected ? "Connected" : "Disconnected"; }
    const wchar_t* getCalibLabelOverride() const override { return L"A/P"; }
    bool isUsableForAutomaticLogging() const override { return true; }

    void handleAutopilotPackages() override;
    void readAutopilotConfig() override;
    std::wstring getSettingsGUICode() override;

    bool isAutopilotEnabled() const { return apEnabled; }
    bool isConnected() const { return connected; }
    // What the sensor shares with its thread (lock its mutex to touch it).
    DozOzeConnectState& connectState() { return *state; }

private:
    SensorManager* sensorManager() const;

    DozOzeSensorFactory* dozOzeFactory;
    GPSExtrapolation extrapolation;
    std::unique_ptr<DozOzeData> own;
    bool connected = true;
    bool apEnabled = true;
    std::unique_ptr<DozOzeConnectState> state;
    std::thread thread;
};
