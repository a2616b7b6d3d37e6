// SDat packets: writer and reader, the checksum, the sequence test and the
// scan of a received datagram.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sensors/ISensorData.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/wire/SDatPacket.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes packet(int type, uint8_t sequence, const Bytes& payload = {}, int warning = 0) {
    Bytes out;
    appendSDatPacket(out, type, warning, sequence, payload.data(), static_cast<int>(payload.size()));
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

void setLength(Bytes& bytes, size_t at, int32_t length) {
    std::memcpy(&bytes[at + 8], &length, 4);
}

// A receiver: the packets read, the log lines and the sequence state.
struct Receiver {
    size_t scan(const Bytes& datagram, size_t capacity = SDAT_RECEIVE_BUFFER_SIZE) {
        return scanSDatDatagram(
            datagram.data(), datagram.size(), sequence, [this](const std::string& line) { log.push_back(line); },
            [this](const SDatPacket& p) { packets.push_back(p); }, capacity);
    }
    SDatPacket read(const Bytes& datagram) {
        return readSDatPacket(datagram.data(), datagram.size(), 0, sequence,
                              [this](const std::string& line) { log.push_back(line); });
    }
    std::vector<int> storedTypes() const {
        std::vector<int> types;
        for (const SDatPacket& p : packets)
            if (p.store()) types.push_back(p.type);
        return types;
    }
    SDatSequence sequence;
    std::vector<SDatPacket> packets;
    std::vector<std::string> log;
};

TEST(SDatPacket, EveryRecordTypeRoundTrips) {
    const auto factories = createSensorDataFactories();
    ASSERT_EQ(factories.size(), size_t(ISensorData::TYPE_COUNT));
    Bytes datagram;
    std::vector<Bytes> forms;
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
        std::unique_ptr<ISensorData> record(factories[size_t(type)]->Create());
        ASSERT_EQ(record->getType(), type);
        int length = 0;
        const unsigned char* form = record->serialize(&length);
        forms.emplace_back(form, form + length);
        appendSDatPacket(datagram, type, *record, type % 3, 7);
    }
    Receiver receiver;
    EXPECT_EQ(receiver.scan(datagram), size_t(ISensorData::TYPE_COUNT));
    ASSERT_EQ(receiver.packets.size(), size_t(ISensorData::TYPE_COUNT));
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
        SCOPED_TRACE(type);
        const SDatPacket& p = receiver.packets[size_t(type)];
        ASSERT_TRUE(p.store());
        EXPECT_EQ(p.type, type);
        EXPECT_EQ(p.warningLevel, type % 3);
        EXPECT_EQ(p.consumed, size_t(SDAT_HEADER_SIZE) + forms[size_t(type)].size());
        EXPECT_EQ(Bytes(p.payload, p.payload + p.length), forms[size_t(type)]);
        std::unique_ptr<ISensorData> copy(factories[size_t(type)]->Create());
        EXPECT_TRUE(copy->deserialize(p.payload, p.length));
        int length = 0;
        const unsigned char* again = copy->serialize(&length);
        EXPECT_EQ(Bytes(again, again + length), forms[size_t(type)]);
    }
    EXPECT_TRUE(receiver.log.empty());
}

TEST(SDatPacket, LayoutAndChecksum) {
    // Magic, type 1, length 0, warning 0, sequence 0: (0x53 + 0x44 + 0x61 + 0x74 + 1) mod 256.
    const Bytes empty = packet(1, 0);
    ASSERT_EQ(empty.size(), 15u);
    EXPECT_EQ(empty, (Bytes{'S', 'D', 'a', 't', 1, 0, 0, 0, 0, 0, 0, 0, 0x6D, 0, 0}));
    const Bytes p = packet(22, 0xAB, {1, 2, 3}, -1);
    EXPECT_EQ(p, (Bytes{'S', 'D', 'a', 't', 22, 0, 0, 0, 3, 0, 0, 0, 0x35, 0xFF, 0xAB, 1, 2, 3}));

    struct Case {
        std::string bytes;
        int length, leaveOut, sum;
    };
    const std::vector<Case> cases = {
        {"", 0, 0, 0},
        {"abc", 0, -1, 0},
        {"abc", -5, -1, 0},
        {"abc", 3, -1, ('a' + 'b' + 'c') % 256},
        {"abc", 3, 1, ('a' + 'c') % 256},
        {"abc", 2, 2, ('a' + 'b') % 256}, // the left-out index beyond the length
        {"\xFF\xFF", 2, -1, 0xFE},      // 8 bits, from signed characters
        {"\x80\x80\x01", 3, -1, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(calcCheckSum(c.bytes.data(), c.length, c.leaveOut), c.sum);
    }
}

TEST(SDatPacket, SequenceNumberSteppedByTheForwardPeriod) {
    struct Case {
        uint64_t ms;
        int period;
        uint8_t number;
    };
    for (const Case& c : std::vector<Case>{{0, 37, 0},
                                           {36, 37, 0},
                                           {37, 37, 1},
                                           {9471, 37, 255},
                                           {9472, 37, 0},
                                           {1000, 37, 27},
                                           {5'000'000'000ull, 100, uint8_t(50'000'000 % 256)},
                                           {12, 0, 12}}) // a period of 0 counts as 1 ms
        EXPECT_EQ(sdatSequenceNumber(c.ms, c.period), c.number) << c.ms << " " << c.period;
}

TEST(SDatPacket, SequenceTest) {
    struct Case {
        uint8_t lastAccepted, received;
        bool passes;
        int difference; // in the log line of a refusal
    };
    const std::vector<Case> cases = {
        {0, 0, true, 0},      {0, 200, true, 0},    {0, 255, true, 0},    // a new receiver takes anything
        {250, 3, true, 0},    {250, 5, false, 11},  {250, 250, true, 0},  {250, 248, true, 0},
        {250, 247, true, 0},  {100, 90, true, 0},   {100, 0, true, 0},    {200, 40, false, 96},
        {200, 72, true, 0},   {200, 71, false, 127}, {255, 9, true, 0},   {255, 10, false, 11},
        {10, 255, true, 0},   {1, 0, true, 0},      {128, 0, true, 0},    {129, 0, false, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastAccepted) + " " + std::to_string(c.received));
        Receiver r;
        r.sequence.lastAccepted = c.lastAccepted;
        r.sequence.rejectCounter = 3;
        const SDatPacket p = r.read(packet(0, c.received, {9}));
        EXPECT_EQ(r.sequence.lastReceived, c.received);
        EXPECT_EQ(p.consumed, 16u);
        if (c.passes) {
            EXPECT_TRUE(p.store());
            EXPECT_EQ(r.sequence.lastAccepted, c.received);
            EXPECT_EQ(r.sequence.rejectCounter, 0);
            EXPECT_TRUE(r.log.empty());
        } else {
            EXPECT_EQ(p.outcome, SDatPacket::OUT_OF_ORDER);
            EXPECT_EQ(r.sequence.lastAccepted, c.lastAccepted);
            EXPECT_EQ(r.sequence.rejectCounter, 4);
            EXPECT_EQ(r.log, (std::vector<std::string>{"outOfOrder: seqNr=" + std::to_string(c.received) +
                                                       " oldSeqNr=" + std::to_string(c.lastAccepted) +
                                                       " Diff=" + std::to_string(c.difference) + " Counter=4\n"}));
        }
    }
}

TEST(SDatPacket, RejectCounterReleasesAfter27Refusals) {
    Receiver r;
    r.sequence.lastAccepted = 200;
    Bytes datagram;
    for (int i = 0; i < 28; ++i) datagram = datagram + packet(3, 40);
    r.scan(datagram);
    ASSERT_EQ(r.packets.size(), 28u);
    for (int i = 0; i < 27; ++i) EXPECT_EQ(r.packets[size_t(i)].outcome, SDatPacket::OUT_OF_ORDER) << i;
    EXPECT_TRUE(r.packets[27].store());
    EXPECT_EQ(r.sequence.lastAccepted, 40);
    EXPECT_EQ(r.sequence.rejectCounter, 0);
    EXPECT_EQ(r.log.size(), 27u);
    EXPECT_EQ(r.log.back(), "outOfOrder: seqNr=40 oldSeqNr=200 Diff=96 Counter=27\n");

    // A packet that passes in between starts the count again.
    Receiver again;
    again.sequence.lastAccepted = 200;
    again.scan(packet(3, 40) + packet(3, 40) + packet(3, 201) + packet(3, 40));
    EXPECT_EQ(again.storedTypes().size(), 1u);
    EXPECT_EQ(again.sequence.rejectCounter, 1);
}

TEST(SDatPacket, AWrongChecksumStillMovesTheReference) {
    Receiver r;
    r.sequence.lastAccepted = 10;
    r.sequence.rejectCounter = 5;
    Bytes bad = packet(2, 12, {1, 2});
    bad[15] ^= 0x40;
    const SDatPacket p = r.read(bad);
    EXPECT_EQ(p.outcome, SDatPacket::WRONG_CHECKSUM);
    EXPECT_FALSE(p.store());
    EXPECT_EQ(p.consumed, 17u);
    EXPECT_EQ(r.sequence.lastAccepted, 12);
    EXPECT_EQ(r.sequence.rejectCounter, 0);
    EXPECT_EQ(r.log, std::vector<std::string>{"Wrong checksum\n"});
}

TEST(SDatPacket, ChecksumsOf0x80AndMoreAreAccepted) {
    for (int sum = 0; sum < 256; ++sum) {
        // A payload byte that brings the packet's sum to `sum`.
        Bytes p = packet(5, 0, {0});
        const int rest = calcCheckSum(reinterpret_cast<const char*>(p.data()), int(p.size()), 12);
        p[15] = static_cast<unsigned char>(sum - rest);
        p[12] = static_cast<unsigned char>(sum);
        Receiver r;
        ASSERT_TRUE(r.read(p).store()) << sum;
    }
}

TEST(SDatPacket, ScansOfReceivedDatagrams) {
    const Bytes a = packet(0, 1, {1, 2, 3, 4});
    const Bytes b = packet(1, 1, {5});
    Bytes negative = packet(4, 1);
    setLength(negative, 0, -15);
    Bytes huge = packet(4, 1);
    setLength(huge, 0, 0x7FFFFFF0);
    // A packet cut short, with a whole packet inside its payload.
    const Bytes inner = packet(6, 1, {7, 7});
    Bytes cut = packet(7, 1, text("xx") + inner + text("yyyyyyyy"));
    cut.resize(cut.size() - 5);
    struct Case {
        const char* name;
        Bytes datagram;
        size_t magics;
        std::vector<int> stored;
    };
    const std::vector<Case> cases = {
        {"junk only", text("SDa SDaX sdat S"), 0, {}},
        {"four bytes or fewer", text("SDat"), 0, {}},
        {"junk in front", text("abc") + a, 1, {0}},
        {"back to back", a + b, 2, {0, 1}},
        {"a magic in the last four bytes", a + text("SDat"), 1, {0}},
        {"a header cut off", a + text("SDat") + Bytes{6, 0, 0, 0, 0}, 2, {0}},
        {"a payload cut off: the scan steps on and finds the packet inside", cut, 2, {6}},
        {"a negative length", negative + a, 2, {0}},
        {"a length far beyond the datagram", huge + b, 2, {1}},
        {"unknown types consume their packet", packet(23, 1, {1}) + packet(-1, 1) + b, 3, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Receiver r;
        EXPECT_EQ(r.scan(c.datagram), c.magics);
        EXPECT_EQ(r.storedTypes(), c.stored);
    }
}

TEST(SDatPacket, MalformedPacketsChangeNothing) {
    Bytes negative = packet(4, 99);
    setLength(negative, 0, -1);
    const Bytes whole = packet(4, 99, {1, 2, 3});
    for (const Bytes& datagram : {negative, Bytes(whole.begin(), whole.end() - 1), Bytes(whole.begin(), whole.begin() + 14)}) {
        Receiver r;
        r.sequence = {5, 6, 7};
        const SDatPacket p = r.read(datagram);
        EXPECT_EQ(p.outcome, SDatPacket::MALFORMED);
        EXPECT_EQ(p.consumed, 1u);
        EXPECT_EQ(r.sequence.lastAccepted, 5);
        EXPECT_EQ(r.sequence.lastReceived, 6);
        EXPECT_EQ(r.sequence.rejectCounter, 7);
        EXPECT_TRUE(r.log.empty());
    }
}

TEST(SDatPacket, NoStaleBytesOfAnEarlierDatagram) {
    // The receive buffer still holds a whole packet; the new datagram is its first 20 bytes.
    Bytes buffer = packet(9, 0, Bytes(30, 0x11));
    SDatSequence sequence;
    size_t stored = 0;
    scanSDatDatagram(buffer.data(), 20, sequence, nullptr, [&](const SDatPacket& p) { stored += p.store(); });
    EXPECT_EQ(stored, 0u);
    scanSDatDatagram(buffer.data(), buffer.size(), sequence, nullptr, [&](const SDatPacket& p) { stored += p.store(); });
    EXPECT_EQ(stored, 1u);
}

TEST(SDatPacket, APacketReachingTheEndOfTheReceiveBufferEndsTheScan) {
    // A buffer of 64 bytes filled by one datagram whose first packet ends at its very end.
    const Bytes p = packet(2, 9, Bytes(64 - 15, 0x22));
    Receiver r;
    EXPECT_EQ(r.scan(p, 64), 1u);
    EXPECT_EQ(r.packets.at(0).outcome, SDatPacket::BEYOND_BUFFER);
    EXPECT_EQ(r.packets.at(0).consumed, 64u);
    EXPECT_EQ(r.sequence.lastReceived, 0);
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(r.scan(p, 65), 1u);
    EXPECT_TRUE(r.packets.at(1).store());
}

} // namespace
