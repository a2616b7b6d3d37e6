// The autopilot output's per-frame step with all seven sentences due: the
// fix, the ground-speed, vertical-speed and altitude records and a leg of the
// flight plan, built into GPRMC ... PGRMH and handed to the sensor.
// Goal on this machine (Release): updateAutopilotPackages within 50 µs.
#include <benchmark/benchmark.h>

#include "navigation/QuietPlanHost.h"

#include <memory>
#include <string>
#include <vector>

#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/links/StubAutopilotSensor.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "geo/Geoid.h"
#include "util/IniFile.h"

namespace {

// The fix and the three records the sentences read.
class OwnShip : public ISensor {
public:
    OwnShip() : speed(112.0, 1), climb(1.5, 1), altitude(1524.0, 1) {
        fix.hour = 10, fix.minute = 41, fix.second = 7, fix.millisecond = 250;
        fix.day = 19, fix.month = 12, fix.year = 26;
        fix.latitude = 47.2602, fix.longitude = 11.3439, fix.altitude = 1524.0;
        fix.groundSpeed = 112.0, fix.groundTrack = 271.3, fix.satellites = 11, fix.hdop = 0.9, fix.fixType = 3;
        fix.positionAvailable = fix.altitudeAvailable = fix.timeAvailable = fix.dateAvailable = 1;
    }
    std::string getName() override { return "own ship"; }
    bool Update() override { return false; }
    bool lastTimeUpdated(ISensorData::Type) override { return false; }
    ISensorData* getData(ISensorData::Type type) override {
        switch (type) {
        case ISensorData::GPS: return &fix;
        case ISensorData::GROUND_SPEED: return &speed;
        case ISensorData::VERTICAL_SPEED: return &climb;
        case ISensorData::ALTITUDE: return &altitude;
        default: return nullptr;
        }
    }
    bool isDataTypeSupported(ISensorData::Type type) override { return getData(type) != nullptr; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override {
        return {ISensorData::GPS, ISensorData::ALTITUDE, ISensorData::GROUND_SPEED, ISensorData::VERTICAL_SPEED};
    }
    WarningLevel getWarning(ISensorData::Type) override { return GOOD; }

    GPS_Data fix;
    GroundSpeed_Data speed;
    VerticalSpeed_Data climb;
    Altitude_Data altitude;
};

class OwnShipFactory : public ISensorFactory {
public:
    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return true; }
    ISensor* Create() override { return new OwnShip(); }
    std::string getName() override { return "own ship"; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    bool isDataTypeSupported(ISensorData::Type) override { return true; }
};

class Leg : public IProcedure {
public:
    Leg() : IProcedure(nullptr) {
        locationType = kUserPosition;
        crossTrack = 0.42, steerRight = true, bearing = 265.0, closestBearing = 262.5, steerCourse = 262.5;
        steerPosition = ChartPosition{11.1, 47.27};
        steerAltitude = 6000.0, altitudeDeviation = 40.0;
    }
    void calculateCourseList(ChartPosition, double, double) override {}
    std::string getName() override { return "leg"; }
    Type getType() override { return DIRECT; }
};

// Every slot due on every call; the sentences go nowhere.
class BenchSensor : public StubAutopilotSensor {
public:
    using StubAutopilotSensor::StubAutopilotSensor;
    void handleAutopilotPackages() override {
        for (const std::string& s : sentences) bytes += s.size();
    }
    size_t bytes = 0;
};

void BM_UpdateAutopilotPackagesAllSevenDue(benchmark::State& state) {
    QuietSensorManagerHost sensorHost;
    SensorManager sensors(&sensorHost);
    auto records = createSensorDataFactories();
    for (size_t t = 0; t < records.size(); ++t)
        sensors.addSensorDataFactory(static_cast<ISensorData::Type>(t), records[t].release());
    sensors.addSensorFactory(new OwnShipFactory());
    IniFile config;
    config.setFromString("SensorCount = 2\nD0 = 1\nD5 = 1\nD6 = 1\nD7 = 1\n[S1]\nFactoryIndex = 0\n");
    sensors.loadSensorSettingsFromIni(&config, false);
    QuietPlanHost planHost;
    ProcedureManager plan(&planHost);
    plan.addProcedure(new Leg());
    OwnShipFactory factory;
    for (const char* name : {"GPRMC", "GPRMB", "GPXTE", "GPGGA", "GPAPB", "PGRMZ", "PGRMH"})
        sensors.getAutopilotConfig()->set(factory.getName(), std::string(name) + ".sendPeriod", "0");

    AutopilotEnvironment env;
    env.sources.sensors = &sensors;
    env.sources.plan = &plan;
    env.sources.geoidUndulation = getInterpolatedUndulation;
    env.sources.terrainElevation = [] { return std::optional<double>(); };
    double now = 0.0;
    env.secs = [&now] { return now; };
    BenchSensor sensor(&factory, -1.0, env);
    for (auto _ : state) {
        now += 0.036;
        sensor.Update();
    }
    for (const std::string& s : sensor.sentences)
        if (s.empty() || s.find(",V") == 6) state.SkipWithError(("not live: " + s).c_str());
    benchmark::DoNotOptimize(sensor.bytes);
    state.SetItemsProcessed(state.iterations() * ASensorWithAutopilot::SENTENCE_COUNT);
}
BENCHMARK(BM_UpdateAutopilotPackagesAllSevenDue)->Unit(benchmark::kMicrosecond);

} // namespace
