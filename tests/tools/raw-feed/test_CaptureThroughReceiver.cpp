// The real receiver capture through the serial GPS receiver: cut into timed
// fixes by the tool, played by RawPlayer into a pseudo-terminal on a stepped
// clock, and over a socat pair by the tool itself at its pace. What the
// receiver reports through the capture's three parts (no fix, stationary,
// moving), the derivatives while moving, and the loss when the stream stops.
#include "RawFeedTestSupport.h"

#include <sys/ioctl.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "raw-feed/NmeaCapture.h"
#include "sensors/devices/ComGPSReceiver.h"
#include "support/PtyPair.h"
#include "support/SocatPtys.h"
#include "support/ToolRun.h"
#include "util/RawLogger.h"
#include "util/RawPlayer.h"

namespace {

// One letter per type in the receiver's order (GPS, heading, altitude,
// position, ground speed, turn rate, vertical speed): G, M or W.
std::string levelsOf(ComGPSReceiver& receiver) {
    std::string out;
    for (ISensorData::Type type : ComGPSReceiver::supportedTypes()) out += "GMW"[receiver.getWarning(type)];
    return out;
}

// The fix's time of day as the receiver holds it, "--" without one.
std::string fixTime(ComGPSReceiver& receiver) {
    const auto& gps = *static_cast<GPS_Data*>(receiver.getData(ISensorData::GPS));
    if (!gps.timeAvailable) return "--";
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", gps.hour, gps.minute, gps.second, gps.millisecond / 10);
    return text;
}

double valueOf(ComGPSReceiver& receiver, ISensorData::Type type) {
    return static_cast<AOneValueData*>(receiver.getData(type))->value;
}

// What the receiver reports after each fix of the capture: its time and levels.
struct Report {
    std::string time, levels;
    double turnRate = 0.0, verticalSpeed = 0.0;
    // The fix's records: latitude, longitude, altitude, ground speed and track.
    double lat = 0.0, lon = 0.0, altitude = 0.0, knots = 0.0, track = 0.0;
    bool operator==(const Report& o) const { return time == o.time && levels == o.levels; }
};
std::ostream& operator<<(std::ostream& out, const Report& r) { return out << r.time << " " << r.levels; }

// The capture after each of its fixes, as the receiver's warning table rates them.
const std::vector<Report> kExpected = {
    // No fix indoors: the parser takes none of it within its 5 s wait, nothing is current.
    {"--", "WWWWWWW"},
    {"--", "WWWWWWW"},
    {"--", "WWWWWWW"},
    {"--", "WWWWWWW"},
    // Stationary: its first sentences only carry the time.
    {"--", "WWWWWWW"},
    // Four satellites and no track: position and ground speed good, the
    // altitude maybe, track and GPS fix wrong. The count of satellites comes
    // with the sentence after their list, so the first fix has none.
    {"15:25:05.00", "WWWMMWW"},
    {"15:25:05.50", "WWMGGWM"},
    {"15:25:06.00", "WWMGGWM"},
    {"15:25:06.50", "WWMGGWM"},
    // One fix with a track, at 0.4 kn: maybe.
    {"15:25:07.00", "MMMGGMM"},
    {"15:25:07.50", "WWMGGWM"},
    {"15:25:08.00", "WWMGGWM"},
    {"15:25:08.50", "WWMGGWM"},
    // The car at 30 kn with eight and nine satellites: everything good once
    // the track comes (the first fix's sentences before its RMC have none).
    {"14:33:06.00", "WWMGGWM"},
    {"14:33:06.50", "GGGGGGG"},
    {"14:33:07.00", "GGGGGGG"},
    {"14:33:07.50", "GGGGGGG"},
    {"14:33:08.00", "GGGGGGG"},
    {"14:33:08.50", "GGGGGGG"},
};

void writeRecording(const std::string& data, const std::string& index) {
    RawLogger logger(data, index);
    logger.log("", 0, 0);
    for (const TimedChunk& c : chunksOfCapture(realCapture()))
        logger.log(c.bytes.data(), static_cast<int>(c.bytes.size()), c.timeMs);
}

// Waits until the slave side holds `expected` unread bytes.
bool settled(const PtyPair& pty, size_t expected) {
    return eventually([&] {
        int waiting = 0;
        return ioctl(pty.slave, FIONREAD, &waiting) == 0 && static_cast<size_t>(waiting) >= expected;
    });
}

} // namespace

TEST(CaptureThroughReceiver, ThreePartsOnASteppedClock) {
    REQUIRE_REAL_CAPTURE();
    TempDir dir;
    testing::internal::CaptureStdout();
    writeRecording(dir.path("r.dat"), dir.path("r.idx"));
    testing::internal::GetCapturedStdout();
    uint32_t now = 0;
    RawPlayer player(dir.path("r.dat"), dir.path("r.idx"), [&] { return now; });
    PtyPair pty;
    ComGPSReceiver receiver(pty.slavePath, 4096, 1100, 4800, 1.0, 10.0, [&] { return now; });

    std::vector<Report> reports;
    std::map<std::string, std::pair<double, double>> rates; // by fix time: turn rate, vertical speed
    // 10 ms frames; every chunk the player releases is one read of the receiver.
    while (reports.size() < kExpected.size() && now < 60000) {
        now += 10;
        int length = 0;
        const char* bytes = player.read(length);
        if (!bytes || length == 0) continue;
        ASSERT_EQ(::write(pty.master, bytes, static_cast<size_t>(length)), length);
        ASSERT_TRUE(settled(pty, static_cast<size_t>(length)));
        receiver.Update();
        const auto* position = static_cast<Position_Data*>(receiver.getData(ISensorData::POSITION));
        reports.push_back({fixTime(receiver), levelsOf(receiver), valueOf(receiver, ISensorData::TURN_RATE),
                           valueOf(receiver, ISensorData::VERTICAL_SPEED), position->latitude, position->longitude,
                           valueOf(receiver, ISensorData::ALTITUDE), valueOf(receiver, ISensorData::GROUND_SPEED),
                           valueOf(receiver, ISensorData::HEADING)});
    }
    EXPECT_EQ(reports, kExpected);

    // While moving: the turn of the track and the descent, between each fix and the one before.
    const struct {
        const char* time;
        double turnRate, verticalSpeed;
    } moving[] = {{"14:33:06.50", 0.0, -2.0}, // the track's first fix: no turn yet
                  {"14:33:07.00", 0.64, -1.6},
                  {"14:33:07.50", 0.06, -1.2},
                  {"14:33:08.00", 0.06, -0.8},
                  // Its last fix has no GGA: the altitude's sample at that time is the one before.
                  {"14:33:08.50", 0.0, 0.0}};
    for (const auto& m : moving) {
        auto r = std::find_if(reports.begin(), reports.end(), [&](const Report& x) { return x.time == m.time; });
        ASSERT_NE(r, reports.end()) << m.time;
        EXPECT_NEAR(r->turnRate, m.turnRate, 1e-9) << m.time;
        EXPECT_NEAR(r->verticalSpeed, m.verticalSpeed, 1e-9) << m.time;
    }

    // The records of a fix of each part as the sentences give them (degrees
    // and decimal minutes, metres, knots, degrees true). Standing, the
    // receiver has sent no track yet: the heading keeps the "not received"
    // value, rated WRONG above.
    const struct {
        const char* time;
        double lat, lon, altitude, knots, track;
    } records[] = {{"15:25:05.50", 55 + 47.82119 / 60, 23 + 34.14124 / 60, 36.7, 0.265, -1.0},
                   {"14:33:07.00", 55 + 46.82649 / 60, 23 + 34.71625 / 60, 128.1, 30.860, 221.48}};
    for (const auto& m : records) {
        auto r = std::find_if(reports.begin(), reports.end(), [&](const Report& x) { return x.time == m.time; });
        ASSERT_NE(r, reports.end()) << m.time;
        EXPECT_NEAR(r->lat, m.lat, 1e-9) << m.time;
        EXPECT_NEAR(r->lon, m.lon, 1e-9) << m.time;
        EXPECT_DOUBLE_EQ(r->altitude, m.altitude) << m.time;
        EXPECT_DOUBLE_EQ(r->knots, m.knots) << m.time;
        EXPECT_DOUBLE_EQ(r->track, m.track) << m.time;
    }

    // The stream stops: everything wrong once the time-out has passed.
    now += 1099;
    EXPECT_EQ(levelsOf(receiver), "GGGGGGG");
    now += 1;
    EXPECT_EQ(levelsOf(receiver), "WWWWWWW");
}

TEST(CaptureThroughReceiver, OverSocatFedByTheTool) {
    REQUIRE_REAL_CAPTURE();
    SocatPtys line;
    ASSERT_TRUE(line.isReady()) << "socat made no pseudo-terminals";
    TempDir dir;
    ToolRun convert;
    ASSERT_TRUE(
        convert.start(QUARVEN_RAW_FEED, {"convert", QUARVEN_NMEA_CAPTURE, dir.path("r.dat"), dir.path("r.idx")}));
    ASSERT_EQ(convert.wait(30), 0) << convert.err();
    EXPECT_NE(convert.out().find("19 chunks, 11000 ms"), std::string::npos) << convert.out();

    // The receiver as the product makes it: the program clock.
    ComGPSReceiver receiver(line.b(), 256, 1100, 4800, 1.0, 10.0);
    ASSERT_TRUE(receiver.isDataTypeSupported(ISensorData::GPS));
    ToolRun play;
    ASSERT_TRUE(play.start(QUARVEN_RAW_FEED, {"play", "--once", dir.path("r.dat"), dir.path("r.idx"), line.a()}));

    // Polled like a frame loop: per fix time what the receiver says after the
    // last sentence of that fix (the tool's chunks may arrive in pieces).
    std::vector<Report> reports;
    auto poll = [&] {
        if (!receiver.Update() || fixTime(receiver) == "--") return;
        const Report r{fixTime(receiver), levelsOf(receiver), valueOf(receiver, ISensorData::TURN_RATE),
                       valueOf(receiver, ISensorData::VERTICAL_SPEED)};
        if (!reports.empty() && reports.back().time == r.time)
            reports.back() = r;
        else
            reports.push_back(r);
    };
    while (play.running()) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(play.wait(1), 0) << play.err();
    // The last fix may still be on its way through socat.
    eventually(
        [&] {
            poll();
            return !reports.empty() && reports.back().time == "14:33:08.50";
        },
        5.0);

    std::vector<Report> expected;
    for (const Report& r : kExpected)
        if (r.time != "--") expected.push_back(r);
    EXPECT_EQ(reports, expected);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[reports.size() - 4].time, "14:33:07.00");
    EXPECT_NEAR(reports[reports.size() - 4].turnRate, 0.64, 1e-9);
    EXPECT_NEAR(reports[reports.size() - 4].verticalSpeed, -1.6, 1e-9);

    // The stream has stopped: once the time-out has passed, everything is wrong.
    EXPECT_TRUE(eventually([&] { return levelsOf(receiver) == "WWWWWWW"; }, 10.0)) << levelsOf(receiver);
    EXPECT_EQ(fixTime(receiver), "14:33:08.50") << "the records keep the last fix";
}
