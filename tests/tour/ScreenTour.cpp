// The screen tour over the demo set-up (scripts/demo/config.ini with its chart
// package), fed by the project's GDL90 sender on loopback, on a private X
// server: in landscape (1280 x 720) and in portrait (720 x 1280). Every fault
// the tour's checks find fails the test, named by screen and element; the
// screens are left as PNG pictures in the build folder's screen-tour/.
// Needs Xvfb (the test command installs it).
#include "core/Installation.h"
#include "support/LoopbackPorts.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An X server of the test's own, big enough for either orientation, on a
// display number that no lock file claims. It is ours once its lock file
// names its process and it takes a connection; a number another server holds
// unlocked makes it stop at once, and the next number is tried.
class PrivateXServer {
public:
    PrivateXServer() {
        const int first = 300 + static_cast<int>(getpid() % 500);
        for (int n = first; n < first + 40 && display.empty(); ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            if (launch(n)) display = ":" + std::to_string(n);
            else stop();
        }
    }
    ~PrivateXServer() { stop(); }
    std::string display;

private:
    bool launch(int n) {
        const std::string name = ":" + std::to_string(n);
        pid = fork();
        if (pid == 0) {
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1280x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        for (int wait = 0; wait < 200; ++wait) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            if (std::atol(TempDir::read(lock).c_str()) == pid) {
                if (Display* d = XOpenDisplay(name.c_str())) {
                    XCloseDisplay(d);
                    return true;
                }
            }
            usleep(50000);
        }
        return false;
    }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    pid_t pid = -1;
};

bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// A home whose first start has happened, with the demo set-up listening on `port` and its chart package.
void prepareDemoHome(const TempDir& home, uint16_t port) {
    const std::string source = QUARVEN_SOURCE_DIR;
    const std::string root = home.path("");
    fs::create_directory_symlink(source + "/media", home.path("media"));
    home.write("data/data.ini", "Vendor = Quarven\nBackgrounds = " + root + "\nTerrain = " + root + "\nData = " +
                                    root + "\nLogs = " + root + "\nSubId = \n");
    home.write(firstStartMarkerPath(root).substr(root.size()), "");
    home.write("data/builtInConfig.ini", "autoSensors = 1\n");
    acceptPreferences(root);
    std::string config = TempDir::read(source + "/scripts/demo/config.ini");
    const std::string demoPort = "\nport = 4000\n";
    const size_t at = config.find(demoPort);
    if (at != std::string::npos) config.replace(at, demoPort.size(), "\nport = " + std::to_string(port) + "\n");
    // The weather dialog never asks the public service: a loopback address that refuses.
    home.write("data/config.ini", "weatherServer = http://127.0.0.1:1\n" + config);
    fs::copy_file(source + "/scripts/demo/aircrafts.ini", home.path("data/aircrafts.ini"));
    fs::create_directories(home.path(".Quarven/ChartData/DemoAlps"));
    fs::copy_file(source + "/scripts/demo/charts/Elements.dat", home.path(".Quarven/ChartData/DemoAlps/Elements.dat"));
    fs::copy_file(source + "/scripts/demo/charts/DemoAlps.sci", home.path(".Quarven/ChartData/DemoAlps.sci"));
    home.write(".Quarven/ChartData/DemoAlps/dirty.ini", "dirty = 1\n");
}

// Every screen the tour must reach.
const char* const kScreens[] = {"cockpit",        "map-selection",  "map-menu",     "details",
                                "map-options",    "map-help",       "menu-setup",   "menu-altimeter", "menu-flight-plan", "menu-weather", "manual",       "sensor-chooser", "sensor-chooser-scrolled",
                                "sensor-setup",   "sensor-setup-advanced", "panel-setup", "settings-slip-strip",
                                "settings-gdl90", "checklist-page", "logbook", "setup-list", "help-list",
                                "packages-login", "packages-create", "packages-updates", "packages-chooser",
                                "sync", "rating-question", "rating-feedback", "preferences",
                                "custom-elements", "menu-general-setup", "menu-radios", "menu-forwarding",
                                "menu-playback", "glide-page", "menu-weather-keyboard", "fusion-gnss-source",
                                "fusion-gyro-calibration", "no-data", "procedures", "procedure-holding",
                                "procedure-intercept", "procedure-approach", "fusion-calibration-prompt",
                                "installation-calibration"};

void tour(const std::string& orientation, unsigned width, unsigned height) {
    if (!haveXvfb()) GTEST_SKIP() << "no Xvfb";
    PrivateXServer x;
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    TempDir home, runFolder;
    const uint16_t port = freeUdpPort();
    prepareDemoHome(home, port);
    fs::create_directories(QUARVEN_TOUR_FOLDER);

    const std::map<std::string, std::string> env{{"DISPLAY", x.display}};
    ProgramRun driver = start(QUARVEN_TEST_DRIVER,
                              {"--full", "--home", home.path(""), "--size", std::to_string(width),
                               std::to_string(height), "--timeout", "240", "Tour", QUARVEN_TOUR_FOLDER, orientation,
                               std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/demo.samples"},
                              env, home);
    // The sender's first weather uplink goes out with its first update, the next 30 s later: it starts once
    // the cockpit's receiver listens, so that the details station has its report without waiting for the next.
    auto listening = [&] {
        for (const UdpListener& listener : udpListenersOf(driver.pid))
            if (listener.port == port) return true;
        return false;
    };
    const auto latest = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!listening() && std::chrono::steady_clock::now() < latest)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ProgramRun sender = start(QUARVEN_GDL90_FLIGHT, {"--host", "127.0.0.1", "--port", std::to_string(port)}, env,
                              runFolder);
    const int code = waitFor(driver, 260);
    const std::string out = TempDir::read(driver.outFile), err = TempDir::read(driver.errFile);
    kill(sender.pid, SIGTERM);
    waitFor(sender, 10);

    // The driver's report beside the pictures, for a look at what was judged.
    std::ofstream(std::string(QUARVEN_TOUR_FOLDER) + "/" + orientation + ".txt") << out;
    std::set<std::string> shot;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("shot ", 0) == 0) shot.insert(line.substr(5, line.find(' ', 5) - 5));
        if (line.rfind("finding ", 0) == 0) ADD_FAILURE() << orientation << " " << line.substr(8);
    }
    for (const char* screen : kScreens) EXPECT_TRUE(shot.count(screen)) << orientation << ": no picture of " << screen;
    // The 3D page with its flight display.
    EXPECT_TRUE(shot.count("map3d-page")) << orientation << ": no picture of map3d-page";
    EXPECT_EQ(code, 0) << out << err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
}

}  // namespace

TEST(ScreenTour, Landscape) { tour("landscape", 1280, 720); }

TEST(ScreenTour, Portrait) { tour("portrait", 720, 1280); }
