// The internal-sensors sensor on an EDT_NULL context with fake services: a
// fusion service that answers what the test sets and records what it is
// asked, the arguments the on-device service would be built from, a box probe
// that answers or not, and radio clients on the box link fakes (no sockets).
// The fakes' state is shared with the test, so it outlives the sensor that
// owns the service.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ContextFixture.h"
#include "fusion/RadioClient.h"
#include "core/ContextFlightStateIMUServices.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "sensors/manager/SensorManager.h"
#include "support/BoxLinkFakes.h"

struct FakeFusionState {
    // What the service answers.
    bool running = true;
    bool gyroCalibrationDone = false;
    std::string message;
    int messageMs = 0;
    bool messageWarning = false;
    std::map<int, ISensorData*> records;
    std::vector<ISensorData::Type> supported;
    ISensor::WarningLevel warning = ISensor::MAYBE_WRONG;
    std::string details = "fake details";
    // The installation angles (x pitch, y yaw, z roll): in use, and as last stored.
    irr::core::vector3d<double> installation;
    irr::core::vector3d<double> storedInstallation;

    // What it was asked.
    int updates = 0;
    std::vector<ISensorFusion::CALIBRATION_EVENT> calibrationEvents;
    // The values handed with each event, in the same order.
    std::vector<std::vector<double>> calibrationValues;
    struct Op {
        unsigned int operation;
        GenericOpArgument argument;
    };
    std::vector<Op> ops;
    std::vector<double> fallbackSpeeds;
    bool deleted = false;
    // Called from the destructor, for checks of the order of destruction.
    std::function<void()> onDelete;
};

class FakeSensorFusion : public ISensorFusion {
public:
    explicit FakeSensorFusion(std::shared_ptr<FakeFusionState> state) : state(std::move(state)) {}
    ~FakeSensorFusion() override {
        state->deleted = true;
        if (state->onDelete) state->onDelete();
    }

    void setFallbackSpeed(double knots) override { state->fallbackSpeeds.push_back(knots); }
    ISensorData* getData(ISensorData::Type type) override {
        auto it = state->records.find(type);
        return it == state->records.end() ? nullptr : it->second;
    }
    bool isDataTypeSupported(ISensorData::Type type) override { return state->records.count(type) > 0; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return state->supported; }
    ISensor::WarningLevel getWarning(ISensorData::Type) override { return state->warning; }
    std::string getSensorDetails() override { return state->details; }
    int getCalibrationVersion() override { return 0; }
    irr::core::vector3d<double> getInstallationCalibration() override { return state->installation; }
    // Set, revert and store act on the angles as the on-device service does.
    void OnCalibrationEvent(CALIBRATION_EVENT event, double* values, unsigned int count) override {
        state->calibrationEvents.push_back(event);
        state->calibrationValues.emplace_back(values, values + (values ? count : 0));
        if (event == SET_INSTALLATION_ANGLES && values && count >= 3)
            state->installation = irr::core::vector3d<double>(values[0], values[1], values[2]);
        if (event == REVERT_INSTALLATION_ANGLES) state->installation = state->storedInstallation;
        if (event == STORE_INSTALLATION_CALIBRATION) state->storedInstallation = state->installation;
    }
    bool Update(std::string& message, int& displayTimeMs, bool& warning) override {
        ++state->updates;
        message = state->message;
        displayTimeMs = state->messageMs;
        warning = state->messageWarning;
        state->message.clear();
        return state->running;
    }
    bool manualGyroCalibrationDone() override { return state->gyroCalibrationDone; }
    int doGenericOp(unsigned int operation, const GenericOpArgument& argument) override {
        state->ops.push_back({operation, argument});
        return operation <= 2 ? 0 : -1;
    }

private:
    std::shared_ptr<FakeFusionState> state;
};

// The services' fakes and what they were asked.
struct FakeServices {
    std::shared_ptr<FakeFusionState> fusion = std::make_shared<FakeFusionState>();
    // The box probe: whether a box answers, and from which address.
    bool boxAnswers = true;
    std::string answeringBox = "127.0.0.7";
    std::vector<double> probeSpeeds;
    // The on-device services asked for, with their arguments (estimators deleted).
    std::vector<InternalFusionArguments> internal;
    std::vector<std::array<bool, IRotationEstimationFactory::TYPE_COUNT>> estimatorsGiven;
    std::vector<std::string> radioAddresses;
    std::vector<std::string> log;
    std::vector<PostedBoxMessage> messages;
    // The autopilot sentences' clock (seconds).
    double autopilotNow = 100.0;
    FakeBoxWorld radio;
    // The source chooser's outside world: its answer about raw rates, and what was opened.
    bool rawGyro = true;
    int wifiSettingsOpened = 0;
    std::vector<std::string> urlsOpened;

    FlightStateIMUServices make(Context* context) {
        FlightStateIMUServices s;
        s.boxAddress = "127.0.0.1";
        s.connectVeltrin = [this](double speed, std::string& address) -> ISensorFusion* {
            probeSpeeds.push_back(speed);
            if (!boxAnswers) return nullptr;
            address = answeringBox;
            return new FakeSensorFusion(fusion);
        };
        s.makeInternalFusion = [this](InternalFusionArguments& a) -> ISensorFusion* {
            std::array<bool, IRotationEstimationFactory::TYPE_COUNT> given{};
            for (size_t i = 0; i < a.estimators.size(); ++i) {
                given[i] = a.estimators[i] != nullptr;
                delete a.estimators[i];
                a.estimators[i] = nullptr;
            }
            estimatorsGiven.push_back(given);
            internal.push_back(a);
            return new FakeSensorFusion(fusion);
        };
        s.makeRadioClient = [this](const std::string& address) {
            radioAddresses.push_back(address);
            return new RadioClient(radio.environment(), address, 18723, kRadioDataPort);
        };
        s.log = [this](const std::string& line) { log.push_back(line); };
        s.message = [this](void* owner, const std::string& text, int colour, int ms) {
            messages.push_back({owner, text, colour, ms});
        };
        s.autopilot.sources.sensors = context ? context->sensorManager() : nullptr;
        s.autopilot.secs = [this] { return autopilotNow; };
        s.isRawGyro = [this] { return rawGyro; };
        s.openWifiSettings = [this] { ++wifiSettingsOpened; };
        s.openURL = [this](const std::string& url) { urlsOpened.push_back(url); };
        return s;
    }

    static constexpr int kRadioDataPort = 47352;
};

class FlightStateIMUTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        factory = std::make_unique<FlightStateIMUFactory>(flightStateIMUHostOf(context), fakes.make(context));
    }
    void TearDown() override {
        sensor.reset();
        factory.reset();
        ContextTest::TearDown();
    }

    // A sensor of the mode with the settings in `config` (defaults otherwise).
    FlightStateIMU* make(FlightStateIMU::ConfigMode mode) {
        config.set("S1", "configMode", FlightStateIMUFactory::configModeName(mode));
        factory->loadSetupFromIni(&config, "S1");
        sensor.reset(static_cast<FlightStateIMU*>(factory->Create()));
        return sensor.get();
    }

    FakeServices fakes;
    IniFile config;
    std::unique_ptr<FlightStateIMUFactory> factory;
    std::unique_ptr<FlightStateIMU> sensor;
};
