// The sensor of the X-Plane flight simulator: the simulator's data output
// (UDP, records of an index and eight floats) becomes the sensor's records,
// its other aircraft the traffic targets, each with a track from its last two
// positions. The pilot is told once, on the first poll, that the display shows
// simulated data. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sensors/links/LinkEnvironment.h"
#include "sensors/links/RecordGate.h"
#include "sensors/links/XPlaneDatagram.h"
#include "sensors/links/XPlanePositionStack.h"
#include "sensors/manager/ISensor.h"
#include "util/SampleList.h"

class AOneValueData;
class Acceleration_Data;
class Attitude_Data;
class GPS_Data;
class IPv4UDPSocket;
class LocGs_Data;
class Position_Data;
class SensorManager;
class Traffic_Data;
class XPlaneSensorFactory;

class XPlaneSensor : public ISensor {
public:
    // Datagrams read at most per Update, so that a flood cannot hold the frame
    // loop; the rest wait for the next frame. The simulator's output comes a
    // few dozen times a second, about one datagram a frame: sixteen leave room
    // for a stalled frame or two.
    static constexpr unsigned MAX_READS_PER_UPDATE = 16;
    // Silence after which every record is reported WRONG (milliseconds).
    static constexpr uint32_t SILENCE_MS = 1000;
    static constexpr int TRAFFIC_SLOTS = 8;
    static const wchar_t* const NOTICE;

    // Binds the port (0: one the system chooses) on the environment's bind
    // address, without sharing it; the records are the manager's, one for
    // each type of the factory's list. `freshLevel` is reported while data come in.
    XPlaneSensor(XPlaneSensorFactory* factory, SensorManager* manager, const LinkEnvironment& environment,
                 WarningLevel freshLevel, int port, int bufferSize);
    ~XPlaneSensor() override;
    XPlaneSensor(const XPlaneSensor&) = delete;
    XPlaneSensor& operator=(const XPlaneSensor&) = delete;

    std::string getName() override;
    bool Update() override;
    bool lastTimeUpdated(ISensorData::Type type) override;
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override;
    WarningLevel getWarning(ISensorData::Type type) override;
    std::string getSensorDetails() override { return "Receives sensor data from the XPlane flight simulator."; }

    uint16_t getLocalPort() const;
    const SampleList<double, double>& getTurnRates() const { return turnRates; }
    const XPlanePositionStack& getPositionStack(int slot) const { return stacks[slot]; }

    // The track of the slot's target from its position stack and track list
    // (time in seconds); 999 when the slot has no bearing yet.
    double hlp_calcTrafficHeading(int slot, double time, Traffic_Data* traffic);

private:
    // The record of the type as its class; null when there is none.
    template <class Record>
    Record* record(ISensorData::Type type) const {
        return dynamic_cast<Record*>(records[type]);
    }
    void mark(ISensorData::Type type) { newData[type] = true; }
    // False, nothing written, for a value the gate refuses.
    bool setValue(ISensorData::Type type, double value, uint32_t stamp);
    void takeDatagram(int length, uint32_t nowMs, double nowSecs);
    void takeRecord(const xplane::Record& r, uint32_t nowMs, double nowSecs);
    void takeTraffic(const xplane::Record& r, double nowSecs);
    // The smoothed value of a list, kept until the list takes a sample.
    struct Smoothed {
        int count = -1;
        double newestTime = 0.0;
        double value = 0.0;
    };
    static double smoothed(const SampleList<double, double>& list, Smoothed& cache, bool foldAngles);
    // The smoothed bearing of one track list, folded across north.
    double smoothedTrack(int slot);

    std::vector<uint8_t> buffer;
    int bufferSize;
    std::unique_ptr<IPv4UDPSocket> socket;
    bool open = false;
    XPlaneSensorFactory* factory;
    LinkEnvironment env;
    WarningLevel freshLevel;
    RecordGate gate;
    std::array<ISensorData*, ISensorData::TYPE_COUNT> records{};
    // The same records by their classes, looked up once (null where none).
    std::array<AOneValueData*, ISensorData::TYPE_COUNT> oneValue{};
    GPS_Data* gps = nullptr;
    Attitude_Data* attitude = nullptr;
    Acceleration_Data* acceleration = nullptr;
    Position_Data* position = nullptr;
    Traffic_Data* traffic = nullptr;
    LocGs_Data* localizer = nullptr;
    LocGs_Data* glideslope = nullptr;
    std::array<bool, ISensorData::TYPE_COUNT> newData{};
    SensorManager* manager;
    XPlanePositionStack stacks[TRAFFIC_SLOTS];
    std::array<std::unique_ptr<SampleList<double, double>>, TRAFFIC_SLOTS> tracks;
    std::array<Smoothed, TRAFFIC_SLOTS> trackCache;
    SampleList<double, double> turnRates;
    Smoothed turnRateCache;
    bool noticeShown = false;
    bool everReceived = false;
    uint32_t lastReceptionMs = 0;
};
