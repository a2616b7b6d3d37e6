// Frames for the box clients' tests, built byte by byte as the box sends
// them, and the clients on fakes: a stepped clock, a recording command link
// and a data port fed by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fusion/BoxCommandChannel.h"
#include "fusion/RadioClient.h"
#include "fusion/SensorFusionClient.h"
#include "sensors/SensorDataFactories.h"
#include "support/BoxLinkFakes.h"
#include "util/PackedWriter.h"

using Bytes = std::vector<unsigned char>;

// A payload written field by field; frame() puts the envelope around it.
struct Payload {
    explicit Payload(unsigned char kind) { out.u8(kind); }
    Payload& u8(uint8_t v) {
        out.u8(v);
        return *this;
    }
    Payload& u32(uint32_t v) {
        out.u32(v);
        return *this;
    }
    Payload& i32(int32_t v) {
        out.i32(v);
        return *this;
    }
    Payload& u64(uint64_t v) {
        out.u64(v);
        return *this;
    }
    Payload& f32(float v) {
        out.f32(v);
        return *this;
    }
    Payload& f64(double v) {
        out.f64(v);
        return *this;
    }
    Payload& text(const std::string& t) {
        out.bytes(t.data(), t.size());
        return *this;
    }
    Payload& bytes(const Bytes& b) {
        out.bytes(b.data(), b.size());
        return *this;
    }
    Bytes frame() const { return boxFrame(bytes_); }

    std::string bytes_;
    PackedWriter out{bytes_};
};

inline Bytes formOf(ISensorData& record) {
    int length = 0;
    const unsigned char* form = record.serialize(&length);
    return Bytes(form, form + length);
}

inline std::unique_ptr<ISensorData> newRecord(int type) {
    static const auto factories = createSensorDataFactories();
    return std::unique_ptr<ISensorData>(factories.at(static_cast<size_t>(type))->Create());
}

// Frames one after the other, as one datagram.
inline Bytes datagram(const std::vector<Bytes>& frames) {
    Bytes all;
    for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

inline int kindOf(const Bytes& frame) { return frame.size() > 4 ? frame[4] : -1; }

// The payload of a frame (the kind byte first).
inline Bytes payloadOf(const Bytes& frame) {
    return frame.size() < 9 ? Bytes() : Bytes(frame.begin() + 4, frame.end() - 5);
}

constexpr int kFusionData = 5327;
constexpr int kRadioData = 47352;

// The remote fusion client on fakes, its data socket bound by a first poll.
class FusionClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = std::make_unique<SensorFusionClient>(world.environment(), "127.0.0.1", 8639, kFusionData, 65536, 2.0);
        poll();
    }

    struct Out {
        bool records = false;
        std::string message;
        int displayMs = -7;
        bool warning = true;
    };
    Out poll() {
        Out o;
        o.records = client->Update(o.message, o.displayMs, o.warning);
        return o;
    }
    Out deliver(const std::vector<Bytes>& frames, const std::string& sender = "127.0.0.1") {
        world.net->deliver(kFusionData, datagram(frames), sender);
        return poll();
    }
    std::vector<FakeLinkState::Sent> sent() {
        std::lock_guard<std::mutex> lock(world.link->mutex);
        return world.link->sent;
    }

    FakeBoxWorld world;
    std::unique_ptr<SensorFusionClient> client;
};

// The radio client on fakes, its data socket bound by a first poll.
class RadioClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = std::make_unique<RadioClient>(world.environment(), "127.0.0.1", 18723, kRadioData);
        client->Update();
    }
    void deliver(const std::vector<Bytes>& frames) {
        world.net->deliver(kRadioData, datagram(frames));
        client->Update();
    }

    FakeBoxWorld world;
    std::unique_ptr<RadioClient> client;
};
