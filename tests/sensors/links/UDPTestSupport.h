// The UDP forwarder and receiver on loopback: a stepped clock, a recording
// overlay and log, a sensor whose records, fresh types and warnings the test
// sets, records of any size, a plain socket that reads what a forwarder sends
// and one that sends datagrams to a receiver.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sensors/SampleForms.h"
#include "sensors/links/LinkEnvironment.h"
#include "sensors/manager/SensorManagerTestSupport.h"
#include "sensors/wire/SDatPacket.h"
#include "util/IPAddress.h"
#include "util/SocketSupport.h"
#include "util/UDPSocket.h"

// A record of a set type whose packed form is whatever the test gives.
class BlobRecord : public ISensorData {
public:
    BlobRecord(int type, Bytes form) : type(type), form(std::move(form)) {}
    int getType() const override { return type; }
    unsigned char* serialize(int* length) override {
        *length = static_cast<int>(form.size());
        return form.data();
    }
    bool deserialize(const unsigned char* data, int length) override {
        form.assign(data, data + length);
        return true;
    }
    void print() const override {}

    int type;
    Bytes form;
};

// A sensor whose records, fresh types and warnings the test sets.
class ScriptedSensor : public ISensor {
public:
    // A record of the type holding the form.
    void setForm(ISensorData::Type type, const Bytes& form) {
        records[type] = createRecord(type);
        EXPECT_TRUE(unpack(*records[type], form));
    }
    void setBlob(ISensorData::Type type, size_t payloadBytes) {
        records[type] = std::make_unique<BlobRecord>(type, patternBytes(payloadBytes, type + 1));
    }
    Bytes formOf(ISensorData::Type type) { return packed(*records.at(type)); }

    std::string getName() override { return "scripted"; }
    bool Update() override { return !fresh.empty(); }
    bool lastTimeUpdated(ISensorData::Type type) override { return fresh.count(type) != 0; }
    ISensorData* getData(ISensorData::Type type) override {
        const auto it = records.find(type);
        return it == records.end() ? nullptr : it->second.get();
    }
    bool isDataTypeSupported(ISensorData::Type type) override { return records.count(type) != 0; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override {
        std::vector<ISensorData::Type> types;
        for (const auto& entry : records) types.push_back(entry.first);
        return types;
    }
    WarningLevel getWarning(ISensorData::Type type) override {
        const auto it = warnings.find(type);
        return it == warnings.end() ? GOOD : it->second;
    }

    std::map<ISensorData::Type, std::unique_ptr<ISensorData>> records;
    std::set<ISensorData::Type> fresh;
    std::map<ISensorData::Type, WarningLevel> warnings;
};

struct PostedNotice {
    void* owner;
    std::wstring text;
    int colour;
    int durationMs;
};

// The manager's record factories, and the environment of the links on a
// stepped millisecond clock.
class UDPLinkTest : public ManagerFixture {
protected:
    LinkEnvironment environment() {
        LinkEnvironment env;
        env.secs = [this] { return nowMs / 1000.0; };
        env.milliSecs = [this] { return nowMs; };
        env.message = [this](void* owner, const std::wstring& text, int colour, int durationMs) {
            notices.push_back({owner, text, colour, durationMs});
        };
        env.errorBox = [](const std::wstring&) { ADD_FAILURE() << "no link here opens an error box"; };
        env.log = [this](const std::string& line) { logLines.push_back(line); };
        env.bindAddress = "127.0.0.1";
        env.wifiBroadcastAddress = [this] { return broadcastAddress; };
        return env;
    }
    size_t logged(const std::string& line) const {
        size_t n = 0;
        for (const std::string& l : logLines) n += l == line ? 1 : 0;
        return n;
    }

    uint32_t nowMs = 100000;
    std::string broadcastAddress = "10.1.2.255";
    std::vector<PostedNotice> notices;
    std::vector<std::string> logLines;
};

inline uint16_t localPortOf(const ASocket& socket) { return localEndpointOf(socket.getSocketHandle()).second; }

// A plain socket on a free loopback port that collects what arrives there.
struct LoopbackReceiver {
    LoopbackReceiver() {
        socket.setBindAddress("127.0.0.1");
        EXPECT_TRUE(socket.bind(0, false));
        port = localPortOf(socket);
    }
    // Every datagram waiting now (loopback delivers as the sender sends).
    std::vector<Bytes> datagrams() {
        std::vector<Bytes> out;
        Bytes buffer(70000);
        for (int n; (n = socket.recv(buffer.data(), static_cast<unsigned>(buffer.size()), false)) > 0;)
            out.emplace_back(buffer.begin(), buffer.begin() + n);
        return out;
    }

    IPv4UDPSocket socket;
    uint16_t port = 0;
};

// Sends datagrams to a port on loopback.
struct LoopbackSender {
    explicit LoopbackSender(uint16_t port) { socket.setUDPTarget(IPv4Address("127.0.0.1", port)); }
    void send(const Bytes& datagram) {
        ASSERT_TRUE(socket.send(datagram.data(), static_cast<unsigned>(datagram.size())));
    }
    IPv4UDPSocket socket;
};

// A packet of a datagram as a receiver's reader takes it.
struct ReadPacket {
    int type;
    int warningLevel;
    int sequence;
    Bytes payload;
    bool operator==(const ReadPacket& o) const {
        return type == o.type && warningLevel == o.warningLevel && sequence == o.sequence && payload == o.payload;
    }
};

// The accepted packets of a datagram; every packet in it must be accepted.
inline std::vector<ReadPacket> packetsOf(const Bytes& datagram) {
    std::vector<ReadPacket> out;
    SDatSequence sequence;
    scanSDatDatagram(datagram.data(), datagram.size(), sequence, nullptr, [&](const SDatPacket& p) {
        EXPECT_TRUE(p.store()) << "a packet the reader refuses";
        if (p.store())
            out.push_back({p.type, p.warningLevel, p.payload[-1], Bytes(p.payload, p.payload + p.length)});
    });
    return out;
}

// One datagram of packets with the sequence number.
inline Bytes datagramOf(const std::vector<std::pair<int, Bytes>>& packets, uint8_t sequence = 0, int warning = 0) {
    Bytes datagram;
    for (const auto& [type, payload] : packets)
        appendSDatPacket(datagram, type, warning, sequence, payload.data(), static_cast<int>(payload.size()));
    return datagram;
}
