// Presets tapped in the built program, with real clicks (xdotool) on homes
// without "autoSensors", so that the chooser shows: "Generic GDL90 Device"
// writes its set-up and the receiver listens on port 4000; the tablet's own
// sensors show the missing-sensors box and stay in the chooser; "Flight
// Simulator" with Cancel stays, with "XPlane" names the X-Plane factory, with
// "FlightGear" names its factory, listens on loopback and shows its notice;
// "Custom" leads through the set-up window and the receiver's form to a new port;
// "Mirdan Zedozudi Veltrin" with the fake box running on the loopback net writes its set-up.
// With the device's sensors replayed (the replay of the simulator's demo circuit that
// docs/guide/internal-sensors.md shows), the tablet's preset is accepted, and a sensor that asks
// for its source shows the chooser in green; its device sensors lead through the GPS source dialog
// and the calibration prompt to moving instruments.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "ChooserClicksFixture.h"
#include "support/LoopbackPorts.h"
#include "support/ScopedVariables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "util/IniFile.h"
#include "veltrin-box/CommandFrameText.h"
#include "veltrin-box/FakeVeltrinBox.h"

namespace {

constexpr uint16_t kPresetPort = 4000;

bool blue(unsigned long p) {
    const int r = (p >> 16) & 255, b = p & 255;
    return b > r + 60 && b > 150;
}

class PresetClicksTest : public ChooserClicksTest {
protected:
    void SetUp() override {
        ChooserClicksTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (udpPortTaken(kPresetPort)) GTEST_SKIP() << "UDP port 4000 on loopback is taken by another program";
    }

    unsigned long pixel(int x, int y) { return windowPixelAt(x, y); }

    // Every save of the settings keeps the file as it was before: a preset
    // that overwrites the pilot's set-up without a copy loses it for good.
    static void expectKeptBeforeTheSave(const std::string& path, const std::string& before) {
        ASSERT_FALSE(before.empty()) << "the home has its settings before the preset";
        ASSERT_TRUE(std::filesystem::exists(path + ".bak")) << "no copy of the settings before the preset";
        EXPECT_EQ(TempDir::read(path + ".bak"), before) << "the copy holds the set-up before the preset";
    }

    // Starts the program and closes the welcome box, which comes first while nothing is configured. The
    // chooser drops the taps made before it showed, up to a moment after its first frame is on the screen:
    // the tap waits until the chooser says it takes input.
    void startToChooser() {
        startProgram();
        if (HasFatalFailure()) return;
        const int okY = static_cast<int>(kHeight) - 15;
        ASSERT_TRUE(awaitCondition([&] { return blue(pixel(kWidth / 2, okY)); }, 90)) << TempDir::read(run.outFile);
        ASSERT_TRUE(awaitCondition(
            [&] { return TempDir::read(run.outFile).find("Chooser takes input") != std::string::npos; }, 30))
            << TempDir::read(run.outFile);
        click(kWidth / 2, okY);
        ASSERT_TRUE(awaitCondition([&] { return !blue(pixel(kWidth / 2, okY)); }, 30)) << "the welcome box is gone";
    }
    // Button grey along the centre column below the middle, where a centred box puts its OK.
    int greyBelowTheMiddle() {
        int count = 0;
        for (unsigned int y = kHeight / 2; y < kHeight * 3 / 4; ++y) {
            const unsigned long p = pixel(kWidth / 2, y);
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            count += std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 60;
        }
        return count;
    }

    // The on-screen keys are up: their light "5" key.
    bool onScreenKeys() {
        const unsigned long p = pixel(447, 453);
        return ((p >> 16) & 255) > 170 && ((p >> 8) & 255) > 170 && (p & 255) > 170;
    }
    // Taps a preset of the chooser's last group by its cell's centre (in cell widths).
    void tapPreset(double cellCentre);
    bool findListButtons(int& cancelY, int& aboveY);
    int greyButtonAbove(int y);
};

// Where the chooser puts the icon of a preset on this screen: its cell's
// centre in cell widths from the left, its row's top in row heights below
// the first title row. The icon takes the cell's top 3 of 5.825 shares;
// below it are the name and "More Details".
void iconPlace(double cellCentre, double rowTop, int& x, int& y) {
    const double d = std::sqrt(double(kWidth) * kHeight);
    const double margin = std::lround(0.01 * d), button = std::lround(0.049410625 * d);
    const int columns = static_cast<int>((kWidth - 2 * margin) / std::lround(0.25 * d));
    const double cellWidth = 0.97 * (kWidth - 2 * margin) / columns;
    const double row = 0.9 * (kWidth - 2 * margin) / columns;
    x = static_cast<int>(margin + cellCentre * cellWidth);
    y = static_cast<int>(button + (0.3 + rowTop + 0.25) * row);
}

TEST_F(PresetClicksTest, TappingGenericGDL90WritesItsSetUpAndStartsTheReceiver) {
    startToChooser();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(udpPortTaken(kPresetPort)) << "the sensors are built after the choice";

    // The fourth preset of the third group, on the second row.
    int x = 0, y = 0;
    iconPlace(3.5, 1.4, x, y);
    const std::string path = home.dir.path("data/config.ini");
    const std::string before = TempDir::read(path);
    const auto tapped = std::chrono::steady_clock::now();
    click(x, y);
    ASSERT_TRUE(awaitCondition(
        [&] { return IniFile(path).get("S1", "FactoryName") == "GDL90 compatible device"; }, 60))
        << TempDir::read(path);
    expectKeptBeforeTheSave(path, before);
    const IniFile config(path);
    EXPECT_EQ(config.get("", "SensorCount"), "2");
    EXPECT_EQ(config.get("S1", "FactoryIndex"), "6");
    EXPECT_EQ(config.get("S1", "port"), "4000");
    EXPECT_EQ(config.get("S1", "flavor"), "Generic");
    EXPECT_EQ(config.get("", "D0"), "1");
    EXPECT_EQ(config.get("", "D12"), "0") << "a type the receiver does not give keeps its source";

    // The receiver listens on the preset's port once the cockpit runs.
    EXPECT_TRUE(awaitCondition([&] { return udpPortTaken(kPresetPort); }, 60)) << TempDir::read(run.outFile);
    const auto listening = std::chrono::steady_clock::now();
    RecordProperty("tap_to_receiver_ms",
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(listening - tapped).count()));
}

}  // namespace

namespace {

TEST_F(PresetClicksTest, TheTabletSensorsPresetShowsTheMissingSensorsAndStaysInTheChooser) {
    // No replay of the device's sensors, whatever the environment of the test run holds.
    ScopedVariables noReplay;
    noReplay.set("QUARVEN_INTERNAL_SENSORS", "");
    unsetenv("QUARVEN_INTERNAL_SENSORS");
    startToChooser();
    ASSERT_FALSE(HasFatalFailure());
    const std::string path = home.dir.path("data/config.ini");
    const std::string before = TempDir::read(path);
    const int chooserGrey = greyBelowTheMiddle();

    // The first preset of the second group shares the first row with the first group, half a cell apart.
    int x = 0, y = 0;
    iconPlace(2.0, 0.0, x, y);
    click(x, y);
    // This machine has no motion sensors: the box naming them covers the middle of the chooser.
    EXPECT_TRUE(awaitCondition([&] { return greyBelowTheMiddle() > chooserGrey + 15; }, 30))
        << "the missing-sensors box and its OK";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(TempDir::read(path), before) << "nothing is written";
    EXPECT_FALSE(udpPortTaken(kPresetPort));
    EXPECT_EQ(TempDir::read(run.outFile).find("Create AMLBox\nCreate AMLBox"), std::string::npos);
}

}  // namespace

namespace {

bool red(unsigned long p) { return ((p >> 16) & 255) > 180 && ((p >> 8) & 255) < 90; }
bool buttonGrey(unsigned long p) {
    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 60;
}

// The chooser's last group is below the fold: the scroll bar's thumb dragged
// to the bottom shows it, its row just above the list's end.
void PresetClicksTest::tapPreset(double cellCentre) {
    const double d = std::sqrt(double(kWidth) * kHeight);
    const int margin = std::lround(0.01 * d), button = std::lround(0.049410625 * d);
    const int barX = kWidth - margin - static_cast<int>(0.015 * (kWidth - 2 * margin));
    // The scroll bar's blue thumb, 20 px into the bar's ends: the list shows its last group when the
    // thumb is down at the bar's end (the chooser stays scrolled there after a question is cancelled).
    const auto atEnd = [&] {
        return blue(pixel(barX, kHeight - margin - button - 20)) && !blue(pixel(barX, button + 20));
    };
    if (!atEnd()) {
        // The thumb dragged down the bar; the tap goes where the list is drawn at its end, however long
        // a busy machine takes to draw it.
        const std::string w = std::to_string(window);
        EXPECT_EQ(std::system(("xdotool mousemove --window " + w + " " + std::to_string(barX) + " " +
                               std::to_string(button + 20) + " mousedown --window " + w +
                               " 1 sleep 0.3 mousemove --window " + w + " " + std::to_string(barX) + " " +
                               std::to_string(kHeight - margin - button - 5) + " sleep 0.3 mouseup --window " + w +
                               " 1")
                                  .c_str()),
                  0);
        EXPECT_TRUE(awaitCondition(atEnd, 30)) << "the list scrolled to its end";
        // A tap sent right after the drag's release is lost (seen on an idle machine): a hand's pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const double row = 0.9 * (kWidth - 2 * margin) / 5;
    int x = 0, y = 0;
    iconPlace(cellCentre, 0, x, y);
    y = static_cast<int>(kHeight - 2 * margin - button - 0.1 * row - row + 0.25 * row);
    click(x, y);
}

// The list's buttons along the centre column: Cancel (red, last) and the grey one just above it.
bool PresetClicksTest::findListButtons(int& cancelY, int& aboveY) {
    int redTop = -1, redBottom = -1;
    for (int y = 0; y < static_cast<int>(kHeight); ++y)
        if (red(pixel(kWidth / 2, y))) {
            if (redTop < 0) redTop = y;
            redBottom = y;
        }
    if (redTop < 0) return false;
    cancelY = (redTop + redBottom) / 2;
    aboveY = greyButtonAbove(redTop - 1);
    return aboveY > 0;
}

// The centre of the first grey button along the centre column above row `y`; 0 when there is none.
int PresetClicksTest::greyButtonAbove(int y) {
    while (y > 0 && !buttonGrey(pixel(kWidth / 2, y))) --y;
    const int greyBottom = y;
    while (y > 0 && buttonGrey(pixel(kWidth / 2, y))) --y;
    return greyBottom > 0 ? (y + greyBottom) / 2 : 0;
}

TEST_F(PresetClicksTest, FlightSimulatorCancelStaysThenXPlaneNamesItsFactory) {
    startToChooser();
    ASSERT_FALSE(HasFatalFailure());
    const std::string path = home.dir.path("data/config.ini");
    const std::string before = TempDir::read(path);

    tapPreset(1.5);  // "Flight Simulator", the second of the last group
    int cancelY = 0, xplaneY = 0;
    ASSERT_TRUE(awaitCondition([&] { return findListButtons(cancelY, xplaneY); }, 30)) << "the simulator question";
    click(kWidth / 2, cancelY);
    EXPECT_TRUE(awaitCondition([&] { return !red(pixel(kWidth / 2, cancelY)); }, 30));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(TempDir::read(path), before) << "Cancel writes nothing";

    // Still the chooser: the same preset asks again, and "XPlane" is taken.
    tapPreset(1.5);  // "Flight Simulator", the second of the last group
    ASSERT_TRUE(awaitCondition([&] { return findListButtons(cancelY, xplaneY); }, 30)) << "the simulator question";
    click(kWidth / 2, xplaneY);
    ASSERT_TRUE(awaitCondition(
        [&] { return IniFile(path).get("S1", "FactoryName") == "XPlane Flight Simulator"; }, 60))
        << TempDir::read(path);
    expectKeptBeforeTheSave(path, before);
    const IniFile config(path);
    EXPECT_EQ(config.get("S1", "FactoryIndex"), "5") << "its registry position";
    EXPECT_EQ(config.get("", "SensorCount"), "2");
    EXPECT_EQ(config.get("", "D17"), "1");
    EXPECT_EQ(config.get("", "D18"), "0");
}

}  // namespace

namespace {

// The pilot's whole road to a receiver on another port: a home set up by the
// GDL90 preset, "Custom" opens the set-up window in easy mode naming the
// receiver, "Edit its settings" opens its form, a free port typed, Ok, Ok.
TEST_F(PresetClicksTest, CustomLeadsToTheReceiversFormAndItsNewPort) {
    IniFile file;
    file.setFromString(TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/src/core/data/standardConfig.ini").c_str());
    file.set("", "SensorCount", "2");
    file.set("S1", "FactoryName", "GDL90 compatible device");
    file.set("S1", "FactoryIndex", "6");
    file.set("S1", "port", "4000");
    file.set("S1", "flavor", "Generic");
    for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 18, 19, 20}) file.set("", "D" + std::to_string(t), "1");
    const std::string path = home.dir.path("data/config.ini");
    ASSERT_TRUE(file.save(path));
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    // Something is configured: "Use Last Settings" (grey) shares the bottom row, and no welcome box.
    const double d = std::sqrt(double(kWidth) * kHeight);
    const int bottom = static_cast<int>(kHeight) - static_cast<int>(std::lround(0.01 * d)) - 6;
    ASSERT_TRUE(awaitCondition([&] { return buttonGrey(pixel(kWidth / 4, bottom)); }, 90));

    tapPreset(2.5);  // "Custom", the third of the last group
    // Easy mode names the receiver; its "Edit its settings" opens the form over the window.
    const int editX = 510, editY = 298, portX = 736, portY = 47;
    ASSERT_TRUE(awaitCondition([&] { return buttonGrey(pixel(editX, editY)); }, 30)) << "the set-up window";
    click(editX, editY);
    ASSERT_TRUE(awaitCondition([&] { return !buttonGrey(pixel(editX, editY)); }, 30)) << "the receiver's form";
    const uint16_t port = freeUdpPort();
    click(portX, portY);
    // Typing starts once the on-screen keys are up: earlier keys can be lost.
    ASSERT_TRUE(awaitCondition([&] { return onScreenKeys(); }, 30)) << "the on-screen keys";
    const std::string w = std::to_string(window);
    EXPECT_EQ(std::system(("xdotool key --window " + w + " End BackSpace BackSpace BackSpace BackSpace BackSpace")
                              .c_str()),
              0);
    EXPECT_EQ(std::system(("xdotool type --window " + w + " --delay 100 " + std::to_string(port)).c_str()), 0);
    // Return takes the text and closes the on-screen keys that cover the form's buttons. The window gets
    // the keys in the order they were sent, so Return follows the last digit.
    EXPECT_EQ(std::system(("xdotool key --window " + w + " Return").c_str()), 0);
    ASSERT_TRUE(awaitCondition([&] { return !onScreenKeys(); }, 30)) << "the on-screen keys closed";
    click(804, 570);  // the form's "Ok"
    ASSERT_TRUE(awaitCondition([&] { return buttonGrey(pixel(editX, editY)); }, 30)) << "back in the set-up window";
    const std::string before = TempDir::read(path);
    click(848, 553);  // the window's "Ok" ("bok")

    ASSERT_TRUE(awaitCondition([&] { return IniFile(path).get("S1", "port") == std::to_string(port); }, 60))
        << TempDir::read(path);
    expectKeptBeforeTheSave(path, before);
    EXPECT_EQ(IniFile(path).get("S1", "FactoryName"), "GDL90 compatible device");
    EXPECT_TRUE(awaitCondition([&] { return udpPortTaken(port); }, 60)) << "the receiver listens on the new port";
}

}  // namespace

namespace {

// The box preset probes the box (the fake one, at the ports the program is
// given) and writes the box's set-up once the box has answered.
TEST_F(PresetClicksTest, TappingTheVeltrinWithTheBoxRunningWritesItsSetUp) {
    FakeBoxOptions options;
    options.fusionDataPort = freeUdpPort();
    options.radioDataPort = freeUdpPort();
    options.discoveryPort = freeUdpPort();
    FakeVeltrinBox box(options);
    // The program inherits them.
    const ScopedVariables variables({{"QUARVEN_VELTRIN_ADDRESS", "127.0.0.1"},
                                  {"QUARVEN_VELTRIN_COMMAND_PORT", std::to_string(box.fusionCommandPort())},
                                  {"QUARVEN_VELTRIN_DATA_PORT", std::to_string(options.fusionDataPort)},
                                  {"QUARVEN_VELTRIN_DISCOVERY_PORT", std::to_string(options.discoveryPort)}});
    startToChooser();
    ASSERT_FALSE(HasFatalFailure());

    // The first preset of the third group, on the second row.
    int x = 0, y = 0;
    iconPlace(0.5, 1.4, x, y);
    const std::string path = home.dir.path("data/config.ini");
    const std::string before = TempDir::read(path);
    const auto tapped = std::chrono::steady_clock::now();
    click(x, y);
    ASSERT_TRUE(awaitCondition([&] { return IniFile(path).get("S1", "configMode") == "VELTRIN"; }, 60))
        << TempDir::read(path) << TempDir::read(run.outFile);
    expectKeptBeforeTheSave(path, before);
    const auto applied = std::chrono::steady_clock::now();
    const IniFile config(path);
    EXPECT_EQ(config.get("", "SensorCount"), "2");
    EXPECT_EQ(config.get("S1", "FactoryName"), "Official SensorFusion");
    EXPECT_EQ(config.get("S1", "FactoryIndex"), "0");
    EXPECT_EQ(config.get("S1", "FallbackSpeed"), "120");
    RecordProperty("tap_to_applied_ms",
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(applied - tapped).count()));

    // The probe registered, set the fallback speed and left.
    std::vector<std::string> heard;
    for (const auto& r : box.received())
        if (r.kind() != 4) heard.push_back(describeCommand(r.link, r.frame));
    const std::vector<std::string> expected = {"fusion: register", "fusion: fallback speed 120.0 kt",
                                               "fusion: unregister"};
    for (const std::string& line : expected)
        EXPECT_NE(std::find(heard.begin(), heard.end(), line), heard.end()) << line;
}

}  // namespace

namespace {

// A point inside the notice box, right of its "Ok" and below its text, in the box's dark blue-grey.
constexpr int kNoticeX = 720, kNoticeY = 325;
bool noticeBox(unsigned long p) {
    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    return std::abs(r - 40) <= 6 && std::abs(g - 60) <= 6 && std::abs(b - 78) <= 6;
}

// "Flight Simulator", then "FlightGear" (the answer above "XPlane"): the set-up
// names the FlightGear receiver at its registry place, the receiver listens on
// loopback at the port the program is given, and its notice that the data are
// simulated comes with the first frames and closes with its "Ok".
TEST_F(PresetClicksTest, FlightSimulatorThenFlightGearListensOnLoopbackAndShowsItsNotice) {
    const uint16_t port = freeUdpPort();
    const ScopedVariables variables({{"QUARVEN_FLIGHTGEAR_PORT", std::to_string(port)}});
    startToChooser();
    ASSERT_FALSE(HasFatalFailure());
    const std::string path = home.dir.path("data/config.ini");

    tapPreset(1.5);  // "Flight Simulator", the second of the last group
    int cancelY = 0, xplaneY = 0;
    ASSERT_TRUE(awaitCondition([&] { return findListButtons(cancelY, xplaneY); }, 30)) << "the simulator question";
    const int flightGearY = greyButtonAbove(xplaneY - (cancelY - xplaneY) / 2);
    ASSERT_GT(flightGearY, 0) << "the FlightGear answer above XPlane";
    const std::string before = TempDir::read(path);
    click(kWidth / 2, flightGearY);
    ASSERT_TRUE(awaitCondition(
        [&] { return IniFile(path).get("S1", "FactoryName") == "FlightGear Flight Simulator"; }, 60))
        << TempDir::read(path);
    expectKeptBeforeTheSave(path, before);
    const IniFile config(path);
    EXPECT_EQ(config.get("S1", "FactoryIndex"), "4");
    EXPECT_EQ(config.get("", "SensorCount"), "2");
    EXPECT_EQ(config.get("", "D0"), "1") << "a type the receiver gives is taken from it";

    const auto listening = [&] {
        for (const UdpListener& l : udpListenersOf(run.pid))
            if (l.port == port) return l.loopback;
        return false;
    };
    EXPECT_TRUE(awaitCondition(listening, 60)) << "the receiver on 127.0.0.1:" << port << "\n"
                                               << TempDir::read(run.outFile);

    // The notice: a dark box over the middle of the cockpit, closed by Enter on its focused "Ok".
    const auto notice = [&] { return noticeBox(pixel(kNoticeX, kNoticeY)); };
    ASSERT_TRUE(awaitCondition(notice, 60)) << "the notice that the data are simulated";
    const std::string w = std::to_string(window);
    for (int i = 0; i < 20 && notice(); ++i) {
        EXPECT_EQ(std::system(("xdotool windowfocus --sync " + w + " key Return").c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_FALSE(notice()) << "the notice closed";
    EXPECT_TRUE(listening()) << "the receiver still listens after the notice";
}

}  // namespace

namespace {

// Where the position simulation's dialog puts a point given in its layout's
// fractions: the window of the layout's ratio (1.3) centred in the top 7/8
// of the screen, the layout inside it 10 pixels from its left and top edges.
void dialogPlace(double fx, double fy, int& x, int& y) {
    const int areaHeight = static_cast<int>(kHeight * 7) / 8;
    int w = static_cast<int>(kWidth), h = areaHeight;
    if (double(w) / h > 1.3) w = static_cast<int>(h * 1.3);
    else h = static_cast<int>(w / 1.3);
    const int left = (static_cast<int>(kWidth) - w) / 2, top = (areaHeight - h) / 2;
    x = left + 10 + static_cast<int>(fx * (w - 30));
    y = top + 10 + static_cast<int>(fy * (h - 30));
}

void keepScreen(Window window, const std::string& name) {
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
        std::system(("import -window " + std::to_string(window) + " " + folder + "/" + name + ".png").c_str());
}

// "Flight Planning Mode" with the demo chart package: the location dialog
// opens by itself; a search typed, Innsbruck's airport picked, a heading and
// an altitude typed, Start: the cockpit stands at Innsbruck.
TEST_F(PresetClicksTest, FlightPlanningModePicksInnsbruckFromTheDialog) {
    installDemoCharts(home.dir);
    // The demo page (instruments and map); its sensors are the chooser's to set.
    home.dir.write("data/config.ini", TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini"));
    home.dir.write("data/builtInConfig.ini", "autoSensors = 0\n");
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    // The loading screen's sky is blue too: its progress bar (light, a quarter up the screen's
    // width, near the bottom) must be gone before a blue pixel counts.
    const auto loading = [&] {
        const unsigned long p = pixel(static_cast<int>(0.26 * kWidth), static_cast<int>(0.89 * kHeight));
        return ((p >> 16) & 255) > 190 && ((p >> 8) & 255) > 190 && (p & 255) > 180;
    };
    // The chooser, scrolled to its top: the scroll bar's blue thumb at the bar's upper end.
    {
        const double d = std::sqrt(double(kWidth) * kHeight);
        const int margin = std::lround(0.01 * d), button = std::lround(0.049410625 * d);
        const int barX = kWidth - margin - static_cast<int>(0.015 * (kWidth - 2 * margin));
        ASSERT_TRUE(awaitCondition([&] { return !loading() && blue(pixel(barX, button + 20)); }, 90)) << "the chooser";
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const std::string path = home.dir.path("data/config.ini");
    int x = 0, y = 0;
    iconPlace(0.5, 0.0, x, y);  // the first preset of the first group
    keepScreen(window, "posim-chooser");
    click(x, y);
    ASSERT_TRUE(awaitCondition(
        [&] { return IniFile(path).get("S1", "FactoryName") == "Position Simulation"; }, 60))
        << TempDir::read(path);
    EXPECT_EQ(IniFile(path).get("S1", "FactoryIndex"), "7");
    // The dialog opens by itself at the first frame after the program loaded the new set-up: the
    // search field's text selected (blue).
    int fieldX = 0, fieldY = 0, startX = 0, startY = 0;
    dialogPlace(0.35, 0.075, fieldX, fieldY);
    dialogPlace(0.89, 0.785, startX, startY);
    // The focused field brings up the on-screen keys, which are opaque and so
    // light where the loading screen's probe looks: the keys tell the dialog.
    const bool dialogShown = awaitCondition([&] { return onScreenKeys() && blue(pixel(fieldX, fieldY)); }, 60);
    if (!dialogShown) keepScreen(window, "posim-no-dialog");
    ASSERT_TRUE(dialogShown) << "the location dialog";
    keepScreen(window, "posim-dialog");
    const std::string w = std::to_string(window);
    // The search field has the focus with its text selected: typing replaces it.
    EXPECT_EQ(xdotool("windowfocus --sync " + w + " type --delay 150 LOWI"), 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    keepScreen(window, "posim-typed");
    EXPECT_EQ(xdotool("windowfocus --sync " + w + " key Return"), 0);
    // The keys cover the dialog's lower half while they are up: each tap waits until the screen shows
    // what the previous input did (a tap sent while the program is slow would hit a key instead).
    // Innsbruck's airport, the first row of the results, marked.
    int rowX = 0, rowY = 0;
    dialogPlace(0.3, 0.16, rowX, rowY);
    ASSERT_TRUE(awaitCondition([&] { return !onScreenKeys() && blue(pixel(rowX, rowY + 18)); }, 30))
        << "the search's keys closed and its result listed";
    keepScreen(window, "posim-returned");
    click(rowX, rowY + 18);
    int headingX = 0, headingY = 0, altitudeX = 0, altitudeY = 0;
    dialogPlace(0.465, 0.715, headingX, headingY);
    dialogPlace(0.465, 0.855, altitudeX, altitudeY);
    const auto typeInto = [&](int bx, int by, const std::string& text) {
        click(bx, by);
        EXPECT_TRUE(awaitCondition([&] { return onScreenKeys(); }, 30)) << "the keys for " << text;
        keepScreen(window, "posim-field-" + text);
        EXPECT_EQ(xdotool("windowfocus --sync " + w + " key ctrl+a type --delay 150 " + text), 0);
        EXPECT_EQ(xdotool("windowfocus --sync " + w + " key Return"), 0);
        EXPECT_TRUE(awaitCondition([&] { return !onScreenKeys(); }, 30)) << "the keys closed after " << text;
    };
    typeInto(headingX, headingY, "250");
    typeInto(altitudeX, altitudeY, "4500");
    keepScreen(window, "posim-filled");
    click(startX, startY);
    ASSERT_TRUE(awaitCondition([&] { return !blue(pixel(startX, startY)); }, 30)) << "the dialog closed";

    // The demo page: instruments on the left half, the map on the right.
    const double d = std::sqrt(double(kWidth) * kHeight);
    const double band = kHeight - std::lround(0.049410625 * d);
    const auto count = [&](int cx, int cy, int half, const std::function<bool(int, int, int)>& pred) {
        int n = 0;
        for (int j = cy - half; j <= cy + half; ++j)
            for (int i = cx - half; i <= cx + half; ++i) {
                const unsigned long p = pixel(i, j);
                n += pred((p >> 16) & 255, (p >> 8) & 255, p & 255) ? 1 : 0;
            }
        return n;
    };
    // A round gauge of the page's 6-by-3 grid of the left half: its centre and dial radius.
    const auto gauge = [&](int column, int row, double angle, double fraction, int& x, int& y) {
        const double cell = std::min(kWidth / 6.0, band / 3.0);
        const double cx = (column + 0.5) * kWidth / 6.0, cy = (row + 0.5) * band / 3.0;
        const double radius = 0.4196 * cell;
        x = static_cast<int>(std::lround(cx + fraction * radius * std::sin(angle * 0.017453292519943295)));
        y = static_cast<int>(std::lround(cy - fraction * radius * std::cos(angle * 0.017453292519943295)));
    };
    // Dimmed needles and marks under the no-data band: greys well above the dark dial.
    const auto dimmedHand = [](int r, int g, int b) { return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 55; };
    const auto dimmedNorth = [](int r, int, int b) { return b > r + 40 && b > 50; };
    std::string why;
    const auto shows = [&] {
        int x = 0, y = 0;
        // The altimeter (top row, third): 4500 ft, the hundreds hand at 180 degrees, none at 90.
        gauge(2, 0, 180.0, 0.6, x, y);
        const int hundreds = count(x, y, 3, dimmedHand);
        gauge(2, 0, 90.0, 0.6, x, y);
        const int across = count(x, y, 3, dimmedHand);
        // The compass card (middle row, second) on 250: its north mark 110 degrees clockwise from the top.
        gauge(1, 1, 110.0, 0.61, x, y);
        const int north = count(x, y, 4, dimmedNorth);
        gauge(1, 1, 0.0, 0.61, x, y);
        const int northUp = count(x, y, 4, dimmedNorth);
        // The map (from the field row at 0.14 of the band down to the vertical profile at 0.75): the own ship
        // dimmed grey at its centre over Innsbruck's airport, the marking below it.
        const int mx = static_cast<int>(0.75 * kWidth), my = static_cast<int>(0.5 * (0.14 * band + 0.75 * band));
        const double side = 0.09 * std::min(0.5 * kWidth, 0.61 * band);  // the demo's "planeSize"
        const int ship = count(mx, my, 6, [](int r, int g, int b) { return r == 140 && g == 140 && b == 140; });
        const int airport = count(mx, my, 14, [](int r, int g, int b) { return g > r + 30 && g > b + 30; });
        const int marking = count(mx, static_cast<int>(std::lround(my + 0.7 * side)) + 12, 10,
                                  [](int r, int g, int b) { return r > 150 && g < 60 && b < 60; });
        why = "altimeter " + std::to_string(hundreds) + "/" + std::to_string(across) + ", compass north " +
              std::to_string(north) + "/" + std::to_string(northUp) + ", own ship " + std::to_string(ship) +
              ", airport " + std::to_string(airport) + ", marking " + std::to_string(marking);
        return hundreds >= 8 && across < 3 && north >= 4 && northUp == 0 && ship >= 12 && airport >= 10 &&
               marking >= 60;
    };
    EXPECT_TRUE(awaitCondition(shows, 60)) << why;
    keepScreen(window, "posim-cockpit");
    const IniFile config(path);
    EXPECT_EQ(config.get("", "SensorCount"), "2");
}

}  // namespace

namespace {

// The device's sensors played from the inertial simulator's demo circuit, as
// the user guide's replay does it (docs/guide/internal-sensors.md): the program inherits the variable.
std::string demoSamples() { return std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/demo.samples"; }

class ReplayedSensorsClicksTest : public PresetClicksTest {
protected:
    // No GDL90 receiver comes into play: port 4000 may be anyone's.
    void SetUp() override { ChooserClicksTest::SetUp(); }

    // A block of the window's pixels, read at once, row after row.
    struct Block {
        int x = 0, y = 0, w = 0, h = 0;
        std::vector<uint32_t> p;
        uint32_t at(int i, int j) const { return p[static_cast<size_t>(j - y) * w + (i - x)]; }
    };
    Block block(int x, int y, int w, int h) {
        Block b{x, y, w, h, windowPixels(display, window, x, y, w, h)};
        // Black where the window cannot be read, as before.
        if (b.p.empty()) b.p.assign(static_cast<size_t>(w) * h, 0);
        return b;
    }

    // The source chooser's layout window: a square (its layout's ratio) in the screen less 5 px, centred.
    static void chooserPlace(double fx, double fy, int& x, int& y) {
        const int side = static_cast<int>(std::min(kWidth, kHeight)) - 10;
        const int left = (static_cast<int>(kWidth) - side) / 2, top = (static_cast<int>(kHeight) - side) / 2;
        x = left + 10 + static_cast<int>(fx * (side - 30));
        y = top + 10 + static_cast<int>(fy * (side - 30));
    }
    // Pure green pixels of the chooser's report of the device's sensors (its lines are green when all four are there).
    int reportGreen() {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        chooserPlace(0.02, 0.58, x0, y0);
        chooserPlace(0.98, 0.84, x1, y1);
        const Block b = block(x0, y0, x1 - x0, y1 - y0);
        int n = 0;
        for (unsigned long p : b.p) n += ((p >> 8) & 255) > 200 && ((p >> 16) & 255) < 60 && (p & 255) < 60;
        return n;
    }
    // The gyro calibration prompt: its red "Cancel" left of the middle beside the blue "Calibrate now"
    // in the box's button row (the cockpit's red no-data bands have no blue beside them).
    bool findPromptCancel(int& x, int& y) {
        const int column = static_cast<int>(0.3 * kWidth), other = static_cast<int>(0.7 * kWidth);
        const Block left = block(column, 0, 1, static_cast<int>(kHeight));
        const Block right = block(other, 0, 1, static_cast<int>(kHeight));
        int top = -1, bottom = -1;
        for (int j = 0; j < static_cast<int>(kHeight); ++j)
            if (red(left.at(column, j)) && blue(right.at(other, j))) {
                if (top < 0) top = j;
                bottom = j;
            }
        if (top < 0 || bottom - top < 15) return false;
        x = column;
        y = (top + bottom) / 2;
        return true;
    }
    // Answers the prompt that offers the gyro rate calibration with "Cancel", as the user guide says to
    // (the replayed device is not lying still).
    void cancelCalibrationPrompt() {
        int x = 0, y = 0;
        ASSERT_TRUE(awaitCondition([&] { return findPromptCancel(x, y); }, 60))
            << "the gyro calibration prompt\n" << TempDir::read(run.outFile);
        keepScreen(window, "replay-prompt");
        click(x, y);
        ASSERT_TRUE(awaitCondition([&] { return !findPromptCancel(x, y); }, 30)) << "the prompt closed";
    }
    // A ring of pixels around a round gauge of the demo page's left half (6 by 3 cells above the
    // button row): its dial's marks and needles, to tell one moment's reading from another's.
    std::vector<unsigned long> gaugeRing(int column, int row) {
        const double d = std::sqrt(double(kWidth) * kHeight);
        const double band = kHeight - std::lround(0.049410625 * d);
        const double cell = std::min(kWidth / 6.0, band / 3.0);
        const double cx = (column + 0.5) * kWidth / 6.0, cy = (row + 0.5) * band / 3.0;
        const int half = static_cast<int>(0.42 * cell);
        const Block b = block(static_cast<int>(cx) - half, static_cast<int>(cy) - half, 2 * half, 2 * half);
        std::vector<unsigned long> ring;
        for (int a = 0; a < 360; a += 3) {
            const double r = 0.7 * half, t = a * 0.017453292519943295;
            ring.push_back(b.at(static_cast<int>(cx + r * std::sin(t)), static_cast<int>(cy - r * std::cos(t))));
        }
        return ring;
    }
    // The compass card (middle row, second) and the vertical speed (middle row, third) move with the circuit.
    bool instrumentsMove(std::string& why) {
        const auto compass = gaugeRing(1, 1), vario = gaugeRing(2, 1);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const auto compassLater = gaugeRing(1, 1), varioLater = gaugeRing(2, 1);
        // The red no-data band across a gauge would make any change a false one.
        const auto marked = [](const std::vector<unsigned long>& ring) {
            return std::count_if(ring.begin(), ring.end(), [](unsigned long p) { return red(p); }) > 0;
        };
        const bool noData = marked(compass) || marked(compassLater);
        why = std::string("compass ") + (compass != compassLater ? "moved" : "still") + ", vertical speed " +
              (vario != varioLater ? "moved" : "still") + (noData ? ", no data" : "");
        return compass != compassLater && !noData;
    }
};

// "Tablet/Phone Sensors (AHRS)" with the replay: the preset's check of the
// device's sensors finds the replayed ones, the set-up is written, and the
// new sensor offers its gyro calibration before the cockpit runs on it.
TEST_F(ReplayedSensorsClicksTest, TheTabletSensorsPresetIsAcceptedWithTheReplay) {
    const ScopedVariables variables({{"QUARVEN_INTERNAL_SENSORS", demoSamples()}});
    startToChooser();
    ASSERT_FALSE(HasFatalFailure());
    const std::string path = home.dir.path("data/config.ini");

    int x = 0, y = 0;
    iconPlace(2.0, 0.0, x, y);  // the first preset of the second group
    click(x, y);
    ASSERT_TRUE(awaitCondition([&] { return IniFile(path).get("S1", "configMode") == "INTERNAL_AHRS"; }, 60))
        << TempDir::read(path) << TempDir::read(run.outFile);
    const IniFile config(path);
    EXPECT_EQ(config.get("S1", "FactoryName"), "Official SensorFusion");
    EXPECT_EQ(config.get("S1", "FactoryIndex"), "0");
    EXPECT_EQ(config.get("", "SensorCount"), "2");
    const std::string out = TempDir::read(run.outFile);
    const size_t probe = out.find("Device sensors: gyroscope 1, accelerometer 1, magnetometer 1, GPS 1");
    EXPECT_NE(probe, std::string::npos) << out;
    if (probe != std::string::npos) RecordProperty("probe", out.substr(probe, out.find('\n', probe) - probe));

    cancelCalibrationPrompt();
    if (HasFatalFailure()) return;
    std::string why;
    EXPECT_TRUE(awaitCondition([&] { return instrumentsMove(why); }, 60)) << why;
    keepScreen(window, "replay-preset-cockpit");
}

// A sensor of the device's own sensors that does not know its source: the
// chooser reports the replayed sensors in green; its "Tablet/Phone sensors
// (AHRS)" asks for the GPS source, whose Ok (internal GPS) leads to the
// calibration prompt and then to the instruments flying the circuit.
TEST_F(ReplayedSensorsClicksTest, AnAskingSensorsChooserIsGreenAndItsDeviceSensorsFlyTheCockpit) {
    IniFile config;
    config.setFromString(TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini").c_str());
    // Every data type from the one sensor, as the user guide's replay sets it up, but the source not chosen.
    for (auto& [key, value] : config.sections[""])
        if (key.size() > 1 && key[0] == 'D' && std::isdigit(static_cast<unsigned char>(key[1]))) value = "1";
    config.removeSection("S1");
    config.set("S1", "FactoryIndex", "0");
    config.set("S1", "FactoryName", "Official SensorFusion");
    config.set("S1", "configMode", "ASK_USER");
    home.dir.write("data/config.ini", config.toString());
    home.dir.write("data/builtInConfig.ini", "autoSensors = 1\n");
    installDemoCharts(home.dir);
    const ScopedVariables variables({{"QUARVEN_INTERNAL_SENSORS", demoSamples()}});
    startProgram();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(awaitCondition([&] { return reportGreen() > 200; }, 90))
        << "the chooser's report in green\n" << TempDir::read(run.outFile);
    keepScreen(window, "replay-chooser");
    int x = 0, y = 0;
    chooserPlace(0.5, 0.33, x, y);  // "butInternal"
    click(x, y);

    // The GPS source dialog: "Internal gps only" ticked, its Ok at the bottom of its window.
    const std::string ext = home.dir.path("data/extSensorConfig.ini");
    const int okX = static_cast<int>(kWidth) / 2, okY = static_cast<int>(0.905 * kHeight);
    ASSERT_TRUE(awaitCondition([&] { return reportGreen() == 0 && buttonGrey(pixel(okX, okY)); }, 60))
        << "the GPS source dialog\n" << TempDir::read(run.outFile);
    keepScreen(window, "replay-gps-source");
    click(okX, okY);
    ASSERT_TRUE(awaitCondition([&] { return IniFile(ext).get("", "mode") == "0"; }, 30)) << TempDir::read(ext);

    cancelCalibrationPrompt();
    if (HasFatalFailure()) return;
    std::string why;
    EXPECT_TRUE(awaitCondition([&] { return instrumentsMove(why); }, 60)) << why;
    keepScreen(window, "replay-chooser-cockpit");
}

}  // namespace
