// The cockpit page fed through two serial lines, as the project's tool plays
// them: the real GPS receiver capture into the NMEA receiver and the demo
// flight's "$RPYL" sentences into the Levil AHRS, each over a socat pair,
// with the test driver's SerialCockpit scene registering both factories.
// The probes say what the gauges show: the attitude and compass follow the
// flight, the map's position moves with the capture, and the attitude
// gauge marks its data lost once the AHRS stream stops.
#include "DriverTestSupport.h"
#include "core/StartedHome.h"
#include "support/LoopbackPorts.h"
#include "support/SocatPtys.h"
#include "support/ToolRun.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace {

struct Probe {
    double pitch = 0, roll = 0, heading = 0, lat = 0, lon = 0, altitude = 0;
    std::string live;
    bool isLive(const std::string& gauge) const { return live.find(gauge + "=1;") != std::string::npos; }
};

std::vector<Probe> probes(const ProgramRun& run) {
    std::vector<Probe> out;
    std::istringstream lines(TempDir::read(run.outFile));
    for (std::string line; std::getline(lines, line);) {
        Probe p;
        int liveAt = 0;
        if (std::sscanf(line.c_str(), "probe pitch %lf roll %lf heading %lf lat %lf lon %lf altitude %lf live %n",
                        &p.pitch, &p.roll, &p.heading, &p.lat, &p.lon, &p.altitude, &liveAt) == 6 &&
            liveAt > 0) {
            p.live = line.substr(static_cast<size_t>(liveAt));
            out.push_back(p);
        }
    }
    return out;
}

class SerialCockpitTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
        }
    }
    TempDir dir;
    ProgramRun run;
};

} // namespace

TEST_F(SerialCockpitTest, GaugesMoveFromTheToolsStreams) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    if (TempDir::read(QUARVEN_NMEA_CAPTURE).empty()) GTEST_SKIP() << "no capture at " << QUARVEN_NMEA_CAPTURE;
    SocatPtys gpsLine, levilLine;
    ASSERT_TRUE(gpsLine.isReady() && levilLine.isReady()) << "socat made no pseudo-terminals";
    ToolRun convert, gps, levil;
    ASSERT_TRUE(
        convert.start(QUARVEN_RAW_FEED, {"convert", QUARVEN_NMEA_CAPTURE, dir.path("gps.dat"), dir.path("gps.idx")}));
    ASSERT_EQ(convert.wait(30), 0) << convert.err();
    ASSERT_TRUE(gps.start(QUARVEN_RAW_FEED, {"play", dir.path("gps.dat"), dir.path("gps.idx"), gpsLine.a()}));
    ASSERT_TRUE(levil.start(QUARVEN_RAW_FEED, {"levil", levilLine.a()}));

    prepareStartedFolder(dir, "");
    ASSERT_TRUE(writeDemoPage(dir, freeUdpPort()));
    run = start(QUARVEN_TEST_DRIVER,
                {"--full", "--home", dir.path(""), "--size", "1280", "720", "--timeout", "110", "SerialCockpit",
                 gpsLine.b(), levilLine.b()},
                {{"LP_NUM_THREADS", "0"}}, dir);
    ASSERT_EQ(awaitDriverLine(run, "registered", 90), "registered 8 9") << TempDir::read(run.errFile);
    EXPECT_EQ(awaitDriverLine(run, "sensor ComGPSReceiver", 10), "sensor ComGPSReceiver at: " + gpsLine.b());
    EXPECT_EQ(awaitDriverLine(run, "sensor LevilSensor", 10), "sensor LevilSensor at: " + levilLine.b());

    // The flight turns from east to north and the car drives south-west: wait
    // until the compass has turned, the horizon banked and the map's position
    // has gone from the standing receiver's place to the car's.
    auto seen = [&] {
        std::set<long> headings;
        bool banked = false, standing = false, driving = false;
        for (const Probe& p : probes(run)) {
            if (!p.isLive("Attitude Indicator") || !p.isLive("Compass")) continue;
            headings.insert(std::lround(p.heading / 10.0));
            banked = banked || std::fabs(p.roll) > 10.0;
            standing = standing || std::fabs(p.lat - 55.79703) < 0.0002;
            driving = driving || std::fabs(p.lat - 55.78030) < 0.0005;
        }
        return headings.size() >= 3 && banked && standing && driving;
    };
    EXPECT_TRUE(awaitCondition(seen, 60)) << TempDir::read(run.outFile);
    const std::vector<Probe> flying = probes(run);
    ASSERT_FALSE(flying.empty());
    for (const Probe& p : flying) {
        if (!p.isLive("Attitude Indicator")) continue;
        // Within the demo flight's envelope.
        EXPECT_GE(p.roll, -30.5);
        EXPECT_LE(p.roll, 45.5);
        EXPECT_GE(p.pitch, -4.5);
        EXPECT_LE(p.pitch, 7.5);
    }
    bool altimeterLive = false;
    for (const Probe& p : flying) altimeterLive = altimeterLive || (p.isLive("Altimeter") && p.altitude > 30.0);
    EXPECT_TRUE(altimeterLive) << "the altimeter takes the receiver's altitude while it has a fix";

    // The AHRS stream stops: its gauges mark their data lost, the GPS goes on.
    EXPECT_EQ(levil.stop(10), 0);
    const size_t before = probes(run).size();
    EXPECT_TRUE(awaitCondition(
        [&] {
            const std::vector<Probe> now = probes(run);
            return now.size() > before + 2 && !now.back().isLive("Attitude Indicator") && !now.back().isLive("Compass");
        },
        20))
        << TempDir::read(run.outFile);
    EXPECT_EQ(gps.stop(10), 0);
}
