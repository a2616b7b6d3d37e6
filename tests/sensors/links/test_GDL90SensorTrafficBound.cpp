// The traffic list under a flood of distinct addresses: it stays bounded,
// keeps the targets nearest to the own aircraft, and the warning still
// finds the real nearby target.
#include "GDL90SensorTestSupport.h"

#include <algorithm>
#include <random>

#include "sensors/Position_Data.h"
#include "sensors/Traffic_Data.h"
#include "sensors/manager/TrafficWarning.h"

namespace {

constexpr double kLatitudeStep = 2.14576721191406e-5; // degrees per unit of the 24-bit angle
const double kOwnLatitude = 0x1FEF15 * kLatitudeStep;  // the own-ship report's latitude

Bytes be24(uint32_t v) { return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// A traffic report of the example's kind at `northMetres` north of the own ship.
Bytes trafficNorthOfOwnship(uint32_t address, double northMetres, const std::string& callSign = "FLOOD") {
    const double latitude = kOwnLatitude + northMetres / 1852.0 / 60.0;
    const auto units = static_cast<uint32_t>(std::lround(latitude / kLatitudeStep));
    MessageBuilder b(kTrafficN825V);
    b.at(2, be24(address)).at(5, be24(units)).at(19, Bytes(8, 0x20)).text(19, callSign);
    return b.bytes;
}

class GDL90TrafficBound : public GDL90SensorTest {
protected:
    // The sensor knows where it is from an own-ship report.
    void makeSensorWithOwnPosition() {
        makeUdpSensor();
        ASSERT_TRUE(receive({withId(kTrafficN825V, 0x0A)}));
        ASSERT_EQ(sensor->getWarning(ISensorData::POSITION), ISensor::GOOD);
        ASSERT_TRUE(receive({heartbeat()})); // the next frame ranks traffic from that position
    }

    void deliver(const Bytes& message) {
        const Bytes frame = frameOf(message);
        for (uint8_t byte : frame)
            if (parser.parse(byte)) sensor->processReceivedGDL90Message(parser.createParsedMessage(), now);
    }

    std::map<uint32_t, std::unique_ptr<TrafficElement>>& targets() {
        return data<Traffic_Data>(ISensorData::TRAFFIC).traffic;
    }

    bool warns(const std::wstring& expected) {
        TrafficWarning::Input in;
        in.traffic = &data<Traffic_Data>(ISensorData::TRAFFIC);
        const auto& own = data<Position_Data>(ISensorData::POSITION);
        in.ownPosition = ChartPosition{own.longitude, own.latitude};
        in.ownAltitude = 5000 * 0.3048;
        std::wstring text;
        int colour = 0;
        return TrafficWarning::evaluate(in, text, colour) && text.find(expected) != std::wstring::npos;
    }

    GDL90Parser parser;
};

} // namespace

TEST_F(GDL90TrafficBound, AFloodOfDistinctAddressesKeepsTheNearestTargets) {
    makeSensorWithOwnPosition();
    const size_t bound = environment().maxTrafficTargets;
    // Addresses 1..5000 at 100 m per address, arriving in random order.
    std::vector<uint32_t> addresses(5000);
    for (uint32_t i = 0; i < addresses.size(); ++i) addresses[i] = i + 1;
    std::shuffle(addresses.begin(), addresses.end(), std::mt19937(7));
    for (uint32_t a : addresses) deliver(trafficNorthOfOwnship(a, 100.0 * a));

    ASSERT_EQ(targets().size(), bound);
    uint32_t expected = 1;
    for (const auto& entry : targets()) EXPECT_EQ(entry.first, expected++) << "the nearest ones, by address";
    EXPECT_GT(sensor->getDroppedTrafficReports(), 0u);
}

TEST_F(GDL90TrafficBound, RealTargetStaysWarnedAboutThroughAFlood) {
    makeSensorWithOwnPosition();
    const size_t bound = environment().maxTrafficTargets;
    deliver(trafficNorthOfOwnship(0xC0FFEE, 0.3 * 1852.0, "REAL1"));
    ASSERT_TRUE(warns(L"Callsign: REAL1"));

    // Distinct addresses, far and near but never nearer than the real one.
    const uint32_t flood = 200000;
    for (uint32_t a = 1; a <= flood; ++a) {
        deliver(trafficNorthOfOwnship(a, 600.0 + (a % 5000) * 50.0));
        if (a % 20000 == 0) {
            ASSERT_LE(targets().size(), bound) << "after " << a;
        }
    }
    EXPECT_EQ(targets().size(), bound);
    ASSERT_EQ(targets().count(0xC0FFEE), 1u);
    EXPECT_TRUE(warns(L"<0.5NM"));
    EXPECT_TRUE(warns(L"Callsign: REAL1"));
    EXPECT_GT(sensor->getDroppedTrafficReports(), flood - 10 * bound);

    // The real target keeps reporting and stays; the flood stops and expires.
    now += GDL90Sensor::TRAFFIC_TIMEOUT;
    deliver(trafficNorthOfOwnship(0xC0FFEE, 0.25 * 1852.0, "REAL1"));
    now += 1.0;
    sensor->Update();
    ASSERT_EQ(targets().size(), 1u);
    EXPECT_EQ(targets().begin()->first, 0xC0FFEEu);
}

TEST_F(GDL90TrafficBound, WithoutOwnPositionTheTargetsAlreadyKeptStay) {
    makeUdpSensor();
    const size_t bound = environment().maxTrafficTargets;
    for (uint32_t a = 1; a <= bound + 50; ++a) deliver(trafficNorthOfOwnship(a, 1000.0));
    ASSERT_EQ(targets().size(), bound);
    EXPECT_EQ(targets().rbegin()->first, bound);
    EXPECT_EQ(sensor->getDroppedTrafficReports(), 50u);
    // A target already kept is still updated.
    deliver(trafficNorthOfOwnship(1, 1000.0, "AGAIN"));
    EXPECT_EQ(targets().at(1)->name, "AGAIN");
}
