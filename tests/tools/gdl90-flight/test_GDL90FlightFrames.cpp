#include "sensors/gdl90/GDL90TestSupport.h"

#include <cmath>

#include "gdl90-flight/GDL90FlightFrames.h"
#include "sensors/AircraftBounds.h"
#include "sensors/gdl90/FFAHRSMessage.h"
#include "sensors/gdl90/GDL90Bytes.h"
#include "sensors/gdl90/FFIdMessage.h"
#include "sensors/gdl90/HeartbeatGDL90Message.h"
#include "sensors/gdl90/OwnShipGDL90Message.h"
#include "sensors/gdl90/OwnShipGeoAltGDL90Message.h"
#include "sensors/gdl90/StratuxAHRSMessage.h"
#include "sensors/gdl90/UATUplinkGDL90Message.h"
#include "weather/decoding/Dlac.h"
#include "weather/decoding/UATFISBHeader.h"
#include "weather/decoding/UATUplinkHeader.h"

namespace {

using Frame = GDL90FlightFrames::Frame;

constexpr double FEET = 0.3048;
constexpr double FPM_PER_MS = 60.0 / 0.3048;
constexpr double POSITION_STEP = 180.0 / 8388608.0;

// The frame through a parser: it must be exactly one complete frame.
std::unique_ptr<IGDL90Message> parseFrame(const Frame& frame) {
    GDL90Parser parser;
    EXPECT_EQ(feed(parser, frame), std::vector<size_t>{frame.size() - 1});
    return std::unique_ptr<IGDL90Message>(parser.createParsedMessage());
}

// The unstuffed message bytes of one frame.
Bytes messageOf(const Frame& frame) {
    GDL90Parser parser;
    EXPECT_EQ(feed(parser, frame), std::vector<size_t>{frame.size() - 1});
    return Bytes(parser.getLastMessage(), parser.getLastMessage() + parser.getLastFrameSize() - 4);
}

double angleBetween(double a, double b) {
    return std::fabs(std::remainder(a - b, 360.0));
}

FlightState state(double lat, double lon, double alt, double vs, double gs, double track, double ias, double roll,
                  double pitch, double heading) {
    FlightState s;
    s.latitude = lat;
    s.longitude = lon;
    s.altitudeFeet = alt;
    s.verticalSpeedFpm = vs;
    s.groundSpeedKnots = gs;
    s.trackDegrees = track;
    s.indicatedAirspeedKnots = ias;
    s.rollDegrees = roll;
    s.pitchDegrees = pitch;
    s.headingDegrees = heading;
    return s;
}

class FlightFramesRoundTrip : public ::testing::TestWithParam<FlightState> {};

} // namespace

// Test names and failures show the state, not its bytes.
void PrintTo(const FlightState& s, std::ostream* out) {
    *out << s.latitude << "/" << s.longitude << " " << s.altitudeFeet << "ft " << s.verticalSpeedFpm << "fpm "
         << s.groundSpeedKnots << "kt trk " << s.trackDegrees << " ias " << s.indicatedAirspeedKnots << " roll "
         << s.rollDegrees << " pitch " << s.pitchDegrees << " hdg " << s.headingDegrees;
}

// Every field the receiver decodes equals the state to within the wire's step.
TEST_P(FlightFramesRoundTrip, DecodesToTheState) {
    const FlightState s = GetParam();
    const std::vector<Frame> frames = GDL90FlightFrames::update(s, 43200u);
    ASSERT_EQ(frames.size(), 6u);
    std::vector<std::unique_ptr<IGDL90Message>> m;
    for (const Frame& f : frames) m.push_back(parseFrame(f));

    const auto* hb = as<HeartbeatGDL90Message>(m[0]);
    const auto* id = as<FFIdMessage>(m[1]);
    const auto* ahrs = as<FFAHRSMessage>(m[2]);
    const auto* stratux = as<StratuxAHRSMessage>(m[3]);
    const auto* own = as<OwnShipGDL90Message>(m[4]);
    const auto* geo = as<OwnShipGeoAltGDL90Message>(m[5]);
    ASSERT_TRUE(hb && id && ahrs && stratux && own && geo);

    EXPECT_EQ(hb->statusByte1 & 0x80, 0x80); // GPS position valid
    EXPECT_EQ(hb->secondsSinceMidnight, 43200u);
    EXPECT_TRUE(id->isOwnShipMSLAltitude);
    EXPECT_EQ(id->deviceName, "Quarven");
    EXPECT_EQ(id->deviceLongName, "Quarven flight");

    ASSERT_TRUE(ahrs->rollValid && ahrs->pitchValid && ahrs->headingValid && ahrs->indicatedAirspeedValid);
    EXPECT_NEAR(ahrs->roll, s.rollDegrees, 0.05 + 1e-9);
    EXPECT_NEAR(ahrs->pitch, s.pitchDegrees, 0.05 + 1e-9);
    EXPECT_TRUE(ahrs->isTrueHeading);
    EXPECT_LT(ahrs->heading, 360.0);
    EXPECT_LE(angleBetween(ahrs->heading, s.headingDegrees), 0.05 + 1e-9);
    EXPECT_NEAR(ahrs->indicatedAirspeed, s.indicatedAirspeedKnots, 0.5);
    EXPECT_FALSE(ahrs->trueAirspeedValid);

    ASSERT_TRUE(stratux->rollValid && stratux->pitchValid && stratux->headingValid && stratux->slipSkidValid &&
                stratux->yawRateValid && stratux->gLoadValid && stratux->indicatedAirspeedValid);
    EXPECT_NEAR(stratux->roll, s.rollDegrees, 0.05 + 1e-9);
    EXPECT_NEAR(stratux->pitch, s.pitchDegrees, 0.05 + 1e-9);
    EXPECT_LE(angleBetween(stratux->heading, s.headingDegrees), 0.05 + 1e-9);
    EXPECT_NEAR(stratux->slipSkid, s.slipSkidDegrees, 0.005 + 1e-9);
    EXPECT_NEAR(stratux->yawRate, s.yawRateDegreesPerSecond, 0.05 + 1e-9);
    EXPECT_NEAR(stratux->gLoad / 9.81, loadFactor(s), 0.05 + 1e-9);
    EXPECT_NEAR(stratux->indicatedAirspeed, s.indicatedAirspeedKnots, 0.5);
    EXPECT_FALSE(stratux->pressureAltitudeValid);
    EXPECT_FALSE(stratux->verticalSpeedValid);

    EXPECT_EQ(own->address, 0xABCDEFu);
    EXPECT_EQ(own->addressType, 0);
    EXPECT_EQ(own->callSign, "QUARVEN");
    EXPECT_TRUE(own->isAirborne);
    EXPECT_FALSE(own->isExtrapolated);
    EXPECT_EQ(own->navigationIntegrityCategory, 8);
    EXPECT_EQ(own->navigationAccuracyCategoryPosition, 9);
    ASSERT_TRUE(own->posAvail);
    EXPECT_NEAR(own->pos.latitude, s.latitude, POSITION_STEP / 2 + 1e-12);
    EXPECT_NEAR(own->pos.longitude, s.longitude, POSITION_STEP / 2 + 1e-12);
    ASSERT_TRUE(own->altitudeValid);
    EXPECT_NEAR(own->pressureAltitude / FEET, s.altitudeFeet, 12.5 + 1e-6);
    // The field's top code (4094 kt or more) is on the wire; the receiver
    // takes no ground speed beyond what an aircraft flies.
    const Bytes ownBytes = messageOf(frames[4]);
    EXPECT_NEAR(16 * ownBytes[14] + (ownBytes[15] >> 4), s.groundSpeedKnots, 0.5);
    if (s.groundSpeedKnots <= AircraftBounds::MAX_GROUND_SPEED_KNOTS) {
        ASSERT_TRUE(own->velocityAvailable);
        EXPECT_NEAR(own->velocity, s.groundSpeedKnots, 0.5);
    } else {
        EXPECT_FALSE(own->velocityAvailable);
    }
    ASSERT_TRUE(own->verticalSpeedAvailable);
    EXPECT_NEAR(own->verticalSpeed * FPM_PER_MS, s.verticalSpeedFpm, 32.0 + 1e-6);
    if (s.groundSpeedKnots >= 0.5) {
        EXPECT_EQ(own->miscId, 1); // true track
        EXPECT_LE(angleBetween(own->track, s.trackDegrees), 360.0 / 512 + 1e-9);
    } else {
        EXPECT_EQ(own->miscId, 0); // standing still: no track
    }

    EXPECT_NEAR(geo->altitude / FEET, s.altitudeFeet, 2.5 + 1e-6);
    EXPECT_TRUE(geo->vfomAvailable);
    EXPECT_FALSE(geo->vfomWarning);
}

INSTANTIATE_TEST_SUITE_P(
    States, FlightFramesRoundTrip,
    ::testing::Values(
        //     lat        lon        alt ft  vs fpm   gs   track   ias  roll    pitch  heading
        state(47.26, 11.35, 3000, 0, 100, 90, 100, 0, 2, 90),
        state(47.2612, 11.3587, 3125, 1000, 100, 45.3, 100, -30, 7, 45.3),        // left climbing turn
        state(-33.94, -151.17, 12540, -1500, 0, 359.9, 0, -15.35, -7.55, 359.97), // speeds 0, heading near 360
        state(0.00004, 179.9999, -600, -32576, 250, 0.4, 60, 179.9, -89.9, 0.04),
        state(-89.5, -179.99, 40000, 32576, 4094, 180, 350, -179.9, 89.9, 180),
        state(12.3456, 123.4567, 0, -64, 1, 359.5, 45, 0.04, -0.04, 359.94)));

// Out-of-range values arrive clamped or wrapped, never wrapped around a field.
TEST(GDL90FlightFrames, ClampsAndWrapsOutOfRangeValues) {
    const FlightState s = state(47.0, 190.0, 200000, -50000, -20, -10, -5, 190, 120, -10);
    const auto ahrs = parseFrame(GDL90FlightFrames::foreFlightAhrs(s));
    const auto own = parseFrame(GDL90FlightFrames::ownshipReport(s));
    const auto geo = parseFrame(GDL90FlightFrames::ownshipGeometricAltitude(s));
    const auto* a = as<FFAHRSMessage>(ahrs);
    const auto* o = as<OwnShipGDL90Message>(own);
    const auto* g = as<OwnShipGeoAltGDL90Message>(geo);
    ASSERT_TRUE(a && o && g);
    EXPECT_NEAR(a->roll, -170.0, 1e-9);    // 190 right is 170 left
    EXPECT_NEAR(a->pitch, 90.0, 1e-9);
    EXPECT_NEAR(a->heading, 350.0, 1e-9);
    EXPECT_EQ(a->indicatedAirspeed, 0.0);
    EXPECT_NEAR(o->pos.longitude, -170.0, POSITION_STEP);
    EXPECT_NEAR(o->pressureAltitude / FEET, 101350.0, 1e-6); // highest altitude code, not "invalid"
    EXPECT_TRUE(o->altitudeValid);
    EXPECT_NEAR(o->verticalSpeed * FPM_PER_MS, -32576.0, 1e-6);
    EXPECT_TRUE(o->verticalSpeedAvailable);
    EXPECT_EQ(o->velocity, 0.0);
    EXPECT_TRUE(o->velocityAvailable);
    // The highest altitude code is on the wire; no aircraft flies at 163,835 ft, so the receiver takes none.
    const Bytes geoBytes = messageOf(GDL90FlightFrames::ownshipGeometricAltitude(s));
    EXPECT_EQ(GDL90Bytes::sbe16(geoBytes.data() + 1), 32767);
    EXPECT_FALSE(g->altitudeValid);
}

// The byte layout of the public interface document's traffic example (N825V:
// about 44.90708 N 122.99488 W, 5000 ft, airborne, true track 45, 123 kt,
// +64 fpm, light aircraft), independent of the receiver's decoder. The
// example's decimal degrees are rounded: its position words are used.
TEST(GDL90FlightFrames, OwnshipLayoutMatchesThePublicExample) {
    const FlightState s = state(0x1FEF15 * POSITION_STEP, (0xA88978 - 0x1000000) * POSITION_STEP, 5000, 64, 123, 45, 0,
                                0, 0, 0);
    const Bytes m = messageOf(GDL90FlightFrames::ownshipReport(s));
    ASSERT_EQ(m.size(), 28u);
    EXPECT_EQ(m[0], 0x0A);
    EXPECT_EQ(Bytes(m.begin() + 1, m.begin() + 5), (Bytes{0x00, 0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(Bytes(m.begin() + 5, m.begin() + 13), (Bytes{0x1F, 0xEF, 0x15, 0xA8, 0x89, 0x78, 0x0F, 0x09}));
    EXPECT_EQ(m[13], 0x89); // NIC 8, NACp 9
    EXPECT_EQ(Bytes(m.begin() + 14, m.begin() + 19), (Bytes{0x07, 0xB0, 0x01, 0x20, 0x01}));
    EXPECT_EQ(std::string(m.begin() + 19, m.begin() + 27), "QUARVEN ");
    EXPECT_EQ(m[27], 0x00);
}

TEST(GDL90FlightFrames, HeartbeatTimeStamp) {
    const struct {
        std::optional<uint32_t> utc;
        uint32_t seconds;
        bool utcOk;
    } cases[] = {
        {std::nullopt, 0, false},
        {0u, 0, true},
        {65535u, 65535, true},
        {70000u, 70000, true}, // needs bit 16 in status byte 2
        {86399u, 86399, true},
        {86400u, 0, false},    // no time of day
    };
    for (const auto& c : cases) {
        const auto message = parseFrame(GDL90FlightFrames::heartbeat(c.utc));
        const auto* hb = as<HeartbeatGDL90Message>(message);
        ASSERT_NE(hb, nullptr);
        EXPECT_EQ(hb->secondsSinceMidnight, c.seconds) << c.seconds;
        EXPECT_EQ((hb->statusByte2 & 0x01) != 0, c.utcOk) << c.seconds;
        EXPECT_EQ(hb->statusByte1, 0x81);
    }
}

// The demo's weather uplink reads back, through the receiver's parser and the
// FIS-B frame walk, as the three METARs, observed at the sending time.
TEST(GDL90FlightFrames, WeatherUplinkCarriesTheDemoMetars) {
    const std::time_t utc = 1798463100; // 2026-12-28 13:05 UTC
    const std::vector<std::string> metars = GDL90FlightFrames::demoMetars(utc);
    ASSERT_EQ(metars.size(), 3u);
    EXPECT_EQ(metars[0].substr(0, 24), "METAR LOWI 281305Z 27012");
    std::unique_ptr<IGDL90Message> message = parseFrame(GDL90FlightFrames::weatherUplink(utc));
    const auto* uplink = as<UATUplinkGDL90Message>(message);
    ASSERT_NE(uplink, nullptr);
    EXPECT_FALSE(uplink->torvalid);
    UATUplinkPackage package(std::vector<unsigned char>(uplink->payload.begin(), uplink->payload.end()));
    std::vector<std::string> texts;
    for (uint32_t offset = kUATFirstFrameOffset; offset < package.length() && getUATIFrameLength(offset, &package);
         offset = getNextUATIFrameOffset(offset, &package)) {
        UATFISBHeader header;
        ASSERT_TRUE(readUATFISBHeader(header, offset, &package));
        EXPECT_EQ(header.product_id, 413);
        char text[512];
        decodeDlac(text, sizeof text, header.data, header.length, dlacAlphabetClean);
        texts.push_back(text);
    }
    EXPECT_EQ(texts, metars);
}
