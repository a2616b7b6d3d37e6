// An X-Plane sensor on loopback with a hand-set clock, a recording notice and
// the records of a sensor manager over a recording host, and a sender of
// datagrams built record by record.
#pragma once

#include "SimulatorLinkTestSupport.h"
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "sensors/links/XPlaneDatagram.h"
#include "sensors/links/XPlaneSensor.h"
#include "sensors/links/XPlaneSensorFactory.h"
#include "sensors/manager/SensorManagerTestSupport.h"
#include "util/IPAddress.h"
#include "util/UDPSocket.h"

// A record of the index with the given leading values, the others 0.
inline xplane::Record xplaneRecord(int32_t index, std::vector<float> values) {
    xplane::Record r;
    r.index = index;
    for (size_t i = 0; i < values.size() && i < 8; ++i) r.values[i] = values[i];
    return r;
}

class XPlaneSensorTest : public ::testing::Test {
protected:
    XPlaneSensorTest() : manager(&host) {
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
    }

    LinkEnvironment environment() {
        LinkEnvironment env = simulatorTestEnvironment(nowMs, logLines, notices);
        env.xPlanePort = 0;
        return env;
    }

    void makeSensor() {
        factory.reset(new XPlaneSensorFactory(&manager, environment()));
        sensor.reset(static_cast<XPlaneSensor*>(factory->Create()));
        ASSERT_NE(sensor->getLocalPort(), 0);
        sender.reset(new IPv4UDPSocket());
        sender->setUDPTarget(IPv4Address("127.0.0.1", sensor->getLocalPort()));
    }
    void SetUp() override { makeSensor(); }

    void sendBytes(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(sender->send(bytes.data(), static_cast<unsigned>(bytes.size())));
        usleep(2000); // on loopback the datagram is there right after
    }
    void send(const std::vector<xplane::Record>& records) { sendBytes(xplane::encode(records)); }
    // One datagram of the records, then one Update.
    bool receive(const std::vector<xplane::Record>& records) {
        send(records);
        return sensor->Update();
    }

    // The types whose new-data flag the last Update raised.
    std::vector<int> flagged() {
        std::vector<int> types;
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            if (sensor->lastTimeUpdated(static_cast<ISensorData::Type>(t))) types.push_back(t);
        return types;
    }

    // The record of the type (the test stops at a missing one).
    template <class Record>
    Record& data(ISensorData::Type type) {
        auto* r = dynamic_cast<Record*>(sensor->getData(type));
        if (!r) throw std::runtime_error("no record of type " + std::to_string(type));
        return *r;
    }

    uint32_t nowMs = 100000;
    std::vector<std::string> logLines;
    std::vector<std::wstring> notices;
    FakeHost host;
    SensorManager manager;
    std::unique_ptr<XPlaneSensorFactory> factory;
    std::unique_ptr<XPlaneSensor> sensor;
    std::unique_ptr<IPv4UDPSocket> sender;
};
