// The sensor set-up window on a real window with real clicks (xdotool), run
// by the driver's "SensorSetup" scene on a fresh home: advanced mode, the
// GDL90 receiver added through its form, made the source of traffic, a data
// type it cannot deliver refused, Ok; the set-up is saved and the receiver
// listens. A second run ends with Cancel and leaves everything as it was.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "sensors/links/UDPForwarder.h"
#include "sensors/manager/SensorManagerTestSupport.h"
#include "support/LoopbackPorts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class SensorSetupClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        run = start(QUARVEN_TEST_DRIVER, {"--full", "--size", "1024", "600", "--timeout", "150", "SensorSetup"},
                    {{"LP_NUM_THREADS", "0"},
                     {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}},
                    dir);
        ASSERT_FALSE(awaitDriverLine(run, "bcancel ", 90).empty()) << TempDir::read(run.errFile);
        std::string id;
        ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: SensorSetup' | head -1", &id), 0);
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty());
    }
    void TearDown() override {
        if (run.pid > 0) waitFor(run, 30);
    }

    // The newest place said for the part (places are said again when they move); empty when none.
    std::string at(const std::string& part, int seconds = 10) {
        if (awaitDriverLine(run, part + " ", seconds).empty()) return "";
        const std::string out = TempDir::read(run.outFile);
        const size_t line = out.rfind("\n" + part + " ");
        const size_t start = line == std::string::npos ? 0 : line + 1;
        int x = -1, y = -1;
        std::sscanf(out.c_str() + start + part.size(), "%d %d", &x, &y);
        return std::to_string(x) + " " + std::to_string(y);
    }
    // Until the scene has handled the steps' last input.
    void xdo(const std::string& steps) {
        ASSERT_TRUE(xdotoolHandled(run, steps)) << steps << "\n" << TempDir::read(run.outFile);
    }
    void clickOn(const std::string& part) {
        const std::string place = at(part);
        ASSERT_FALSE(place.empty()) << part << " was not said:\n" << TempDir::read(run.outFile);
        xdo("windowfocus --sync " + window + " mousemove --window " + window + " " + place + " click 1");
    }
    // A click that closes the set-up: no frame of it follows to say the click was handled, and the test waits
    // for what the scene says after it.
    void closeWith(const std::string& part) {
        const std::string place = at(part);
        ASSERT_FALSE(place.empty()) << part << " was not said:\n" << TempDir::read(run.outFile);
        ASSERT_EQ(driverCommand("xdotool windowfocus --sync " + window + " mousemove --window " + window + " " + place +
                                " click 1"),
                  0);
    }
    // Wheel steps over the list until the row ("<name> <n>") is in view; a click on its first row gives it the wheel.
    void scrollTo(const std::string& list, const std::string& name, int n) {
        const std::string row = name + " " + std::to_string(n);
        if (inView(row)) return;
        clickOn(name + " 0");
        for (int i = 0; i < 40 && !inView(row); ++i) xdo("mousemove --window " + window + " " + at(list) + " click 5");
        ASSERT_TRUE(inView(row)) << row << " never came into view:\n" << TempDir::read(run.outFile);
    }
    // Said, and not said "gone" since.
    bool inView(const std::string& part) {
        const std::string out = "\n" + TempDir::read(run.outFile);
        const size_t said = out.rfind("\n" + part + " "), gone = out.rfind("\ngone " + part + "\n");
        return said != std::string::npos && (gone == std::string::npos || said > gone);
    }
    // Adds a GDL90 receiver on the port through its form.
    void addReceiver(uint16_t port) { addSensor("gdl90", port); }
    // Adds a sensor of the kind the scene names ("gdl90", "udp") with the port typed into its form.
    void addSensor(const std::string& kind, uint16_t port) {
        clickOn("beadvanced");
        const std::string said = awaitDriverLine(run, kind + " ", 5);
        ASSERT_FALSE(said.empty());
        const std::string row = said.substr(kind.size() + 1);
        scrollTo("kinds", "kind", std::stoi(row));
        clickOn("kind " + row);
        clickOn("badd");
        clickOn("port");
        xdo("key --window " + window + " End BackSpace BackSpace BackSpace BackSpace BackSpace");
        xdo("type --window " + window + " --delay 100 " + std::to_string(port));
        clickOn("away");
        clickOn("formOk");
    }

    TempDir dir;
    ProgramRun run;
    std::string window;
};

TEST_F(SensorSetupClicksTest, AReceiverAddedAsTheTrafficSourceIsSavedAndListens) {
    const uint16_t port = freeUdpPort();
    addReceiver(port);
    scrollTo("list", "row", 15);  // traffic
    clickOn("row 15");
    clickOn("source");
    clickOn("entry 1");
    scrollTo("list", "row", 22);  // wideband: no GDL90 record
    clickOn("row 22");
    clickOn("source");
    clickOn("entry 1");
    EXPECT_EQ(awaitDriverLine(run, "message ", 10), "message Data Type not supported by selected sensor.");
    clickOn("messageOk");
    closeWith("bok");
    ASSERT_FALSE(awaitDriverLine(run, "accepted", 20).empty()) << TempDir::read(run.outFile);
    const std::string saved = awaitDriverLine(run, "saved ", 10);
    EXPECT_EQ(saved.substr(0, saved.find(" S1=")), "saved SensorCount=2 D15=1") << saved;
    EXPECT_NE(saved.find(" S1=GDL90"), std::string::npos) << saved;
    EXPECT_EQ(awaitDriverLine(run, "listening on ", 20), "listening on " + std::to_string(port));
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;
}

// The receiver of forwarded data added through its form: after Ok it listens
// on the typed port, and a forwarder's datagrams reach it there.
TEST_F(SensorSetupClicksTest, AReceiverOfForwardedDataAddedThroughItsFormGetsTheForwardedRecords) {
    const uint16_t port = freeUdpPort();
    addSensor("udp", port);
    closeWith("bok");
    ASSERT_FALSE(awaitDriverLine(run, "accepted", 20).empty()) << TempDir::read(run.outFile);
    ASSERT_EQ(awaitDriverLine(run, "udp listening on ", 20), "udp listening on " + std::to_string(port))
        << TempDir::read(run.outFile);
    FakeSensor source("source", {ISensorData::ATTITUDE, ISensorData::TRAFFIC});
    source.hasNewData = true;
    UDPForwarder forwarder(LinkEnvironment::standalone(), false, false, "127.0.0.1", port,
                           {{ISensorData::ATTITUDE, &source}, {ISensorData::TRAFFIC, &source}});
    forwarder.forward(&source);  // makes the socket
    std::string arrived;
    for (int i = 0; i < 30 && arrived.empty(); ++i) {
        forwarder.forward(&source);
        arrived = awaitDriverLine(run, "forwarded ", 1);
    }
    EXPECT_EQ(arrived, "forwarded 1") << TempDir::read(run.outFile);
    EXPECT_FALSE(awaitDriverLine(run, "forwarded 15", 2).empty()) << TempDir::read(run.outFile);
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;
}

TEST_F(SensorSetupClicksTest, CancelLeavesTheFileAndTheLoadedSetUp) {
    addReceiver(freeUdpPort());
    closeWith("bcancel");
    ASSERT_FALSE(awaitDriverLine(run, "cancelled", 20).empty()) << TempDir::read(run.outFile);
    EXPECT_FALSE(awaitDriverLine(run, "file unchanged", 5).empty()) << TempDir::read(run.outFile);
    EXPECT_TRUE(awaitDriverLine(run, "sensors -1", 1).empty());
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;
}

}  // namespace
