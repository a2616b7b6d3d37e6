// A FlightGear sensor on loopback with hand-set clocks, a recording log and
// notice, and a sender of datagrams.
#pragma once

#include "SimulatorLinkTestSupport.h"
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "sensors/links/FlightGearSensor.h"
#include "sensors/links/FlightGearSensorFactory.h"
#include "util/IPAddress.h"
#include "util/UDPSocket.h"

// A state with a distinct value in every field.
inline FlightGearData sampleFlightGearState() {
    FlightGearData d;
    d.pitch = 0.05;
    d.heading = 1.2;
    d.roll = -0.3;
    d.rotationRates[0] = 0.01;
    d.rotationRates[1] = 0.02;
    d.rotationRates[2] = 0.03;
    d.acceleration[0] = 9.7;
    d.acceleration[1] = -0.4;
    d.acceleration[2] = 1.5;
    d.groundTrack = 71.5;
    d.groundSpeed = 104.25;
    d.altitude = 1523.5;
    d.latitude = 47.2603;
    d.longitude = 11.3439;
    d.verticalSpeed = -2.75;
    d.outsideTemperature = -4.5;
    d.hour = 13;
    d.minute = 42;
    d.second = 7;
    d.day = 19;
    d.month = 12;
    d.year = 2026;
    d.outsidePressure = 845.25;
    d.indicatedAirspeed = 98.5;
    return d;
}

class FlightGearSensorTest : public ::testing::Test {
protected:
    LinkEnvironment environment() {
        LinkEnvironment env = simulatorTestEnvironment(nowMs, logLines, notices);
        env.flightGearPort = 0;
        return env;
    }

    void makeSensor() {
        factory.reset(new FlightGearSensorFactory(environment()));
        sensor.reset(static_cast<FlightGearSensor*>(factory->Create()));
        ASSERT_NE(sensor->getLocalPort(), 0);
        sender.reset(new IPv4UDPSocket());
        sender->setUDPTarget(IPv4Address("127.0.0.1", sensor->getLocalPort()));
    }

    void sendBytes(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(sender->send(bytes.data(), static_cast<unsigned>(bytes.size())));
        usleep(2000); // on loopback the datagram is there right after
    }
    void send(const FlightGearData& d) {
        std::vector<uint8_t> bytes(FlightGearData::DATAGRAM_SIZE);
        d.encode(bytes.data());
        sendBytes(bytes);
    }

    // The record of the type (the test stops at a missing one).
    template <class Record>
    const Record& data(ISensorData::Type type) {
        auto* r = dynamic_cast<Record*>(sensor->getData(type));
        if (!r) throw std::runtime_error("no record of type " + std::to_string(type));
        return *r;
    }

    uint32_t nowMs = 100000;
    std::vector<std::string> logLines;
    std::vector<std::wstring> notices;
    std::unique_ptr<FlightGearSensorFactory> factory;
    std::unique_ptr<FlightGearSensor> sensor;
    std::unique_ptr<IPv4UDPSocket> sender;
};
