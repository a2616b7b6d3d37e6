// The client of the Veltrin sensor box's own sensor fusion. It finds the box
// by its announcement, keeps a command connection to it (keep-alive,
// listener registration), takes the box's data frames by UDP and turns them
// into records, warning levels, the installation calibration, a details text
// and messages for the pilot; it sends the pilot's calibration commands, the
// fallback cruising speed, the autopilot line settings, sentences to pass on
// and a shutdown request. Airspeed, outside temperature and outside pressure
// follow from the box's engine record.
//
// Everything runs on the main thread but the command connection's thread,
// which only queues the register frame after each connection.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "fusion/BoxCommandChannel.h"
#include "fusion/BoxDataReceiver.h"
#include "fusion/BoxLinkEnvironment.h"
#include "fusion/ISensorFusion.h"

class Engine_Data;

class SensorFusionClient : public ISensorFusion {
public:
    // The box's ports and address as the product knows them.
    static constexpr const char* DEFAULT_ADDRESS = "192.168.3.1";
    static constexpr int DEFAULT_COMMAND_PORT = 8639;
    static constexpr int DEFAULT_DATA_PORT = 5327;
    static constexpr int DEFAULT_DISCOVERY_PORT = 27815;
    static constexpr double DEFAULT_DISCOVERY_SECONDS = 2.0;
    // The link counts as lost after this long without a frame.
    static constexpr double SILENCE_SECONDS = 2.0;
    static constexpr double CALIBRATION_SECONDS = 15.0;
    static constexpr uint32_t COUNTDOWN_STEP_MS = 500;
    // How long a shutdown request may take to leave.
    static constexpr float SHUTDOWN_WAIT = 5.0f;

    // Frames to the box (first payload byte).
    enum CommandKind : unsigned char {
        CALIBRATION_COMMAND = 0,
        FALLBACK_SPEED = 1,
        AUTOPILOT_SETTINGS = 5,
        PASS_ON = 6,
        SHUTDOWN = 7,
    };
    // Frames from the box.
    enum DataKind : unsigned char { STATUS = 0, RECORD = 1, DETAILS = 2, MESSAGE = 3 };

    // Listens up to discoverySeconds on the discovery port for the box's
    // announcement (no discovery for a port above 65535), then connects to
    // the announcing address, else to the given one. The data socket is bound
    // by the first Update.
    SensorFusionClient(BoxLinkEnvironment env, const std::string& address, int commandPort, int dataPort,
                       int discoveryPort, double discoverySeconds);
    // Unregisters (waiting up to a second for the frame to leave) and stops the connection.
    ~SensorFusionClient() override;
    SensorFusionClient(const SensorFusionClient&) = delete;
    SensorFusionClient& operator=(const SensorFusionClient&) = delete;

    void setFallbackSpeed(double knots) override;
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes; }
    ISensor::WarningLevel getWarning(ISensorData::Type type) override;
    std::string getSensorDetails() override { return details; }
    int getCalibrationVersion() override { return calibrationVersion; }
    irr::core::vector3d<double> getInstallationCalibration() override { return installation; }
    // Sends the event; a gyro rate calibration that went out then shows its
    // countdown for 15 s before this returns.
    void OnCalibrationEvent(CALIBRATION_EVENT event, double* values, unsigned int count) override;
    // True when a record arrived in this call; the outputs carry the call's last message.
    bool Update(std::string& message, int& displayTimeMs, bool& warning) override;
    bool manualGyroCalibrationDone() override { return gyroCalibrationDone; }
    // 0: the autopilot line settings (AutopilotBoxSettings); 1: sentences to
    // pass on (a text); 2: a shutdown request, waiting up to 5 s for it to
    // leave. 0 when sent or dropped, -1 for another operation or argument.
    int doGenericOp(unsigned int operation, const GenericOpArgument& argument) override;

    // The box address in use (the announcing one when the box was found).
    const std::string& getIPAddress() const { return data.getBoxAddress(); }
    double getFallbackSpeed() const { return fallbackSpeed; }
    // Airspeed, outside temperature and outside pressure from the engine record.
    void processEngineData(Engine_Data* engine);
    // The record of the type, made (and listed as supported) when absent; null above type 22.
    ISensorData* get(ISensorData::Type type);
    bool dataReceived() const { return anyRecord; }
    bool isConnected() { return commands->isConnected(); }

    // The keys of the client's overlay messages: the link's state, and the hint of a found box.
    void* messageKey() { return this; }
    void* secondMessageKey() { return reinterpret_cast<char*>(this) + 1; }

    // Datagrams from other senders than the box, dropped.
    uint64_t getDroppedDatagrams() const { return data.getDroppedDatagrams(); }

private:
    void discover(int discoveryPort, double seconds);
    // Applies one frame; true when it brought a record.
    bool apply(const std::vector<unsigned char>& frame, std::string& message, int& displayTimeMs, bool& warning);
    bool applyRecord(const std::vector<unsigned char>& frame);
    void applyStatus(const std::vector<unsigned char>& frame);
    void runCalibrationCountdown();

    BoxLinkEnvironment env;
    double fallbackSpeed = 120.0;
    BoxDataReceiver data;
    double lastDataTime = 0.0;
    bool disconnected = false;
    std::array<std::unique_ptr<ISensorData>, ISensorData::TYPE_COUNT> records;
    std::array<unsigned int, ISensorData::TYPE_COUNT> warnings;
    // Types whose last record held values no aircraft can have: WRONG until a good one.
    std::array<bool, ISensorData::TYPE_COUNT> refusedTypes{};
    std::vector<ISensorData::Type> supportedTypes;
    std::string details = "Details not received yet.\n";
    int calibrationVersion = 0;
    irr::core::vector3d<double> installation{0.0, 0.0, 0.0};
    bool gyroCalibrationDone = false;
    bool anyRecord = false;
    std::unique_ptr<BoxCommandChannel> commands;
};
