#include "GDL90TestSupport.h"

#include <random>

#include "sensors/gdl90/HeartbeatGDL90Message.h"
#include "sensors/gdl90/StratuxHeartbeatMessage.h"
#include "sensors/gdl90/UATUplinkGDL90Message.h"
#include "sensors/gdl90/UnknownGDL90Message.h"
#include "util/timing.h"

namespace {

const Bytes kHeartbeatFrame = {0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02, 0xB3, 0x8B, 0x7E};

// A message of `length` bytes whose check sequence contains `crcByte`
// (searched by varying the last byte), to exercise stuffed check bytes.
Bytes messageWithCrcByte(uint8_t id, size_t length, uint8_t crcByte) {
    Bytes m(length, 0x11);
    m[0] = id;
    for (unsigned v = 0; v < 65536; ++v) {
        m[length - 2] = static_cast<uint8_t>(v >> 8);
        m[length - 1] = static_cast<uint8_t>(v);
        const uint16_t crc = computeGDL90CRC(m.data(), static_cast<uint32_t>(m.size()));
        if ((crc & 0xFF) == crcByte || (crc >> 8) == crcByte) return m;
    }
    ADD_FAILURE() << "no message found";
    return m;
}

} // namespace

TEST(GDL90Parser, PublicHeartbeatFrame) {
    GDL90Parser parser;
    EXPECT_EQ(feed(parser, kHeartbeatFrame), std::vector<size_t>{10});
    EXPECT_EQ(parser.getLastFrameSize(), 11u);
    EXPECT_EQ((Bytes(parser.getLastMessage(), parser.getLastMessage() + 7)),
              (Bytes{0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02}));
    std::unique_ptr<IGDL90Message> message(parser.createParsedMessage());
    EXPECT_EQ(message->getType(), IGDL90Message::HEARTBEAT);
}

TEST(GDL90Parser, FramingEdges) {
    const Bytes hb = kHeartbeatFrame;
    const Bytes body(hb.begin() + 1, hb.end()); // the heartbeat without its opening flag
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // 0x7D 0x7E inside a frame: 0x5E is stored and the frame goes on.
    Bytes escapedFlag = frameOf({0xCC, 0x5E, 0x11});
    ASSERT_EQ(escapedFlag.size(), 7u);
    escapedFlag[2] = 0x7E;
    escapedFlag.insert(escapedFlag.begin() + 2, 0x7D);
    const struct {
        const char* name;
        Bytes stream;
        std::vector<size_t> completed;
    } cases[] = {
        {"closing flag directly followed by the next opening flag", cat({hb, hb}), {10, 21}},
        {"a closing flag also opens the next frame", cat({hb, body, hb}), {10, 20, 31}},
        {"garbage before the first flag is ignored", cat({{0x00, 0x41, 0x7D, 0x5E}, hb}), {14}},
        {"two bytes between flags: dropped, the flag opens the next frame", cat({{0x7E, 0x01, 0x02}, hb}), {13}},
        {"empty frame: dropped", cat({{0x7E, 0x7E}, body}), {11}},
        {"three bytes (id and check sequence) are a frame", frameOf({0xCC}), {4}},
        {"check sequence 0 on a heartbeat of its length", {0x7E, 0x00, 0x81, 0x41, 0x12, 0x34, 0x08, 0x02, 0x00, 0x00, 0x7E}, {10}},
        {"bad check sequence", {0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x03, 0xB3, 0x8B, 0x7E}, {}},
        {"a frame after a bad one", cat({{0x7E, 0x00, 0x01, 0x02, 0x03, 0x04, 0x7E}, hb}), {17}},
        {"escape then flag continues the frame", escapedFlag, {7}},
        {"escape then flag, then a short frame", cat({{0x7E, 0xCC, 0x7D, 0x7E}, hb}), {14}},
    };
    for (const auto& c : cases) {
        GDL90Parser parser;
        std::vector<size_t> completed;
        capturedStderr([&] { completed = feed(parser, c.stream); });
        EXPECT_EQ(completed, c.completed) << c.name;
    }
}

TEST(GDL90Parser, ShortestFrameDispatchesOnTheIdAlone) {
    GDL90Parser parser;
    const Bytes frame = frameOf({0xCC});
    ASSERT_EQ(frame.size(), 5u);
    ASSERT_EQ(feed(parser, frame).size(), 1u);
    EXPECT_EQ(parser.getLastFrameSize(), 5u);
    std::unique_ptr<IGDL90Message> message(parser.createParsedMessage());
    ASSERT_EQ(message->getType(), IGDL90Message::STRATUX_HEARTBEAT);
    // The status byte lies past the message: it reads as zero.
    const auto* hb = as<StratuxHeartbeatMessage>(message);
    EXPECT_FALSE(hb->isGPSValid);
    EXPECT_EQ(hb->protocolVersion, 0);
}

TEST(GDL90Parser, EscapesAreUndoneInMessageAndCheckSequence) {
    GDL90Parser parser;
    // 0x7D 0x5E -> 0x7E, 0x7D 0x5D -> 0x7D, and an escape XORs whatever follows.
    const Bytes unstuffed = {0xCC, 0x7E, 0x7D, 0x41, 0x5E, 0x5D};
    Bytes stream = {0x7E, 0xCC, 0x7D, 0x5E, 0x7D, 0x5D, 0x7D, 0x61, 0x7D, 0x7E, 0x7D, 0x7D};
    const uint16_t crc = computeGDL90CRC(unstuffed.data(), static_cast<uint32_t>(unstuffed.size()));
    for (uint8_t b : {uint8_t(crc), uint8_t(crc >> 8)}) {
        if (b == 0x7E || b == 0x7D) stream.push_back(0x7D);
        stream.push_back(b == 0x7E || b == 0x7D ? uint8_t(b ^ 0x20) : b);
    }
    stream.push_back(0x7E);
    ASSERT_EQ(feed(parser, stream), std::vector<size_t>{stream.size() - 1});
    EXPECT_EQ((Bytes(parser.getLastMessage(), parser.getLastMessage() + parser.getLastFrameSize() - 4)), unstuffed);

    for (uint8_t crcByte : {uint8_t(0x7E), uint8_t(0x7D)}) {
        const Bytes message = messageWithCrcByte(0x0B, 5, crcByte);
        const Bytes frame = frameOf(message);
        EXPECT_EQ(frame.size(), message.size() + 5) << "one check byte stuffed";
        GDL90Parser p;
        EXPECT_EQ(feed(p, frame), std::vector<size_t>{frame.size() - 1});
    }
}

TEST(GDL90Parser, BadChecksumIsReported) {
    GDL90Parser parser;
    const Bytes bad = {0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x03, 0xB3, 0x8B, 0x7E};
    const uint16_t computed = computeGDL90CRC(bad.data() + 1, 7);
    const std::string err = capturedStderr([&] { EXPECT_TRUE(feed(parser, bad).empty()); });
    EXPECT_EQ(err, "Bad Checksum received: 35763 calculated: " + std::to_string(computed) + "\n");
}

TEST(GDL90Parser, OverflowDropsTheFrameUntilTheNextFlag) {
    GDL90Parser parser;
    Bytes stream = {0x7E};
    stream.insert(stream.end(), 65534, 0x41);
    std::string err = capturedStderr([&] { EXPECT_TRUE(feed(parser, stream).empty()); });
    EXPECT_EQ(err, "") << "65,535 bytes still fit";

    // The 65,535th byte after the flag fills the buffer; what follows up to
    // the next flag is ignored, and that flag opens a new frame.
    Bytes rest = {0x41};
    rest.insert(rest.end(), 1000, 0x42);
    rest.insert(rest.end(), kHeartbeatFrame.begin(), kHeartbeatFrame.end());
    std::vector<size_t> completed;
    err = capturedStderr([&] { completed = feed(parser, rest); });
    EXPECT_EQ(err, "GDL90 buffer overflow detected\n");
    EXPECT_EQ(completed, std::vector<size_t>{rest.size() - 1});
    std::unique_ptr<IGDL90Message> message(parser.createParsedMessage());
    EXPECT_EQ(message->getType(), IGDL90Message::HEARTBEAT);
}

TEST(GDL90Parser, NewParserGivesUnknownMessage) {
    GDL90Parser parser;
    EXPECT_EQ(parser.getLastFrameSize(), 0u);
    std::unique_ptr<IGDL90Message> message(parser.createParsedMessage());
    ASSERT_EQ(message->getType(), IGDL90Message::UNKNOWN);
    EXPECT_EQ(as<UnknownGDL90Message>(message)->id, 0xFF);
}

TEST(GDL90Parser, DispatchTable) {
    const int U = IGDL90Message::UNKNOWN;
    auto msg = [](Bytes head, size_t frameSize) {
        head.resize(frameSize - 4, 0x01);
        return head;
    };
    const struct {
        const char* name;
        Bytes message;
        int type;
        int unknownId; // the id an unknown message keeps
    } cases[] = {
        {"heartbeat, frame 9", msg({0x00}, 9), IGDL90Message::HEARTBEAT, 0},
        {"heartbeat, frame 8", msg({0x00}, 8), U, 0x00},
        {"traffic, frame 30", msg({0x14}, 30), IGDL90Message::TRAFFIC, 0},
        {"traffic, frame 29", msg({0x14}, 29), U, 0x14},
        {"ownship, frame 30", msg({0x0A}, 30), IGDL90Message::OWNSHIP, 0},
        {"ownship, frame 29", msg({0x0A}, 29), U, 0x0A},
        {"geometric altitude, frame 7", msg({0x0B}, 7), IGDL90Message::OWNSHIP_GEO_ALT, 0},
        {"geometric altitude, frame 6", msg({0x0B}, 6), U, 0x0B},
        {"uplink, frame 436", msg({0x07}, 436), IGDL90Message::UAT_UPLINK, 0},
        {"uplink, frame 435", msg({0x07}, 435), U, 0x07},
        {"Stratux heartbeat, any size", msg({0xCC}, 5), IGDL90Message::STRATUX_HEARTBEAT, 0},
        {"Stratux AHRS, frame 26", msg({0x4C, 0x45, 0x01, 0x01}, 26), IGDL90Message::STRATUX_AHRS, 0},
        {"Stratux AHRS, frame 25", msg({0x4C, 0x45, 0x01, 0x01}, 25), U, 0x4C},
        {"Stratux AHRS, wrong version", msg({0x4C, 0x45, 0x01, 0x02}, 40), U, 0x4C},
        {"Levil AoA, frame 12", msg({0x4C, 0x45, 0x02, 0x00}, 12), IGDL90Message::LEVIL_AOA, 0},
        {"Levil AoA, frame 11", msg({0x4C, 0x45, 0x02, 0x00}, 11), U, 0x4C},
        {"Levil GPS status, any 4th byte", msg({0x4C, 0x45, 0x07, 0x33}, 14), IGDL90Message::LEVIL_GPS_STATUS, 0},
        {"Levil GPS status, frame 13", msg({0x4C, 0x45, 0x07}, 13), U, 0x4C},
        {"0x4C without 0x45", msg({0x4C, 0x46, 0x01, 0x01}, 40), U, 0x4C},
        {"0x4C alone: sub-ids read as zero", msg({0x4C}, 5), U, 0x4C},
        {"ForeFlight id", msg({0x65, 0x00}, 6), IGDL90Message::FFID, 0},
        {"ForeFlight AHRS", msg({0x65, 0x01}, 6), IGDL90Message::FFAHRS, 0},
        {"ForeFlight, other sub-id", msg({0x65, 0x02}, 20), U, 0x65},
        {"Talos pressure, frame 39", msg({0x3D}, 39), IGDL90Message::TALOS_PRESSURE, 0},
        {"Talos pressure, frame 38", msg({0x3D}, 38), U, 0x3D},
        {"Talos temperature, frame 23", msg({0x41}, 23), IGDL90Message::TALOS_TEMPERATURE, 0},
        {"Talos temperature, frame 22", msg({0x41}, 22), U, 0x41},
        {"Talos GPS, frame 38", msg({0x42}, 38), IGDL90Message::TALOS_GPS, 0},
        {"Talos GPS, frame 37", msg({0x42}, 37), U, 0x42},
        {"Talos gyro, frame 30", msg({0x3E}, 30), IGDL90Message::TALOS_GYRO, 0},
        {"Talos gyro, frame 29", msg({0x3E}, 29), U, 0x3E},
        {"Talos acceleration, frame 30", msg({0x3F}, 30), IGDL90Message::TALOS_ACC, 0},
        {"Talos acceleration, frame 29", msg({0x3F}, 29), U, 0x3F},
        {"Talos AoA, frame 50", msg({0x53}, 50), IGDL90Message::TALOS_AOA, 0},
        {"Talos AoA, frame 49", msg({0x53}, 49), U, 0x53},
        {"Talos attitude, frame 54", msg({0x47}, 54), IGDL90Message::TALOS_ATTITUDE, 0},
        {"Talos attitude, frame 53", msg({0x47}, 53), U, 0x47},
        {"Talos compass, frame 82", msg({0x48}, 82), IGDL90Message::TALOS_COMPASS, 0},
        {"Talos compass, frame 81", msg({0x48}, 81), U, 0x48},
        {"uplink-initialisation id (not read)", msg({0x02}, 10), U, 0x02},
        {"any other id", msg({0xFE}, 10), U, 0xFE},
    };
    for (const auto& c : cases) {
        std::unique_ptr<IGDL90Message> message;
        capturedStdout([&] { message = decode(c.message); });
        ASSERT_TRUE(message) << c.name;
        EXPECT_EQ(message->getType(), c.type) << c.name;
        if (c.type == U) {
            auto* unknown = dynamic_cast<UnknownGDL90Message*>(message.get());
            ASSERT_NE(unknown, nullptr) << c.name;
            EXPECT_EQ(unknown->id, c.unknownId) << c.name;
        }
    }
}

TEST(GDL90Parser, ShortMessagesReadZerosNotStaleBytes) {
    GDL90Parser parser;
    // A long frame leaves 0xAA bytes in the buffer...
    decodeWith(parser, Bytes(600, 0xAA));
    // ...a heartbeat of frame size 9 (message 5 bytes) reads its message
    // counts from past its end: they must come out as zero.
    const std::unique_ptr<IGDL90Message> message = decodeWith(parser, {0x00, 0x81, 0x41, 0xDB, 0xD0});
    const auto* hb = as<HeartbeatGDL90Message>(message);
    ASSERT_NE(hb, nullptr);
    EXPECT_EQ(hb->secondsSinceMidnight, 0xD0DBu);
    EXPECT_EQ(hb->messageCount, 0);
    // The same for an uplink of the shortest accepted frame: the last four
    // payload bytes lie past the message.
    decodeWith(parser, Bytes(600, 0xAA));
    Bytes uplink(432, 0x55);
    uplink[0] = 0x07;
    const std::unique_ptr<IGDL90Message> up = decodeWith(parser, uplink);
    const auto* payload = as<UATUplinkGDL90Message>(up);
    ASSERT_NE(payload, nullptr);
    ASSERT_EQ(payload->payload.size(), 432u);
    EXPECT_EQ(payload->payload[427], 0x55);
    EXPECT_EQ((Bytes(payload->payload.begin() + 428, payload->payload.end())), Bytes(4, 0));
}

TEST(GDL90Parser, WriterFramesParseBack) {
    std::mt19937 random(11);
    GDL90Parser parser;
    Bytes stream;
    std::vector<Bytes> messages;
    for (int i = 0; i < 300; ++i) {
        Bytes m(1 + random() % 500);
        // Many flag and escape bytes, so stuffing is exercised throughout.
        for (uint8_t& b : m) b = (random() % 4 == 0) ? uint8_t(0x7D + random() % 2) : uint8_t(random());
        messages.push_back(m);
        const Bytes frame = frameOf(m);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    size_t next = 0;
    capturedStdout([&] {
        for (uint8_t byte : stream) {
            if (!parser.parse(byte)) continue;
            ASSERT_LT(next, messages.size());
            const Bytes& m = messages[next++];
            ASSERT_EQ(parser.getLastFrameSize(), m.size() + 4);
            ASSERT_EQ(Bytes(parser.getLastMessage(), parser.getLastMessage() + m.size()), m);
            delete parser.createParsedMessage();
        }
    });
    EXPECT_EQ(next, messages.size());
}

TEST(GDL90Parser, FloodOfBadFramesWritesFewLines) {
    GDL90Parser parser;
    Bytes bad = {0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x03, 0xB3, 0x8B, 0x7E};
    Bytes overflow(70000, 0x41);
    overflow[0] = 0x7E;
    const uint64_t start = getMilliSecs();
    const std::string err = capturedStderr([&] {
        for (int i = 0; i < 2000; ++i) feed(parser, bad);
        for (int i = 0; i < 20; ++i) feed(parser, overflow);
        EXPECT_EQ(feed(parser, kHeartbeatFrame).size(), 1u) << "good frames still pass";
    });
    const uint64_t seconds = (getMilliSecs() - start) / 1000 + 1;
    const size_t lines = countLines(err, "\n");
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, 6 * (seconds + 1)) << "at most 5 lines and one note per second";
    EXPECT_EQ(err.rfind("Bad Checksum received: ", 0), 0u);
}

TEST(GDL90Message, TypeNamesAndTimeouts) {
    const struct {
        int type;
        const char* name;
        double timeout;
    } cases[] = {
        {0, "HEARTBEAT", 2},          {1, "UPLINK", 20},           {2, "OWNSHIP", 3.25},
        {3, "OWNSHIP_GEO_ALT", 3.25}, {4, "TRAFFIC", 20},          {5, "FFAHRS", 1},
        {6, "FFID", 20},              {7, "STRATUX_HEARTBEAT", 2}, {8, "STRATUX_AHRS", 1},
        {9, "UAT_UPLINK", 20},        {10, "TALOS_PRESSURE", 3},   {11, "TALOS_TEMPERATURE", 3},
        {12, "TALOS_GPS", 3.5},       {13, "TALOS_GYRO", 3},       {14, "TALOS_ACC", 3},
        {15, "TALOS_AOA", 3},         {16, "TALOS_ATTITUDE", 3},   {17, "TALOS_COMPASS", 3},
        {18, "LEVIL_AOA", 3},         {19, "LEVIL_GPS_STATUS", 3.5},
    };
    ASSERT_EQ(std::size(cases), size_t(IGDL90Message::TYPE_COUNT));
    for (const auto& c : cases) {
        EXPECT_EQ(IGDL90Message::type2Name[c.type], c.name);
        EXPECT_EQ(gdl90PacketTimeout[c.type], c.timeout) << c.name;
    }
}

TEST(GDL90Message, CurrentWhileYoungerThanTimeout) {
    EXPECT_TRUE(isGDL90MessageCurrent(IGDL90Message::STRATUX_AHRS, 10.0, 10.99));
    EXPECT_FALSE(isGDL90MessageCurrent(IGDL90Message::STRATUX_AHRS, 10.0, 11.0));
    EXPECT_TRUE(isGDL90MessageCurrent(IGDL90Message::TRAFFIC, 10.0, 29.9));
    EXPECT_FALSE(isGDL90MessageCurrent(IGDL90Message::UNKNOWN, 10.0, 10.0));
    EXPECT_FALSE(isGDL90MessageCurrent(-1, 10.0, 10.0));
    EXPECT_FALSE(isGDL90MessageCurrent(1000, 10.0, 10.0));
}
