// A GDL90 sensor on loopback with a hand-set clock, a recording message
// overlay and log, and senders for frames.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/links/GDL90Sensor.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/gdl90/GDL90TestSupport.h"
#include "support/TempDir.h"
#include "util/IPAddress.h"
#include "util/UDPSocket.h"

inline Bytes be16(unsigned v) { return {uint8_t(v >> 8), uint8_t(v)}; }

// ForeFlight AHRS: roll, pitch and heading in tenths of a degree (heading bit 15: magnetic).
inline Bytes ffAhrs(int rollTenths, int pitchTenths, unsigned headingWord) {
    return MessageBuilder({0x65, 0x01})
        .at(2, be16(static_cast<unsigned>(rollTenths) & 0xFFFF))
        .at(4, be16(static_cast<unsigned>(pitchTenths) & 0xFFFF))
        .at(6, be16(headingWord)).at(8, be16(0xFFFF)).at(10, be16(0xFFFF))
        .bytes;
}

// Stratux AHRS with the given 16-bit words at their offsets, all others "not available".
inline Bytes stratuxAhrs(const std::map<size_t, unsigned>& words) {
    MessageBuilder b({0x4C, 0x45, 0x01, 0x01}, 22);
    for (size_t o = 4; o < 22; o += 2) b.at(o, be16(o == 18 ? 0xFFFF : 0x7FFF));
    for (const auto& w : words) b.at(w.first, be16(w.second));
    return b.bytes;
}

// Geometric altitude in steps of 5 ft, as the 16-bit word of the report.
inline Bytes geoAltMessage(unsigned word) { return {0x0B, uint8_t(word >> 8), uint8_t(word), 0x00, 0x0A}; }

// The ownship report of the traffic example with its ground speed and
// vertical velocity fields (12 bits each) replaced.
inline Bytes ownshipMessage(unsigned velocity, unsigned vertical) {
    Bytes m = withId(kTrafficN825V, 0x0A);
    m[14] = uint8_t(velocity >> 4);
    m[15] = uint8_t((velocity & 0x0F) << 4 | (vertical >> 8));
    m[16] = uint8_t(vertical);
    return m;
}

// The sensor's environment on loopback with the given clocks: the vendor
// ports chosen by the system, the Levil autopilot output to loopback.
inline GDL90Sensor::Environment loopbackGDL90Environment(std::function<double()> secs,
                                                         std::function<uint32_t()> millis) {
    GDL90Sensor::Environment env = GDL90Sensor::Environment::standalone();
    env.secs = std::move(secs);
    env.milliSecs = std::move(millis);
    env.bindAddress = "127.0.0.1";
    env.talosUdpPort = 0;
    env.talosTcpPort = 0;
    env.levilAddress = "127.0.0.1";
    env.levilPort = 0;
    return env;
}

class RecordingHost : public ISensorManagerHost {
public:
    TempDir home;
    double now = 0.0;
    std::string getPath(const std::string& relative) override { return home.path(relative); }
    double getSecs() override { return now; }
    void setMessage(void*, const std::wstring&, int, int) override {}
    void removeMessage(void*) override {}
    void log(const std::string&) override {}
    bool getOwnAircraft(int&, std::string&) override { return false; }
    const units::UnitConverter* getUnitConverter() override { return nullptr; }
    void updateLogbook() override {}
    void OnSensorChanged() override {}
    void processWindowEvents() override {}
    std::string getBatteryRoot() override { return home.path("power") + "/"; }
    bool shouldOfferAutoTurnOff() override { return false; }
    void offerTurnOff(const std::function<void()>&) override {}
    void runShutdownCommand() override {}
};

struct Posted {
    std::wstring text;
    int colour;
    int durationMs;
};

class GDL90SensorTest : public ::testing::Test {
protected:
    GDL90SensorTest() : manager(&host), factory() {
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
    }

    GDL90Sensor::Environment environment() {
        GDL90Sensor::Environment env =
            loopbackGDL90Environment([this] { return now; }, [this] { return static_cast<uint32_t>(now * 1000.0); });
        env.message = [this](void*, const std::wstring& text, int colour, int durationMs) {
            posts.push_back({text, colour, durationMs});
        };
        env.errorBox = [this](const std::wstring& text) { errorBoxes.push_back(text); };
        env.log = [this](const std::string& text) { logLines.push_back(text); };
        return env;
    }

    // A UDP sensor on a free port, with a sender aimed at it on loopback.
    void makeUdpSensor(GDL90Sensor::Flavor flavor = GDL90Sensor::GENERIC) {
        GDL90Sensor::Source source;
        source.port = 0;
        sensor.reset(new GDL90Sensor(source, &factory, &manager, flavor, environment()));
        const uint16_t port = sensor->getLocalPort(0);
        ASSERT_NE(port, 0);
        sender.reset(new IPv4UDPSocket());
        sender->setUDPTarget(IPv4Address("127.0.0.1", port));
    }

    void send(const Bytes& message) {
        const Bytes frame = createGDL90Message(message.data(), static_cast<uint32_t>(message.size()));
        ASSERT_TRUE(sender->send(frame.data(), static_cast<unsigned>(frame.size())));
    }

    // Sends the messages as one datagram each and runs one update.
    bool receive(const std::vector<Bytes>& messages) {
        for (const Bytes& m : messages) send(m);
        return sensor->Update();
    }

    // No test's Levil device may send its autopilot frames off this machine.
    void TearDown() override {
        const std::string target = sensor ? sensor->getAutopilotTarget() : std::string();
        if (!target.empty()) {
            EXPECT_EQ(target.rfind("127.", 0), 0u) << "Levil target " << target;
        }
    }

    template <class Record>
    Record& data(ISensorData::Type type) {
        auto* r = dynamic_cast<Record*>(sensor->getData(type));
        EXPECT_NE(r, nullptr);
        return *r;
    }

    double now = 100.0;
    RecordingHost host;
    SensorManager manager;
    GDL90SensorFactory factory;
    std::vector<Posted> posts;
    std::vector<std::wstring> errorBoxes;
    std::vector<std::string> logLines;
    std::unique_ptr<GDL90Sensor> sensor;
    std::unique_ptr<IPv4UDPSocket> sender;
};
