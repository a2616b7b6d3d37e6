// The X-Plane sensor's traffic targets: slots from the records 22 to 24,
// their recreation when the count changes, the rounding of altitudes, and the
// tracks from the last two positions of each slot; then the targets in the
// sensor manager's traffic warnings.
#include "sensors/links/XPlaneTestSupport.h"

#include <cmath>

#include "sensors/Traffic_Data.h"
#include "util/ChartPosition.h"
#include "util/mathUtils.h"

namespace {

class XPlaneTrafficTest : public XPlaneSensorTest {
protected:
    Traffic_Data& traffic() { return data<Traffic_Data>(ISensorData::TRAFFIC); }
    std::vector<uint32_t> addresses() {
        std::vector<uint32_t> list;
        for (const auto& entry : traffic().traffic) {
            EXPECT_EQ(entry.first, entry.second->icaoAddress);
            list.push_back(entry.first);
        }
        return list;
    }
    const TrafficElement& target(uint32_t key) { return *traffic().traffic.at(key); }
    // One datagram of the three traffic records, a frame later than the last.
    void fly(const std::vector<float>& lat, const std::vector<float>& lon, const std::vector<float>& alt) {
        nowMs += 100;
        ASSERT_TRUE(receive({xplaneRecord(22, lat), xplaneRecord(23, lon), xplaneRecord(24, alt)}));
    }
};

} // namespace

TEST_F(XPlaneTrafficTest, CountsAndAddressesFromTheLeadingNonZeroValues) {
    ASSERT_TRUE(receive({xplaneRecord(22, {48.1f, 48.2f, 0.0f, 47.0f})}));
    EXPECT_EQ(addresses(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(target(1).latitude, double(48.2f));
    EXPECT_EQ(target(1).longitude, -360.0) << "a new target's other values";
    EXPECT_EQ(target(1).altitude, TrafficElement::invalidInt);
    EXPECT_EQ(target(1).name, "");
    ASSERT_TRUE(receive({xplaneRecord(22, {1, 2, 3, 4, 5, 6, 7, 8})}));
    EXPECT_EQ(addresses(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_TRUE(receive({xplaneRecord(24, {})}));
    EXPECT_TRUE(traffic().traffic.empty()) << "an empty record empties the list";
    EXPECT_TRUE(sensor->lastTimeUpdated(ISensorData::TRAFFIC)) << "also when the first value was 0";
}

TEST_F(XPlaneTrafficTest, ACountChangeRecreatesTheTargetsAndOneDatagramBringsThemBack) {
    fly({47.1f, 47.2f}, {11.1f, 11.2f}, {3000.0f, 4000.0f});
    // A third aircraft: the latitudes record recreates all three.
    nowMs += 100;
    ASSERT_TRUE(receive({xplaneRecord(22, {47.1f, 47.2f, 47.3f})}));
    EXPECT_EQ(addresses(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(target(0).longitude, -360.0) << "lost until the next longitudes";
    EXPECT_EQ(target(0).altitude, TrafficElement::invalidInt);
    fly({47.1f, 47.2f, 47.3f}, {11.1f, 11.2f, 11.3f}, {3000.0f, 4000.0f, 5000.0f});
    const std::vector<double> lat{47.1f, 47.2f, 47.3f}, lon{11.1f, 11.2f, 11.3f};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(target(i).latitude, lat[i]) << i;
        EXPECT_EQ(target(i).longitude, lon[i]) << i;
        EXPECT_EQ(target(i).altitude, int(3000 + 1000 * i)) << i;
    }
}

TEST_F(XPlaneTrafficTest, AltitudesRoundHalfAwayFromZero) {
    const struct {
        float value;
        int32_t altitude;
    } cases[] = {{1499.5f, 1500}, {2.5f, 3}, {-2.5f, -3}, {-0.4f, 0}, {4321.4f, 4321}, {-1.6f, -2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(receive({xplaneRecord(24, {c.value})}));
        EXPECT_EQ(target(0).altitude, c.altitude) << c.value;
    }
}

TEST_F(XPlaneTrafficTest, TracksFromTheLastTwoPositions) {
    // Near program start the list's own sample (0 at time 0) weighs nothing.
    nowMs = 1000000;
    fly({47.0f}, {11.0f}, {3000.0f});
    EXPECT_EQ(target(0).track, -360.0f) << "one position gives no track";
    fly({47.01f}, {11.01f}, {3000.0f});
    const double bearing = calcBearing2(ChartPosition{double(11.0f), double(47.0f)},
                                        ChartPosition{double(11.01f), double(47.01f)});
    EXPECT_NEAR(target(0).track, bearing, 1e-4);
    EXPECT_NEAR(target(0).track, 34.0, 1.0) << "north-east";
    // Standing still: the last two distinct positions keep the track.
    for (int i = 0; i < 5; ++i) fly({47.01f}, {11.01f}, {3000.0f});
    EXPECT_NEAR(target(0).track, bearing, 1e-4);
    EXPECT_EQ(sensor->getPositionStack(0).getSlot(0).latitude, double(47.0f));
}

TEST_F(XPlaneTrafficTest, ATargetMovingInOneCoordinateOnly) {
    nowMs = 1000000;
    // Due east: the latitude never changes. A new longitude opens a position
    // that the next datagram's (unchanged) latitude completes.
    fly({47.0f}, {11.0f}, {3000.0f});
    fly({47.0f}, {11.01f}, {3000.0f});
    EXPECT_EQ(target(0).track, -360.0f) << "the new position lacks its latitude yet";
    for (int i = 2; i <= 4; ++i) {
        fly({47.0f}, {11.0f + 0.01f * i}, {3000.0f});
        EXPECT_NEAR(target(0).track, 90.0, 0.01) << i;
    }
    // Then due south: a new latitude opens the position, the longitude
    // record of the same datagram completes it.
    for (int i = 1; i <= 3; ++i) fly({47.0f - 0.01f * i}, {11.04f}, {3000.0f});
    EXPECT_GT(target(0).track, 90.5) << "turning from east to south";
    EXPECT_LT(target(0).track, 180.0);
    nowMs += 20000; // the eastbound samples have lost their weight
    fly({46.9f}, {11.04f}, {3000.0f});
    EXPECT_NEAR(target(0).track, 180.0, 0.01);
}

TEST_F(XPlaneTrafficTest, ATrackAcrossNorthIsNotAveragedToSouth) {
    nowMs = 1000000;
    // Northbound, weaving a little east and west: bearings of about 355 and 5 degrees.
    fly({47.0f}, {11.0f}, {3000.0f});
    for (int i = 1; i <= 6; ++i) {
        fly({47.0f + 0.01f * i}, {i % 2 ? 11.001f : 11.0f}, {3000.0f});
        const double track = target(0).track;
        EXPECT_LT(std::fabs(Angle180(track)), 10.0) << "step " << i << ": track " << track;
    }
}

TEST_F(XPlaneTrafficTest, ASlotEmptiedAndFilledAgainKeepsItsHistory) {
    nowMs = 1000000;
    fly({47.0f, 47.5f}, {11.0f, 11.5f}, {3000.0f, 3000.0f});
    fly({47.0f, 47.51f}, {11.0f, 11.5f}, {3000.0f, 3000.0f});
    // The second aircraft disappears, then comes back further west.
    fly({47.0f}, {11.0f}, {3000.0f});
    EXPECT_EQ(addresses(), (std::vector<uint32_t>{0}));
    fly({47.0f, 47.51f}, {11.0f, 11.49f}, {3000.0f, 3000.0f});
    ASSERT_EQ(addresses(), (std::vector<uint32_t>{0, 1}));
    nowMs += 20000; // the northbound sample has lost its weight
    fly({47.0f, 47.51f}, {11.0f, 11.49f}, {3000.0f, 3000.0f});
    const double west = calcBearing2(ChartPosition{double(11.5f), double(47.51f)},
                                     ChartPosition{double(11.49f), double(47.51f)});
    EXPECT_NEAR(target(1).track, west, 1e-3) << "from the old position to the new one";
}

TEST_F(XPlaneTrafficTest, TheTargetsReachTheTrafficWarnings) {
    // The sensor as the manager's source of every type it has.
    factory.reset(new XPlaneSensorFactory(&manager, environment()));
    manager.addSensorFactory(factory.release());
    std::string text = "SensorCount = 2\n";
    for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17}) text += "D" + std::to_string(t) + " = 1\n";
    text += "[S1]\nFactoryIndex = 0\nFactoryName = XPlane Flight Simulator\n";
    IniFile config;
    config.setFromString(text.c_str());
    manager.loadSensorSettingsFromIni(&config, false);
    auto* xplane = dynamic_cast<XPlaneSensor*>(manager.getDefaultSensor(ISensorData::TRAFFIC));
    ASSERT_NE(xplane, nullptr);
    sensor.reset();
    IPv4UDPSocket to;
    to.setUDPTarget(IPv4Address("127.0.0.1", xplane->getLocalPort()));
    // The own aircraft at Innsbruck at 3000 ft, one target 1 NM north 500 ft above.
    const std::vector<uint8_t> bytes =
        xplane::encode({xplaneRecord(20, {47.26f, 11.34f, 3000.0f}), xplaneRecord(17, {0, 0, 0}),
                        xplaneRecord(22, {47.2767f}), xplaneRecord(23, {11.34f}), xplaneRecord(24, {3500.0f})});
    ASSERT_TRUE(to.send(bytes.data(), static_cast<unsigned>(bytes.size())));
    usleep(2000);
    manager.Update();
    ASSERT_FALSE(host.posts.empty()) << "no traffic warning";
    const std::wstring& warning = host.posts.back().text;
    EXPECT_NE(warning.find(L"12"), std::wstring::npos) << "at twelve o'clock: " << std::string(warning.begin(), warning.end());
}
