#include "GDL90TestSupport.h"

#include <cmath>
#include <limits>
#include <map>

#include "sensors/gdl90/FFAHRSMessage.h"
#include "sensors/gdl90/FFIdMessage.h"
#include "sensors/gdl90/LevilAoAMessage.h"
#include "sensors/gdl90/LevilGPSStatus.h"
#include "sensors/gdl90/StratuxAHRSMessage.h"
#include "sensors/gdl90/StratuxHeartbeatMessage.h"
#include "sensors/gdl90/TalosAccMessage.h"
#include "sensors/gdl90/TalosAoAMessage.h"
#include "sensors/gdl90/TalosAttitudeMessage.h"
#include "sensors/gdl90/TalosCompassMessage.h"
#include "sensors/gdl90/TalosGPSMessage.h"
#include "sensors/gdl90/TalosGyroMessage.h"
#include "sensors/gdl90/TalosPressureMessage.h"
#include "sensors/gdl90/TalosTemperatureMessage.h"
#include "util/timing.h"

namespace {

Bytes be16(unsigned v) { return {uint8_t(v >> 8), uint8_t(v)}; }

Bytes ffAhrs(unsigned roll, unsigned pitch, unsigned heading, unsigned ias, unsigned tas) {
    return MessageBuilder({0x65, 0x01})
        .at(2, be16(roll)).at(4, be16(pitch)).at(6, be16(heading)).at(8, be16(ias)).at(10, be16(tas))
        .bytes;
}

// Stratux AHRS with one 16-bit field (at message offset `offset`) set, all
// others at their "not available" marker.
Bytes stratuxAhrs(size_t offset, unsigned word) {
    MessageBuilder b({0x4C, 0x45, 0x01, 0x01}, 22);
    for (size_t o = 4; o < 22; o += 2) b.at(o, be16(o == 18 ? 0xFFFF : 0x7FFF));
    return b.at(offset, be16(word)).bytes;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A Talos message: id, status, time stamp at m[9], floats at their offsets,
// `length` bytes (the shortest accepted frame is length + 4).
Bytes talos(uint8_t id, size_t length, uint8_t status, const std::map<size_t, float>& values,
            double timeStamp = 1234.5) {
    MessageBuilder b({id, status}, length);
    b.le(9, timeStamp);
    for (const auto& v : values) b.le(v.first, v.second);
    return b.bytes;
}

std::unique_ptr<IGDL90Message> decodeQuietly(const Bytes& message) {
    std::unique_ptr<IGDL90Message> decoded;
    capturedStdout([&] { decoded = decode(message); });
    return decoded;
}

} // namespace

TEST(FFIdMessage, Fields) {
    const Bytes message = MessageBuilder({0x65, 0x00, 0x01})
                              .at(3, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF})
                              .text(11, "  Stx  ")
                              .text(19, "Stratux Box\0zz")
                              .at(35, {0x00, 0x00, 0x00, 0x01})
                              .bytes;
    ASSERT_EQ(message.size(), 39u);
    const auto decoded = decode(message);
    const auto* id = as<FFIdMessage>(decoded);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->serialNumber, 0x0123456789ABCDEFull);
    EXPECT_EQ(id->deviceName, "Stx");
    EXPECT_EQ(id->deviceLongName, "Stratux Box");
    EXPECT_TRUE(id->isOwnShipMSLAltitude);
    EXPECT_EQ(capturedStdout([&] { id->print(); }),
              "FFIdMessage:\n\t serialNumber: 0x123456789abcdef\n\t deviceName: Stx\n\t deviceLongName: Stratux Box\n"
              "\t isOwnShipMSLAltitude: 1\n");

    const auto blanks = decode(MessageBuilder({0x65, 0x00}, 39).at(11, Bytes(8, ' ')).at(35, {0xFF, 0xFF, 0xFF, 0xFE}).bytes);
    EXPECT_EQ(as<FFIdMessage>(blanks)->deviceName, "");
    EXPECT_FALSE(as<FFIdMessage>(blanks)->isOwnShipMSLAltitude) << "only bit 0 counts";

    const FFIdMessage fresh;
    EXPECT_EQ(fresh.serialNumber, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_TRUE(fresh.isOwnShipMSLAltitude);
}

TEST(FFIdMessage, ShortMessageReadsZeros) {
    const auto decoded = decode({0x65, 0x00, 0x01, 0x12});
    const auto* id = as<FFIdMessage>(decoded);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->serialNumber, 0x1200000000000000ull);
    EXPECT_EQ(id->deviceName, "");
    EXPECT_FALSE(id->isOwnShipMSLAltitude);
}

TEST(FFAHRSMessage, DecodingTable) {
    const struct {
        const char* name;
        Bytes message;
        double roll, pitch, heading, ias, tas;
        bool rollValid, pitchValid, headingValid, isTrue, iasValid, tasValid;
    } cases[] = {
        {"true heading 90", ffAhrs(0x000A, 0x0014, 0x0384, 100, 110), 1.0, 2.0, 90.0, 100, 110,
         true, true, true, true, true, true},
        {"magnetic heading 90", ffAhrs(0xFFF6, 0xFFEC, 0x8384, 0x0064, 0x006E), -1.0, -2.0, 90.0, 100, 110,
         true, true, true, false, true, true},
        {"speeds no aircraft flies: not available", ffAhrs(0xFFF6, 0xFFEC, 0x8384, 0x8000, 0x7FFF), -1.0, -2.0, 90.0,
         0, 0, true, true, true, false, false, false},
        {"all markers", ffAhrs(0x7FFF, 0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF), 0, 0, 0, 0, 0,
         false, false, false, false, false, false},
        {"short message: zeros are values", {0x65, 0x01}, 0, 0, 0, 0, 0, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        const auto decoded = decode(c.message);
        const auto* a = as<FFAHRSMessage>(decoded);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_DOUBLE_EQ(a->roll, c.roll) << c.name;
        EXPECT_DOUBLE_EQ(a->pitch, c.pitch) << c.name;
        EXPECT_DOUBLE_EQ(a->heading, c.heading) << c.name;
        EXPECT_EQ(a->indicatedAirspeed, c.ias) << c.name;
        EXPECT_EQ(a->trueAirspeed, c.tas) << c.name;
        EXPECT_EQ(a->rollValid, c.rollValid) << c.name;
        EXPECT_EQ(a->pitchValid, c.pitchValid) << c.name;
        EXPECT_EQ(a->headingValid, c.headingValid) << c.name;
        EXPECT_EQ(a->isTrueHeading, c.isTrue) << c.name;
        EXPECT_EQ(a->indicatedAirspeedValid, c.iasValid) << c.name;
        EXPECT_EQ(a->trueAirspeedValid, c.tasValid) << c.name;
        EXPECT_TRUE(a->isValidMsg());
        EXPECT_FALSE(a->isTimeStampAvail());
    }
}

// At the bounds of what an aircraft can have the value is valid; one step
// beyond, the field reads as not available (0).
TEST(FFAHRSMessage, ValuesBeyondAnAircraftAreNotAvailable) {
    using M = FFAHRSMessage;
    const struct {
        const char* name;
        Bytes message;
        bool M::*valid;
        bool expected;
    } cases[] = {
        {"bank 180", ffAhrs(1800, 0, 0, 0, 0), &M::rollValid, true},
        {"bank -180.1", ffAhrs(0xF8F7, 0, 0, 0, 0), &M::rollValid, false},
        {"bank -3276.8", ffAhrs(0x8000, 0, 0, 0, 0), &M::rollValid, false},
        {"pitch 90", ffAhrs(0, 900, 0, 0, 0), &M::pitchValid, true},
        {"pitch 90.1", ffAhrs(0, 901, 0, 0, 0), &M::pitchValid, false},
        {"heading 360", ffAhrs(0, 0, 3600, 0, 0), &M::headingValid, true},
        {"heading 360.1", ffAhrs(0, 0, 3601, 0, 0), &M::headingValid, false},
        {"magnetic heading 3276.6", ffAhrs(0, 0, 0xFFFE, 0, 0), &M::headingValid, false},
        {"airspeed -20 kt", ffAhrs(0, 0, 0, 0xFFEC, 0), &M::indicatedAirspeedValid, true},
        {"airspeed -21 kt", ffAhrs(0, 0, 0, 0xFFEB, 0), &M::indicatedAirspeedValid, false},
        {"true airspeed 1000 kt", ffAhrs(0, 0, 0, 0, 1000), &M::trueAirspeedValid, true},
        {"true airspeed 1001 kt", ffAhrs(0, 0, 0, 0, 1001), &M::trueAirspeedValid, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decode(c.message);
        const auto* a = as<M>(decoded);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->*c.valid, c.expected);
    }
    const auto decoded = decode(ffAhrs(0x8000, 901, 3601, 0x8000, 1001));
    const auto* a = as<M>(decoded);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->roll, 0.0);
    EXPECT_EQ(a->pitch, 0.0);
    EXPECT_EQ(a->heading, 0.0);
    EXPECT_EQ(a->indicatedAirspeed, 0.0);
    EXPECT_EQ(a->trueAirspeed, 0.0);
}

TEST(StratuxHeartbeatMessage, StatusBits) {
    const struct {
        uint8_t status;
        bool gps, ahrs;
        int version;
    } cases[] = {{0x07, true, true, 1}, {0x02, false, true, 0}, {0xFD, true, false, 63}, {0x00, false, false, 0}};
    for (const auto& c : cases) {
        const auto decoded = decode({0xCC, c.status});
        const auto* hb = as<StratuxHeartbeatMessage>(decoded);
        ASSERT_NE(hb, nullptr);
        EXPECT_EQ(hb->isGPSValid, c.gps) << int(c.status);
        EXPECT_EQ(hb->isAHRSValid, c.ahrs) << int(c.status);
        EXPECT_EQ(hb->protocolVersion, c.version) << int(c.status);
    }
}

TEST(StratuxAHRSMessage, DecodingTable) {
    using M = StratuxAHRSMessage;
    struct Field {
        const char* name;
        size_t offset;
        double M::*value;
        bool M::*valid;
    };
    const Field fields[] = {
        {"roll", 4, &M::roll, &M::rollValid},
        {"pitch", 6, &M::pitch, &M::pitchValid},
        {"heading", 8, &M::heading, &M::headingValid},
        {"slipSkid", 10, &M::slipSkid, &M::slipSkidValid},
        {"yawRate", 12, &M::yawRate, &M::yawRateValid},
        {"gLoad", 14, &M::gLoad, &M::gLoadValid},
        {"indicatedAirspeed", 16, &M::indicatedAirspeed, &M::indicatedAirspeedValid},
        {"pressureAltitude", 18, &M::pressureAltitude, &M::pressureAltitudeValid},
        {"verticalSpeed", 20, &M::verticalSpeed, &M::verticalSpeedValid},
    };
    const struct {
        size_t offset;
        unsigned word;
        double value;
        bool valid;
    } cases[] = {
        {4, 0xFF9C, -10.0, true},       {4, 0x7FFF, 0.0, false},        {6, 0x0064, 10.0, true},
        {8, 0x0E0F, 359.9, true},       {10, 0xFFFF, -0.01, true},      {12, 0x000F, 1.5, true},
        {14, 0x000A, 9.81, true},       {14, 0x7FFF, 0.0, false},       {16, 0x0050, 80.0, true},
        {18, 0x1389, 0.1524, true},     {18, 0xFFFF, 0.0, false},       {18, 0x7FFF, 32767 * 0.3048 - 1524.1524, true},
        {20, 0x01F4, 2.54, true},       {20, 0xFE0C, -2.54, true},      {20, 0x7FFF, 0.0, false},
    };
    for (const auto& c : cases) {
        const auto decoded = decode(stratuxAhrs(c.offset, c.word));
        const auto* a = as<M>(decoded);
        ASSERT_NE(a, nullptr);
        for (const Field& f : fields) {
            SCOPED_TRACE(std::string(f.name) + " with word at " + std::to_string(c.offset));
            if (f.offset == c.offset) {
                EXPECT_NEAR(a->*f.value, c.value, 1e-9);
                EXPECT_EQ(a->*f.valid, c.valid);
            } else {
                EXPECT_EQ(a->*f.value, 0.0) << "marker gives 0";
                EXPECT_FALSE(a->*f.valid);
            }
        }
    }
    EXPECT_EQ(M().gLoad, 9.81);
}

TEST(StratuxAHRSMessage, ValuesBeyondAnAircraftAreNotAvailable) {
    using M = StratuxAHRSMessage;
    const struct {
        const char* name;
        size_t offset;
        unsigned word;
        bool M::*valid;
        double M::*value;
        bool expected;
    } cases[] = {
        {"bank 180", 4, 1800, &M::rollValid, &M::roll, true},
        {"bank 180.1", 4, 1801, &M::rollValid, &M::roll, false},
        {"bank -180.1", 4, 0xF8F7, &M::rollValid, &M::roll, false},
        {"pitch -90", 6, 0xFC7C, &M::pitchValid, &M::pitch, true},
        {"pitch 90.1", 6, 901, &M::pitchValid, &M::pitch, false},
        {"heading 360", 8, 3600, &M::headingValid, &M::heading, true},
        {"heading 360.1", 8, 3601, &M::headingValid, &M::heading, false},
        {"heading -180", 8, 0xF8F8, &M::headingValid, &M::heading, true},
        {"heading -180.1", 8, 0xF8F7, &M::headingValid, &M::heading, false},
        {"slip 90", 10, 9000, &M::slipSkidValid, &M::slipSkid, true},
        {"slip 90.01", 10, 9001, &M::slipSkidValid, &M::slipSkid, false},
        {"turn rate -720", 12, 0xE3E0, &M::yawRateValid, &M::yawRate, true},
        {"turn rate 720.1", 12, 7201, &M::yawRateValid, &M::yawRate, false},
        {"load 20 g", 14, 200, &M::gLoadValid, &M::gLoad, true},
        {"load 20.1 g", 14, 201, &M::gLoadValid, &M::gLoad, false},
        {"load -20.1 g", 14, 0xFF37, &M::gLoadValid, &M::gLoad, false},
        {"airspeed -20 kt", 16, 0xFFEC, &M::indicatedAirspeedValid, &M::indicatedAirspeed, true},
        {"airspeed -21 kt", 16, 0xFFEB, &M::indicatedAirspeedValid, &M::indicatedAirspeed, false},
        {"airspeed 1000 kt", 16, 1000, &M::indicatedAirspeedValid, &M::indicatedAirspeed, true},
        {"airspeed 32767 kt", 16, 0x7FFE, &M::indicatedAirspeedValid, &M::indicatedAirspeed, false},
        {"pressure altitude -1999.5 ft", 18, 3001, &M::pressureAltitudeValid, &M::pressureAltitude, true},
        {"pressure altitude -2000.5 ft", 18, 3000, &M::pressureAltitudeValid, &M::pressureAltitude, false},
        {"pressure altitude -5000.5 ft", 18, 0, &M::pressureAltitudeValid, &M::pressureAltitude, false},
        {"climb 32,576 ft/min", 20, 32576, &M::verticalSpeedValid, &M::verticalSpeed, true},
        {"climb 32,640 ft/min", 20, 32640, &M::verticalSpeedValid, &M::verticalSpeed, false},
        {"descent 32,640 ft/min", 20, 0x8080, &M::verticalSpeedValid, &M::verticalSpeed, false},
        {"descent 32,576 ft/min", 20, 0x80C0, &M::verticalSpeedValid, &M::verticalSpeed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decode(stratuxAhrs(c.offset, c.word));
        const auto* a = as<M>(decoded);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->*c.valid, c.expected);
        if (!c.expected) {
            EXPECT_EQ(a->*c.value, 0.0);
        }
    }
}

TEST(LevilAoAMessage, Fields) {
    const Bytes message = MessageBuilder({0x4C, 0x45, 0x02, 0x00}, 25)
                              .at(4, {150, 120}).at(7, be16(0xFF38)).at(9, be16(40000)).at(24, {0xFB})
                              .bytes;
    const auto decoded = decode(message);
    const auto* a = as<LevilAoAMessage>(decoded);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->aoa, 1.5f);
    EXPECT_TRUE(a->aoaValid);
    EXPECT_EQ(a->outsideTemp, 70.0f);
    EXPECT_TRUE(a->outsideTempValid);
    EXPECT_EQ(a->altitudeOffset, -200.0f);
    EXPECT_EQ(a->turbineSpeed, 40000.0f);
    EXPECT_EQ(a->speedOffset, -5.0f);
    EXPECT_EQ(capturedStdout([&] { a->print(); }),
              "LevilAoAMessage: \naoa: 1.5; outsideTemp: 70; speedOffset: -5; altitudeOffset: -200; turbineSpeed: 40000\n");

    const auto markers = decode(MessageBuilder({0x4C, 0x45, 0x02, 0x00}, 25).at(4, {0xFF, 0xFF}).bytes);
    const auto* m = as<LevilAoAMessage>(markers);
    EXPECT_FLOAT_EQ(m->aoa, 2.55f);
    EXPECT_FALSE(m->aoaValid);
    EXPECT_FALSE(m->outsideTempValid);
    EXPECT_EQ(capturedStdout([&] { m->print(); }),
              "LevilAoAMessage: \naoa: invalid; outsideTemp: invalid; speedOffset: 0; altitudeOffset: 0; turbineSpeed: 0\n");

    // The shortest accepted frame (12): the temperature byte lies past the message.
    const auto cold = decode({0x4C, 0x45, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(as<LevilAoAMessage>(cold)->outsideTemp, -50.0f);
    EXPECT_TRUE(as<LevilAoAMessage>(cold)->outsideTempValid);
}

TEST(LevilGPSStatus, Fields) {
    const auto decoded = decode(MessageBuilder({0x4C, 0x45, 0x07, 0x00, 3, 11}, 10).at(6, be16(124)).at(8, {5}).bytes);
    const auto* s = as<LevilGPSStatus>(decoded);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->sbasValid);
    EXPECT_EQ(s->numSats, 11);
    EXPECT_FLOAT_EQ(s->power, 12.4f);
    EXPECT_EQ(s->outputRate, 5);
    EXPECT_EQ(capturedStdout([&] { s->print(); }),
              "LevilGPSStatus: \nsbasValid: 1; numSats: 11; power: 12.4; outputRate: 5\n");
    EXPECT_FALSE(as<LevilGPSStatus>(decode(MessageBuilder({0x4C, 0x45, 0x07, 0x00, 2}, 10).bytes))->sbasValid);
}

TEST(TalosMessages, ValidityTable) {
    const double ts = 777.25;
    const struct {
        const char* name;
        Bytes message;
        bool valid;
    } cases[] = {
        {"pressure in range", talos(0x3D, 35, 1, {{17, 1013.25f}, {21, -5.0f}, {25, 50.0f}}), true},
        {"pressure 0 is in range", talos(0x3D, 35, 1, {{17, 0.0f}, {25, 0.0f}}), true},
        {"pressure 10000", talos(0x3D, 35, 1, {{17, 10000.0f}, {25, 50.0f}}), false},
        {"airspeed -0.001", talos(0x3D, 35, 1, {{17, 1000.0f}, {25, -0.001f}}), false},
        {"airspeed NaN", talos(0x3D, 35, 1, {{17, 1000.0f}, {25, kNaN}}), false},
        {"pressure with status 2", talos(0x3D, 35, 2, {{17, 1013.25f}, {25, 50.0f}}), false},
        {"temperature 15", talos(0x41, 19, 1, {{17, 15.0f}}), true},
        {"temperature -273.15", talos(0x41, 19, 1, {{17, -273.15f}}), false},
        {"temperature 1000", talos(0x41, 19, 1, {{17, 1000.0f}}), false},
        {"GPS in range", talos(0x42, 37, 1, {{17, 47.5f}, {21, -122.0f}, {25, 500.0f}, {29, 30.0f}, {33, 359.0f}}), true},
        {"GPS latitude 90.001", talos(0x42, 37, 1, {{17, 90.001f}}), false},
        {"GPS longitude 360", talos(0x42, 37, 1, {{21, 360.0f}}), true},
        {"GPS altitude -10000", talos(0x42, 37, 1, {{25, -10000.0f}}), false},
        {"GPS ground speed -10", talos(0x42, 37, 1, {{29, -10.0f}}), false},
        {"GPS track -360.001", talos(0x42, 37, 1, {{33, -360.001f}}), false},
        {"GPS, frame 38: track past the message reads 0", talos(0x42, 34, 1, {}), true},
        {"gyro in range", talos(0x3E, 26, 1, {{17, 6.28f}, {21, -6.28f}}), true},
        {"gyro too fast", talos(0x3E, 26, 1, {{25, 6.2832857f}}), false},
        {"acceleration in range", talos(0x3F, 26, 1, {{17, 9.81f}, {25, -98.0f}}), true},
        {"acceleration 10 g", talos(0x3F, 26, 1, {{21, 98.1f}}), false},
        {"AoA in range", talos(0x53, 49, 1, {{17, 5.0f}, {41, -2.0f}, {45, 8.0f}}), true},
        {"AoA dirty out of range", talos(0x53, 49, 1, {{45, 400.0f}}), false},
        {"attitude in range", talos(0x47, 53, 1, {{17, 0.1f}, {21, -0.05f}, {25, 3.0f}}), true},
        {"attitude roll exactly 0", talos(0x47, 53, 1, {{17, 0.0f}, {21, 0.1f}, {25, 3.0f}}), false},
        {"attitude yaw beyond a turn", talos(0x47, 53, 1, {{17, 0.1f}, {21, 0.1f}, {25, 6.3f}}), false},
        {"compass 359.9", talos(0x48, 78, 1, {{17, 359.9f}, {21, 359.9f}}), true},
        {"compass heading 0", talos(0x48, 78, 1, {{17, 0.0f}, {21, 10.0f}}), false},
        {"compass negative", talos(0x48, 78, 1, {{17, -90.0f}, {21, -80.0f}}), true},
        {"compass 360.01", talos(0x48, 78, 1, {{17, 10.0f}, {21, 360.01f}}), false},
    };
    for (const auto& c : cases) {
        Bytes message = c.message;
        MessageBuilder b(message);
        b.le(9, ts);
        const auto decoded = decodeQuietly(b.bytes);
        ASSERT_NE(dynamic_cast<ATalosMessage*>(decoded.get()), nullptr) << c.name;
        EXPECT_EQ(decoded->isValidMsg(), c.valid) << c.name;
        EXPECT_TRUE(decoded->isTimeStampAvail()) << c.name;
        EXPECT_EQ(decoded->getTimeStampIfAvail(), ts) << c.name;
    }
}

TEST(TalosMessages, TimeStampMustBeAFiniteNumber) {
    for (double ts : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        const auto decoded = decode(talos(0x41, 19, 1, {{17, 15.0f}}, ts));
        EXPECT_FALSE(decoded->isValidMsg()) << ts;
    }
}

TEST(TalosGPSMessage, Fields) {
    const Bytes message = MessageBuilder(talos(0x42, 37, 1, {{17, 47.5f}, {21, 8.25f}, {25, 512.0f}, {29, 30.5f}, {33, 271.0f}}))
                              .at(2, {1, 9, 13, 45, 30, 0xE7, 0x03})
                              .bytes;
    const auto decoded = decode(message);
    const auto* g = as<TalosGPSMessage>(decoded);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->valid);
    EXPECT_TRUE(g->hasFix);
    EXPECT_EQ(g->numberOfSatellites, 9);
    EXPECT_EQ(g->hours, 13);
    EXPECT_EQ(g->minutes, 45);
    EXPECT_EQ(g->seconds, 30);
    EXPECT_EQ(g->milliseconds, 999);
    EXPECT_TRUE(g->isTimeAvailable);
    EXPECT_EQ(g->latitude, 47.5f);
    EXPECT_EQ(g->longitude, 8.25f);
    EXPECT_EQ(g->altitude, 512.0f);
    EXPECT_EQ(g->groundspeed, 30.5f);
    EXPECT_EQ(g->groundtrack, 271.0f);
    EXPECT_EQ(g->timeStamp, 1234.5);
    EXPECT_EQ(capturedStdout([&] { g->print(); }),
              "TalosGPSMessage: \t hasFix: 1\n\t numberOfSatellites: 9\n\t timeStamp: 1234.5\n\t latitude: 47.5"
              "\n\t longitude: 8.25\n\t altitude: 512\n\t groundspeed: 30.5\n\t groundtrack: 271\n");

    const auto noTime = decode(MessageBuilder(talos(0x42, 37, 1, {})).at(2, {0, 0, 0, 0, 0}).bytes);
    EXPECT_FALSE(as<TalosGPSMessage>(noTime)->isTimeAvailable);
    EXPECT_FALSE(as<TalosGPSMessage>(noTime)->hasFix);
}

TEST(TalosMessages, FieldOffsets) {
    const auto attitude = decode(talos(0x47, 53, 1,
                                       {{17, 0.1f}, {21, 0.2f}, {25, 0.3f}, {29, 0.4f}, {33, 0.5f},
                                        {37, 0.6f}, {41, 0.7f}, {45, 0.8f}, {49, 0.9f}}));
    const auto* a = as<TalosAttitudeMessage>(attitude);
    ASSERT_NE(a, nullptr);
    const float got[] = {a->roll, a->pitch, a->yaw, a->slipBall, a->turnCoordinator, a->qx, a->qy, a->qz, a->qw};
    const float sent[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], sent[i]) << i;

    const auto pressure = decode(talos(0x3D, 35, 1, {{17, 1.0f}, {21, 2.0f}, {25, 3.0f}}));
    const auto* p = as<TalosPressureMessage>(pressure);
    EXPECT_EQ(p->staticPressure, 1.0f);
    EXPECT_EQ(p->pitotPressure, 2.0f);
    EXPECT_EQ(p->airspeed, 3.0f);

    const auto gyro = decode(talos(0x3E, 29, 1, {{17, 1.0f}, {21, 2.0f}, {25, 3.0f}}));
    const auto* g = as<TalosGyroMessage>(gyro);
    EXPECT_EQ(g->gyroX + 10 * g->gyroY + 100 * g->gyroZ, 321.0f);
    const auto acc = decode(talos(0x3F, 29, 1, {{17, 1.0f}, {21, 2.0f}, {25, 3.0f}}));
    const auto* c = as<TalosAccMessage>(acc);
    EXPECT_EQ(c->accX + 10 * c->accY + 100 * c->accZ, 321.0f);
    const auto aoa = decode(talos(0x53, 49, 1, {{17, 1.0f}, {41, 2.0f}, {45, 3.0f}}));
    const auto* o = as<TalosAoAMessage>(aoa);
    EXPECT_EQ(o->AoA + 10 * o->cleanAoA + 100 * o->dirtyAoA, 321.0f);
    const auto compass = decode(talos(0x48, 78, 1, {{17, 10.0f}, {21, 20.0f}}));
    const auto* h = as<TalosCompassMessage>(compass);
    EXPECT_EQ(h->heading, 10.0f);
    EXPECT_EQ(h->trueHeading, 20.0f);
    const auto temp = decode(talos(0x41, 19, 1, {{17, -12.5f}}));
    EXPECT_EQ(as<TalosTemperatureMessage>(temp)->temperature, -12.5f);
}

TEST(TalosMessages, DiagnosticsForBadValues) {
    ATalosMessage::diagnosticThrottle().reset();
    std::unique_ptr<IGDL90Message> decoded;
    std::string out = capturedStdout([&] { decoded = decode(talos(0x47, 53, 1, {{17, 0.0f}, {21, 0.5f}, {25, 1.0f}})); });
    EXPECT_EQ(out, "Bad angles: roll: 0 pitch: 28.6479 yaw: 57.2958\n");
    EXPECT_EQ(capturedStdout([&] { decoded->print(); }), "TalosAttitudeMessage: invalid\n");

    out = capturedStdout([&] { decoded = decode(talos(0x47, 53, 2, {{17, 0.1f}, {21, 0.1f}, {25, 0.1f}})); });
    EXPECT_EQ(out.rfind("Bad angles: roll: 5.72958", 0), 0u) << "a bad status is reported too";

    out = capturedStdout([&] { decoded = decode(talos(0x48, 78, 1, {{17, 0.0f}, {21, 12.5f}})); });
    EXPECT_EQ(out, "Invalid heading: 0 trueHeading: 12.5\n");

    out = capturedStdout([&] { decoded = decode(talos(0x48, 78, 1, {{17, 12.0f}, {21, 12.5f}})); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(capturedStdout([&] { decoded->print(); }),
              "TalosCompassMessage: \t timeStamp: 1234.5\n\t heading: 12\n\t trueHeading: 12.5\n");
}

TEST(TalosMessages, FloodOfBadValuesWritesFewLines) {
    ATalosMessage::diagnosticThrottle().reset();
    GDL90Parser parser;
    const Bytes frame = frameOf(talos(0x47, 53, 1, {}));
    const uint64_t start = getMilliSecs();
    const std::string out = capturedStdout([&] {
        for (int i = 0; i < 2000; ++i)
            for (uint8_t byte : frame)
                if (parser.parse(byte)) delete parser.createParsedMessage();
    });
    const uint64_t seconds = (getMilliSecs() - start) / 1000 + 1;
    EXPECT_GE(countLines(out, "Bad angles: "), 1u);
    EXPECT_LE(countLines(out, "\n"), 6 * (seconds + 1));
}
