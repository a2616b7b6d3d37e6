// The sensor of the FlightGear flight simulator: every datagram of the
// simulator's state becomes the sensor's records. The pilot is told once, on
// the first poll, that the display shows simulated data. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sensors/AirSpeed_Data.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/Temperature_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/links/FlightGearSocket.h"
#include "sensors/links/LinkEnvironment.h"
#include "sensors/links/RecordGate.h"
#include "sensors/manager/ISensor.h"
#include "util/SampleList.h"

class ISensorFactory;

class FlightGearSensor : public ISensor {
public:
    // Datagrams read at most per Update, so that a flood cannot hold the frame
    // loop; the rest wait for the next frame.
    static constexpr unsigned MAX_READS_PER_UPDATE = 64;
    // Silence after which every record is reported WRONG (milliseconds).
    static constexpr int SILENCE_MS = 1000;
    static const wchar_t* const NOTICE;

    FlightGearSensor(ISensorFactory* factory, const LinkEnvironment& environment, uint16_t port);
    ~FlightGearSensor() override;
    FlightGearSensor(const FlightGearSensor&) = delete;
    FlightGearSensor& operator=(const FlightGearSensor&) = delete;

    std::string getName() override { return "FlightGearSensor"; }
    bool Update() override;
    bool lastTimeUpdated(ISensorData::Type type) override;
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override;
    WarningLevel getWarning(ISensorData::Type type) override;
    std::string getSensorDetails() override { return "Useful in combination with the FlightGear flight simulator."; }

    uint16_t getLocalPort() const { return socket.getLocalPort(); }
    std::pair<std::string, uint16_t> getLocalEndpoint() const { return socket.getLocalEndpoint(); }
    const FlightGearData& getLastData() const { return last; }

private:
    void takeDatagram(uint32_t nowMs, double nowSecs);

    ISensorFactory* factory;
    LinkEnvironment env;
    FlightGearSocket socket;
    RecordGate gate;
    FlightGearData last;
    GPS_Data gps;
    Attitude_Data attitude;
    Heading_Data heading;
    Acceleration_Data acceleration;
    Position_Data position;
    Altitude_Data altitude;
    GroundSpeed_Data groundSpeed;
    VerticalSpeed_Data verticalSpeed;
    TurnRate_Data turnRate;
    AirSpeed_Data airSpeed;
    Pressure_Data pressure{0.0, false, 0};
    Temperature_Data temperature{0.0, false, 0};
    // Headings in degrees over seconds of the program clock, feeding their
    // folded rate of change, whose smoothed value is the turn rate.
    SampleList<double, double> headings;
    bool newData = false;
    bool everReceived = false;
    uint32_t lastDatagramMs = 0;
    bool noticeShown = false;
};
