#include "GDL90TestSupport.h"

#include "sensors/gdl90/HeartbeatGDL90Message.h"
#include "sensors/gdl90/OwnShipGDL90Message.h"
#include "sensors/gdl90/OwnShipGeoAltGDL90Message.h"
#include "sensors/gdl90/TrafficGDL90Message.h"
#include "sensors/gdl90/UATUplinkGDL90Message.h"
#include "sensors/gdl90/UnknownGDL90Message.h"

namespace {

Bytes trafficWith(std::initializer_list<std::pair<size_t, Bytes>> changes, uint8_t id = 0x14) {
    MessageBuilder b(kTrafficN825V);
    b.bytes[0] = id;
    for (const auto& c : changes) b.at(c.first, c.second);
    return b.bytes;
}

} // namespace

TEST(HeartbeatGDL90Message, PublicExample) {
    const auto message = decode({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02});
    const auto* hb = as<HeartbeatGDL90Message>(message);
    ASSERT_NE(hb, nullptr);
    EXPECT_EQ(hb->statusByte1, 0x81);
    EXPECT_EQ(hb->statusByte2, 0x41);
    EXPECT_EQ(hb->secondsSinceMidnight, 53467u); // 0xD0DB, bit 16 clear
    EXPECT_EQ(hb->messageCount, 0x0208);
    EXPECT_FALSE(hb->isTimeStampAvail());
    EXPECT_EQ(hb->getTimeStampIfAvail(), 0.0);
    EXPECT_TRUE(hb->isValidMsg());
    EXPECT_EQ(capturedStdout([&] { hb->print(); }),
              "HeartbeatGDL90Message: messageCount: 520 secondsSinceMidnight: 53467\n");
}

TEST(HeartbeatGDL90Message, TimeStampBit16) {
    const auto message = decode({0x00, 0x00, 0x80, 0x10, 0x0E, 0x00, 0x00});
    EXPECT_EQ(as<HeartbeatGDL90Message>(message)->secondsSinceMidnight, 69136u);
}

TEST(TrafficGDL90Message, PublicExampleN825V) {
    const auto message = decode(kTrafficN825V);
    const auto* t = as<TrafficGDL90Message>(message);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getType(), IGDL90Message::TRAFFIC);
    EXPECT_FALSE(t->trafficAlertStatus);
    EXPECT_EQ(t->addressType, 0);
    EXPECT_EQ(t->address, 052642511u); // octal, as the example gives it
    EXPECT_TRUE(t->posAvail);
    // The example's values to within one step of the encoding (180 / 2^23 degrees).
    EXPECT_NEAR(t->pos.latitude, 44.90708, 2.15e-5);
    EXPECT_NEAR(t->pos.longitude, -122.99488, 2.15e-5);
    EXPECT_DOUBLE_EQ(t->pos.latitude, 2092821 * 2.14576721191406e-5);
    EXPECT_TRUE(t->altitudeValid);
    EXPECT_DOUBLE_EQ(t->pressureAltitude, 5000 * 0.3048);
    EXPECT_EQ(t->miscId, 1); // true track
    EXPECT_FALSE(t->isExtrapolated);
    EXPECT_TRUE(t->isAirborne);
    EXPECT_EQ(t->navigationIntegrityCategory, 10);
    EXPECT_EQ(t->navigationAccuracyCategoryPosition, 9);
    EXPECT_TRUE(t->velocityAvailable);
    EXPECT_EQ(t->velocity, 123.0);
    EXPECT_TRUE(t->verticalSpeedAvailable);
    EXPECT_DOUBLE_EQ(t->verticalSpeed, 0.32512); // 64 ft/min climb
    EXPECT_EQ(t->track, 45.0);
    EXPECT_EQ(t->emitterCategory, 1); // light
    EXPECT_EQ(t->callSign, "N825V");
    EXPECT_EQ(t->emergencyPriorityCode, 0);
}

TEST(TrafficGDL90Message, FieldDecodingTable) {
    struct Case {
        const char* name;
        Bytes message;
        std::function<void(const TrafficGDL90Message&)> check;
    };
    const Case cases[] = {
        {"alert nibble 1, address type 0x0F", trafficWith({{1, {0x1F}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_TRUE(t.trafficAlertStatus);
             EXPECT_EQ(t.addressType, 6);
         }},
        {"alert nibble 2 is no alert, address type 5", trafficWith({{1, {0x25}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_FALSE(t.trafficAlertStatus);
             EXPECT_EQ(t.addressType, 5);
         }},
        {"altitude 0xFFF: not valid", trafficWith({{11, {0xFF, 0xF9}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_FALSE(t.altitudeValid);
             EXPECT_EQ(t.pressureAltitude, 0.0);
             EXPECT_TRUE(t.isAirborne) << "the low nibble is separate";
         }},
        {"altitude 0: -1000 ft", trafficWith({{11, {0x00, 0x09}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_TRUE(t.altitudeValid);
             EXPECT_DOUBLE_EQ(t.pressureAltitude, -304.8);
         }},
        {"latitude 0x800000 is beyond the pole: no position", trafficWith({{5, {0x80, 0x00, 0x00}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_DOUBLE_EQ(t.pos.latitude, -8388608 * 2.14576721191406e-5);
             EXPECT_FALSE(t.posAvail);
         }},
        {"latitude 90 north is a position", trafficWith({{5, {0x40, 0x00, 0x00}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_NEAR(t.pos.latitude, 90.0, 1e-9);
             EXPECT_TRUE(t.posAvail);
         }},
        {"longitude 0x800000: -180", trafficWith({{8, {0x80, 0x00, 0x00}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_NEAR(t.pos.longitude, -180.0, 1e-9);
             EXPECT_TRUE(t.posAvail);
         }},
        {"latitude, longitude and NIC zero: no position", trafficWith({{5, Bytes(6, 0)}, {13, {0x09}}}),
         [](const TrafficGDL90Message& t) { EXPECT_FALSE(t.posAvail); }},
        {"zero position with NIC: a position (0, 0)", trafficWith({{5, Bytes(6, 0)}, {13, {0x19}}}),
         [](const TrafficGDL90Message& t) { EXPECT_TRUE(t.posAvail); }},
        {"velocity 0xFFF: not available", trafficWith({{14, {0xFF, 0xF0}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_FALSE(t.velocityAvailable);
             EXPECT_EQ(t.velocity, 0.0);
         }},
        {"vertical 0xFFF: one step down", trafficWith({{15, {0xBF, 0xFF}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_TRUE(t.verticalSpeedAvailable);
             EXPECT_DOUBLE_EQ(t.verticalSpeed, -0.32512);
             EXPECT_EQ(t.velocity, 123.0);
         }},
        {"vertical 0x800: not available", trafficWith({{15, {0xB8, 0x00}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_FALSE(t.verticalSpeedAvailable);
             EXPECT_EQ(t.verticalSpeed, 0.0);
         }},
        {"vertical 0x1FD: 32,576 ft/min climb", trafficWith({{15, {0xB1, 0xFD}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_TRUE(t.verticalSpeedAvailable);
             EXPECT_DOUBLE_EQ(t.verticalSpeed, 509 * 0.32512);
         }},
        {"vertical 0x1FE: the field's end, 32,640 ft/min: not available", trafficWith({{15, {0xB1, 0xFE}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_FALSE(t.verticalSpeedAvailable);
             EXPECT_EQ(t.verticalSpeed, 0.0);
         }},
        {"vertical 0x7FF: reserved", trafficWith({{15, {0xB7, 0xFF}}}),
         [](const TrafficGDL90Message& t) { EXPECT_FALSE(t.verticalSpeedAvailable); }},
        {"vertical 0x801: reserved", trafficWith({{15, {0xB8, 0x01}}}),
         [](const TrafficGDL90Message& t) { EXPECT_FALSE(t.verticalSpeedAvailable); }},
        {"vertical 0xE02: 32,640 ft/min descent: not available", trafficWith({{15, {0xBE, 0x02}}}),
         [](const TrafficGDL90Message& t) { EXPECT_FALSE(t.verticalSpeedAvailable); }},
        {"vertical 0xE03: 32,576 ft/min descent", trafficWith({{15, {0xBE, 0x03}}}),
         [](const TrafficGDL90Message& t) { EXPECT_DOUBLE_EQ(t.verticalSpeed, -509 * 0.32512); }},
        {"velocity 2000 kt", trafficWith({{14, {0x7D, 0x00}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_TRUE(t.velocityAvailable);
             EXPECT_EQ(t.velocity, 2000.0);
         }},
        {"velocity 2001 kt: faster than any aircraft", trafficWith({{14, {0x7D, 0x10}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_FALSE(t.velocityAvailable);
             EXPECT_EQ(t.velocity, 0.0);
         }},
        {"velocity 0xFFE: 4094 kt or more", trafficWith({{14, {0xFF, 0xE0}}}),
         [](const TrafficGDL90Message& t) { EXPECT_FALSE(t.velocityAvailable); }},
        {"track 0x80: 180 degrees", trafficWith({{17, {0x80}}}),
         [](const TrafficGDL90Message& t) { EXPECT_EQ(t.track, 180.0); }},
        {"misc: extrapolated, on ground, heading", trafficWith({{12, {0x06}}}),
         [](const TrafficGDL90Message& t) {
             EXPECT_TRUE(t.isExtrapolated);
             EXPECT_FALSE(t.isAirborne);
             EXPECT_EQ(t.miscId, 2);
         }},
        {"call sign N123AB with blanks", trafficWith({{19, {'N', '1', '2', '3', 'A', 'B', ' ', ' '}}}),
         [](const TrafficGDL90Message& t) { EXPECT_EQ(t.callSign, "N123AB"); }},
        {"call sign of blanks", trafficWith({{19, Bytes(8, ' ')}}),
         [](const TrafficGDL90Message& t) { EXPECT_EQ(t.callSign, ""); }},
        {"call sign cut at NUL", trafficWith({{19, {'A', 'B', 0, 'C', 'D', ' ', ' ', ' '}}}),
         [](const TrafficGDL90Message& t) { EXPECT_EQ(t.callSign, "AB"); }},
        {"call sign with leading blanks", trafficWith({{19, {' ', ' ', 'D', '-', 'E', 'X', ' ', 'Y'}}}),
         [](const TrafficGDL90Message& t) { EXPECT_EQ(t.callSign, "D-EX Y"); }},
        {"emergency code in the high nibble", trafficWith({{27, {0x5A}}}),
         [](const TrafficGDL90Message& t) { EXPECT_EQ(t.emergencyPriorityCode, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto message = decode(c.message);
        const auto* t = as<TrafficGDL90Message>(message);
        ASSERT_NE(t, nullptr);
        c.check(*t);
    }
}

TEST(TrafficGDL90Message, InitialValues) {
    const TrafficGDL90Message t;
    EXPECT_EQ(t.addressType, 1);
    EXPECT_TRUE(t.isExtrapolated);
    EXPECT_FALSE(t.posAvail);
    EXPECT_EQ(t.callSign, "");
    EXPECT_EQ(t.address, 0u);
}

TEST(OwnShipGDL90Message, SharesTheTrafficLayout) {
    const auto message = decode(trafficWith({}, 0x0A));
    const auto* own = as<OwnShipGDL90Message>(message);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getType(), IGDL90Message::OWNSHIP);
    EXPECT_EQ(own->callSign, "N825V");
    EXPECT_EQ(own->address, 0xAB4549u);
    const std::string dump = capturedStdout([&] { own->print(); });
    EXPECT_EQ(dump.rfind("OwnShipGDL90Message:\nTrafficGDL90Message:\n\t trafficAlertStatus: 0\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("\t address: 11224393\n"), std::string::npos);
    EXPECT_NE(dump.find("\t velocity: 123, velocityAvailable: 1\n"), std::string::npos);
    EXPECT_NE(dump.find("\t callSign: N825V\n\t emergencyPriorityCode: 0\n"), std::string::npos);
}

TEST(OwnShipGeoAltGDL90Message, DecodingTable) {
    const struct {
        const char* name;
        Bytes message;
        double altitude, vfom;
        bool available, warning;
        bool altitudeValid = true;
    } cases[] = {
        {"1000 ft, vfom 50 m", {0x0B, 0x00, 0xC8, 0x00, 0x32}, 1000 * 0.3048, 50, true, false},
        {"negative altitude", {0x0B, 0xFF, 0xFF, 0x00, 0x0A}, -5 * 0.3048, 10, true, false},
        {"word 0x7FFF: not available", {0x0B, 0x00, 0x00, 0x7F, 0xFF}, 0, 32767, false, false},
        {"word 0xFFFF: warning", {0x0B, 0x00, 0x00, 0xFF, 0xFF}, 0, 32767, true, true},
        {"frame of 7: metrics read as zero", {0x0B, 0x00, 0x01}, 5 * 0.3048, 0, true, false},
        // Heights no aircraft flies at: the altitude is not valid (and 0).
        {"125,000 ft", {0x0B, 0x61, 0xA8, 0x00, 0x0A}, 125000 * 0.3048, 10, true, false},
        {"125,005 ft", {0x0B, 0x61, 0xA9, 0x00, 0x0A}, 0, 10, true, false, false},
        {"163,835 ft", {0x0B, 0x7F, 0xFF, 0x00, 0x0A}, 0, 10, true, false, false},
        {"-2,000 ft", {0x0B, 0xFE, 0x70, 0x00, 0x0A}, -2000 * 0.3048, 10, true, false},
        {"-2,005 ft", {0x0B, 0xFE, 0x6F, 0x00, 0x0A}, 0, 10, true, false, false},
        {"-163,840 ft", {0x0B, 0x80, 0x00, 0x00, 0x0A}, 0, 10, true, false, false},
    };
    for (const auto& c : cases) {
        const auto message = decode(c.message);
        const auto* g = as<OwnShipGeoAltGDL90Message>(message);
        ASSERT_NE(g, nullptr) << c.name;
        EXPECT_DOUBLE_EQ(g->altitude, c.altitude) << c.name;
        EXPECT_EQ(g->vfom, c.vfom) << c.name;
        EXPECT_EQ(g->vfomAvailable, c.available) << c.name;
        EXPECT_EQ(g->vfomWarning, c.warning) << c.name;
        EXPECT_EQ(g->altitudeValid, c.altitudeValid) << c.name;
    }
}

TEST(UATUplinkGDL90Message, PayloadAndTimeOfReception) {
    MessageBuilder b({0x07, 0x01, 0x02, 0x03}, 436);
    for (size_t i = 0; i < 432; ++i) b.bytes[4 + i] = static_cast<uint8_t>(i * 7);
    const auto message = decode(b.bytes);
    const auto* up = as<UATUplinkGDL90Message>(message);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->tor, 0x030201u);
    EXPECT_TRUE(up->torvalid);
    EXPECT_EQ(up->payloadLength, 432u);
    EXPECT_EQ(up->payload, Bytes(b.bytes.begin() + 4, b.bytes.end()));

    const auto invalid = decode(MessageBuilder({0x07, 0xFF, 0xFF, 0xFF}, 436).bytes);
    EXPECT_FALSE(as<UATUplinkGDL90Message>(invalid)->torvalid);

    const UATUplinkGDL90Message fresh;
    EXPECT_EQ(fresh.payloadLength, 0u);
    EXPECT_TRUE(fresh.payload.empty());
}

TEST(UATUplinkGDL90Message, DumpStartsWithHeader) {
    const auto message = decode(MessageBuilder({0x07, 0x10, 0x00, 0x00}, 436).bytes);
    const std::string dump = capturedStdout([&] { message->print(); });
    EXPECT_EQ(dump.rfind("UATUplinkGDL90Message:\n\t tor [80 ns]: 16 torvalid: 1\n\t payloadLength: 432\n", 0), 0u);
}

TEST(UnknownGDL90Message, KeepsTheId) {
    const auto message = decode({0xAB, 0x01, 0x02});
    const auto* unknown = as<UnknownGDL90Message>(message);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->id, 0xAB);
    EXPECT_EQ(capturedStdout([&] { unknown->print(); }), "UnknownGDL90Message: 0xab (171)\n");
}

TEST(GDL90StandardMessages, DumpFormats) {
    const auto geo = decode({0x0B, 0x00, 0xC8, 0x00, 0x32});
    EXPECT_EQ(capturedStdout([&] { geo->print(); }),
              "OwnShipGeoAltGDL90Message:\n\t altitude: 304.8\n\t vfom: 50\n\t vfomAvailable: 1\n\t vfomWarning: 0\n");
}
