// The whole road of a value: the built program with the demo cockpit page
// (attitude indicator, altimeter, airspeed and vertical speed gauges) and a
// GDL90 receiver on a loopback UDP port; a sender plays two moments of a
// flight to it, and the window's pixels show the horizon banked and the
// needles at the values sent. Set QUARVEN_TEST_FRAMES to a folder to keep
// the two screenshots (PPM).
#include "StartedHome.h"
#include "gdl90-flight/GDL90FlightFrames.h"
#include "gdl90-flight/UdpFrameSender.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr unsigned int kWidth = 640, kHeight = 480;

struct Rgb {
    int r, g, b;
};

bool near(Rgb a, Rgb b, int tolerance = 16) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
bool bright(Rgb c) { return c.r > 190 && c.g > 190 && c.b > 190; }
const Rgb kSky{40, 120, 220};
const Rgb kGround{130, 80, 35};

// A UDP port on the loopback interface that nothing uses right now.
uint16_t freeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// One capture of the program's window.
class WindowCapture {
public:
    WindowCapture(Display* display, Window window) {
        XImage* image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image) return;
        pixels.resize(kWidth * kHeight);
        for (unsigned int y = 0; y < kHeight; ++y) {
            for (unsigned int x = 0; x < kWidth; ++x) {
                const unsigned long p = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
                pixels[y * kWidth + x] = Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                                             static_cast<int>(p & 255)};
            }
        }
        XDestroyImage(image);
    }
    bool valid() const { return !pixels.empty(); }
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= static_cast<int>(kWidth) || y >= static_cast<int>(kHeight)) return Rgb{0, 0, 0};
        return pixels[static_cast<size_t>(y) * kWidth + x];
    }
    int count(int x, int y, int half, const std::function<bool(Rgb)>& pred) const {
        int n = 0;
        for (int j = y - half; j <= y + half; ++j)
            for (int i = x - half; i <= x + half; ++i) n += pred(at(i, j)) ? 1 : 0;
        return n;
    }
    void save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (const Rgb& p : pixels) out.put(static_cast<char>(p.r)).put(static_cast<char>(p.g)).put(static_cast<char>(p.b));
    }

private:
    std::vector<Rgb> pixels;
};

// Where a round gauge of the 2 x 2 page draws: the square centred in its cell.
struct Gauge {
    double cx, cy, radius;
    // The point `radius` fraction of the dial radius from the centre, `angle` degrees clockwise from 12 o'clock.
    std::pair<int, int> point(double angle, double fraction) const {
        const double a = angle * kRadiansPerDegree;
        return {static_cast<int>(std::lround(cx + fraction * radius * std::sin(a))),
                static_cast<int>(std::lround(cy - fraction * radius * std::cos(a)))};
    }
    int brightNear(const WindowCapture& s, double angle, double fraction) const {
        const auto [x, y] = point(angle, fraction);
        return s.count(x, y, 3, bright);
    }
};

Gauge gaugeInCell(int column, int row) {
    // The panel band ends one recommended button height above the bottom.
    const int button = static_cast<int>(std::lround(0.049410625 * std::sqrt(double(kWidth) * kHeight)));
    const double bandHeight = kHeight - button;
    const irr::core::rect<int> cell(static_cast<int>(column * 0.5 * kWidth), static_cast<int>(row * 0.5 * bandHeight),
                                    static_cast<int>((column + 1) * 0.5 * kWidth),
                                    static_cast<int>((row + 1) * 0.5 * bandHeight));
    const irr::core::rect<int> square = makeQuadratic(cell);
    const int w = square.getWidth();
    return Gauge{static_cast<double>(square.UpperLeftCorner.X + static_cast<int>(0.5 * w)),
                 static_cast<double>(square.UpperLeftCorner.Y + static_cast<int>(0.5 * w)),
                 static_cast<int>(0.839344262295082 * w) / 2.0};
}

// One moment of the flight and what the gauges must show for it.
struct Moment {
    const char* name;
    FlightState state;
    double hundredsAngle, thousandsAngle;  // altimeter
    double speedAngle;                     // 20 + 320 * (v - 50) / 160 on the 50..210 kt dial
    double verticalSpeedAngle;
};

// Sky above and ground below the horizon line, which turns counter-clockwise
// with a right bank and slides down with nose-up pitch (e = 0.76 of the dial per 90 degrees).
bool horizonShows(const WindowCapture& s, const Gauge& g, const FlightState& state, std::string* why) {
    const double roll = state.rollDegrees * kRadiansPerDegree;
    const double e = static_cast<int>(0.76 * static_cast<int>(2 * g.radius));
    const double shift = state.pitchDegrees / 90.0 * e;
    const double lineX = g.cx + std::sin(roll) * shift, lineY = g.cy + std::cos(roll) * shift;
    const double upX = -std::sin(roll), upY = -std::cos(roll);
    int checked = 0;
    int sky = 0;
    for (int dx : {-55, -45, -35, 35, 45, 55}) {
        for (int dy : {-40, -30, -18, 18, 30, 40}) {
            const double x = g.cx + dx, y = g.cy + dy;
            if (std::hypot(dx, dy) > 0.68 * g.radius) continue;  // under the roll ring
            const double above = (x - lineX) * upX + (y - lineY) * upY;
            // Not on the line itself, nor on the pitch ladder (within 0.16 of the dial either side
            // of the middle, along the line); |dy| >= 18 misses the aircraft symbol.
            const double along = (x - lineX) * std::cos(roll) - (y - lineY) * std::sin(roll);
            if (std::fabs(above) < 8 || std::fabs(along) < 0.32 * g.radius) continue;
            const Rgb c = s.at(static_cast<int>(x), static_cast<int>(y));
            if (!near(c, above > 0 ? kSky : kGround)) {
                *why = "horizon at (" + std::to_string(dx) + ", " + std::to_string(dy) + ") is " + std::to_string(c.r) +
                       "," + std::to_string(c.g) + "," + std::to_string(c.b) + ", expected " + (above > 0 ? "sky" : "ground");
                return false;
            }
            ++checked;
            sky += above > 0 ? 1 : 0;
        }
    }
    if (checked < 6 || sky == 0 || sky == checked) *why = "too few horizon probes on both sides";
    return checked >= 6 && sky > 0 && sky < checked;
}

// True when every gauge shows the moment; the other moment's needle places must be dark.
bool cockpitShows(const WindowCapture& s, const Moment& m, const Moment& other, std::string* why) {
    const Gauge attitude = gaugeInCell(0, 0), altimeter = gaugeInCell(1, 0), speed = gaugeInCell(0, 1),
                verticalSpeed = gaugeInCell(1, 1);
    if (!horizonShows(s, attitude, m.state, why)) return false;
    struct Needle {
        const char* what;
        const Gauge& gauge;
        double angle, otherAngle, fraction;
    } needles[] = {
        {"altimeter hundreds", altimeter, m.hundredsAngle, other.hundredsAngle, 0.55},
        {"altimeter thousands", altimeter, m.thousandsAngle, other.thousandsAngle, 0.4},
        {"airspeed", speed, m.speedAngle, other.speedAngle, 0.45},  // inside the numbers
        {"vertical speed", verticalSpeed, m.verticalSpeedAngle, other.verticalSpeedAngle, 0.55},
    };
    for (const Needle& n : needles) {
        const int on = n.gauge.brightNear(s, n.angle, n.fraction);
        const int off = n.gauge.brightNear(s, n.otherAngle, n.fraction);
        if (on < 12 || off > 4) {
            *why = std::string(n.what) + ": " + std::to_string(on) + " bright pixels at " + std::to_string(n.angle) +
                   " degrees, " + std::to_string(off) + " at " + std::to_string(n.otherAngle);
            return false;
        }
    }
    return true;
}

FlightState stateOf(double roll, double pitch, double feet, double knots, double fpm) {
    FlightState s;
    s.latitude = 47.26;
    s.longitude = 11.35;
    s.altitudeFeet = feet;
    s.verticalSpeedFpm = fpm;
    s.groundSpeedKnots = knots;
    s.indicatedAirspeedKnots = knots;
    s.rollDegrees = roll;
    s.pitchDegrees = pitch;
    s.trackDegrees = s.headingDegrees = 90;
    return s;
}

}  // namespace

TEST(CockpitEndToEnd, GDL90FlightMovesTheInstruments) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    TempDir& dir = home.dir;
    // The demo page on a port of this test: no first-start defaults over it.
    prepareStartedHome(home);
    const uint16_t port = freeUdpPort();
    std::string config = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    const size_t portKey = config.find("port = 4000\n");
    ASSERT_NE(portKey, std::string::npos);
    config.replace(portKey, std::string("port = 4000").size(), "port = " + std::to_string(port));
    dir.write("data/config.ini", config);

    // A right turn climbing, then a left turn descending with the nose up.
    const Moment climb{"climb", stateOf(30, 0, 2500, 90, 1500), 180, 90, 100, 0};
    const Moment descent{"descent", stateOf(-20, 8, 7000, 170, -1500), 0, 252, 260, 180};

    std::mutex mutex;
    FlightState current = climb.state;
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        UdpFrameSender udp("127.0.0.1", port);
        while (sending) {
            FlightState state;
            {
                std::lock_guard<std::mutex> lock(mutex);
                state = current;
            }
            udp.send(GDL90FlightFrames::update(state));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    auto stopSender = [&] {
        sending = false;
        if (sender.joinable()) sender.join();
    };

    ProgramRun run = start(home.program(), {std::to_string(kWidth), std::to_string(kHeight), "0"},
                           {{"LP_NUM_THREADS", "0"}}, dir);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = awaitProgramWindow(display, kWidth, kHeight, 90);
    auto abort = [&](const std::string& message) {
        stopSender();
        XCloseDisplay(display);
        kill(run.pid, SIGKILL);
        waitFor(run, 10);
        return message + "\n" + TempDir::read(run.errFile);
    };
    if (!window) FAIL() << abort("the program's window did not appear");

    // Waits (generously: sanitizer builds draw slowly) until the window shows the moment.
    auto awaitMoment = [&](const Moment& m, const Moment& other) {
        std::string why = "no capture";
        for (int i = 0; i < 600; ++i) {
            const WindowCapture screen(display, window);
            if (screen.valid() && cockpitShows(screen, m, other, &why)) {
                if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
                    screen.save(std::string(folder) + "/cockpit-" + m.name + ".ppm");
                return std::string();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return why;
    };
    const std::string first = awaitMoment(climb, descent);
    if (!first.empty()) FAIL() << abort("the climb never showed: " + first);
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = descent.state;
    }
    const std::string second = awaitMoment(descent, climb);
    if (!second.empty()) FAIL() << abort("the descent never showed: " + second);
    stopSender();

    closeWindow(display, window);
    const int code = waitFor(run, 60);
    XCloseDisplay(display);
    const std::string err = TempDir::read(run.errFile);
    EXPECT_EQ(code, 0) << err;
    EXPECT_TRUE(engineOnlyLeaks(err)) << err;
}

TEST(DemoSetUp, TheRunScriptMarksTheFirstStartOfThisConfigurationVersion) {
    // Otherwise the first start would write the default layout over the demo page.
    const std::string script = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/run.sh");
    const std::string marker = firstStartMarkerPath("$APP_HOME/");
    EXPECT_NE(script.find("\"" + marker + "\""), std::string::npos) << "run.sh should create " << marker;
}
