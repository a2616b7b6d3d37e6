// Real clicks with xdotool on a settings form of the test driver: every kind
// of row is used and the saved file holds what the rows showed; Cancel leaves
// the file as it was. Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "support/LoopbackPorts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class SettingsFormClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        iniPath = dir.path("form.ini");
        dir.write("form.ini", "[Form]\nn = 5\nother = 1\n\n[Else]\nx = y\n");
        before = TempDir::read(iniPath);
    }
    void TearDown() override {
        if (run.pid > 0) waitFor(run, 5);
    }

    void startForm(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--size", "1024", "600", "SettingsForm", iniPath};
        args.insert(args.end(), more.begin(), more.end());
        run = start(QUARVEN_TEST_DRIVER, args,
                    {{"LP_NUM_THREADS", "0"}}, dir);
        const std::string found = awaitLine("cancel ");
        ASSERT_FALSE(found.empty()) << TempDir::read(run.errFile);
        std::string id;
        ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: SettingsForm' | head -1", &id), 0);
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty());
        xdo("windowraise " + window);
    }

    std::string awaitLine(const std::string& prefix, int seconds = 60) { return awaitDriverLine(run, prefix, seconds); }
    std::string at(const std::string& part) {
        const std::string line = awaitLine(part + " ", 5);
        int x = -1, y = -1;
        std::sscanf(line.c_str() + part.size(), "%d %d", &x, &y);
        return std::to_string(x) + " " + std::to_string(y);
    }
    // xdotool steps on the driver's window, until the form has handled their last input.
    void xdo(const std::string& steps) {
        ASSERT_TRUE(xdotoolHandled(run, steps)) << steps << "\n" << TempDir::read(run.outFile);
    }
    // xdotool's type takes every argument after it as text: it ends the command.
    void typeText(const std::string& text) { xdo("type --window " + window + " --delay 100 " + text); }
    void clickOn(const std::string& part) {
        xdo("windowfocus --sync " + window + " mousemove --window " + window + " " + at(part) + " click 1");
    }
    // A click beside the boxes takes the focus from the number box, and the keypad goes: the next tap finds
    // the form where it was said, not under the keypad.
    void putKeypadAway() {
        const size_t from = driverLines(run).size();
        clickOn("away");
        ASSERT_NE(awaitNewDriverLine(run, "keyboard hidden", from, 30), "") << TempDir::read(run.outFile);
    }
    // A tap on the number box, and keys only once the box takes them (a key before the tap's own marking
    // of the text is marked with it and replaced); then the text the box shows, when `shows` is given.
    void typeIntoNumber(const std::string& keys, const std::string& typed, const std::string& shows = "") {
        const size_t from = driverLines(run).size();
        clickOn("number");
        ASSERT_NE(awaitNewDriverLine(run, "ready number", from, 30), "") << TempDir::read(run.outFile);
        if (!keys.empty()) xdo("key --window " + window + " " + keys);
        typeText(typed);
        if (!shows.empty())
            ASSERT_NE(awaitNewDriverLine(run, "text number " + shows, from, 30), "") << TempDir::read(run.outFile);
    }

    std::map<std::string, std::string> shown() {
        std::map<std::string, std::string> values;
        const std::string out = TempDir::read(run.outFile);
        for (size_t a = out.find("shown "); a != std::string::npos; a = out.find("shown ", a + 1)) {
            const size_t eq = out.find('=', a), end = out.find('\n', a);
            values[out.substr(a + 6, eq - a - 6)] = out.substr(eq + 1, end - eq - 1);
        }
        return values;
    }

    TempDir dir;
    ProgramRun run;
    std::string iniPath, before, window;
};

}  // namespace

TEST_F(SettingsFormClicksTest, EveryKindOfRowAndOkSavesWhatTheRowsShowed) {
    startForm();
    ASSERT_NO_FATAL_FAILURE(typeIntoNumber("End BackSpace", "4x2", "42"));
    ASSERT_NO_FATAL_FAILURE(putKeypadAway());
    clickOn("check");
    clickOn("combo");
    clickOn("second");
    clickOn("colour");
    xdo("windowfocus --sync " + window + " mousemove --window " + window + " " + at("green") + " mousedown 1 mousemove --window " + window + " " +
        at("green200") + " sleep 0.2 mouseup 1");
    clickOn("selectorOk");
    clickOn("ok");
    ASSERT_FALSE(awaitLine("form ok", 20).empty()) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;

    std::map<std::string, std::string> rows = shown();
    EXPECT_EQ(rows["n"], "42") << "the letter was undone";
    EXPECT_EQ(rows["t"], "1");
    EXPECT_EQ(rows["o"], "Second");
    int r = -1, g = -1, b = -1, a = -1;
    ASSERT_EQ(std::sscanf(rows["c"].c_str(), "%d,%d,%d,%d", &r, &g, &b, &a), 4) << rows["c"];
    EXPECT_EQ(r, 10);
    EXPECT_GT(g, 150) << "the green slider was dragged";
    EXPECT_EQ(b, 30);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(TempDir::read(iniPath), "[Else]\nx = y\n\n[Form]\nc.A = 255\nc.B = 30\nc.G = " + std::to_string(g) +
                                           "\nc.R = 10\nf = kept\nn = " + rows["n"] + "\no = " + rows["o"] +
                                           "\nother = 1\ns = " + rows["s"] + "\nt = " + rows["t"] + "\n\n");
}

// A message box stood over the number box before the form opened. Whether the
// form's loop draws the box (then it must stand clear of the form's controls)
// or not (then nothing is there to tap), real taps on the number box type into
// it: before, the event queue kept the taps on the box's last place from the GUI.
TEST_F(SettingsFormClicksTest, ANumberTypedWhereAMessageBoxStoodReachesTheForm) {
    for (const char* mode : {"hidden", "drawn"}) {
        startForm({"--message", mode});
        ASSERT_FALSE(awaitLine("box covers number", 5).empty()) << mode << TempDir::read(run.outFile);
        ASSERT_NO_FATAL_FAILURE(typeIntoNumber("End BackSpace", "42", "42")) << mode;
        ASSERT_NO_FATAL_FAILURE(putKeypadAway()) << mode;
        clickOn("ok");
        ASSERT_FALSE(awaitLine("form ok", 20).empty()) << mode << TempDir::read(run.outFile);
        EXPECT_EQ(waitFor(run, 30), 0) << mode;
        run.pid = -1;
        EXPECT_EQ(shown()["n"], "42") << mode << ": the taps did not reach the number box";
        EXPECT_EQ(TempDir::read(run.outFile).find("box over a control"), std::string::npos) << mode;
        dir.write("form.ini", before);
    }
}

TEST_F(SettingsFormClicksTest, CancelLeavesTheFileAsItWas) {
    startForm();
    ASSERT_NO_FATAL_FAILURE(typeIntoNumber("", "9"));
    ASSERT_NO_FATAL_FAILURE(putKeypadAway());
    clickOn("check");
    clickOn("cancel");
    ASSERT_FALSE(awaitLine("form cancelled", 20).empty()) << TempDir::read(run.outFile);
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;
    EXPECT_EQ(TempDir::read(iniPath), before);
}

namespace {

// A UDP port on the loopback interface that nothing uses at this moment; 0 when none.
int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0;
    if (fd >= 0) close(fd);
    return bound ? ntohs(a.sin_port) : 0;
}

// A GDL90 heartbeat frame: flag, message, check sequence (low byte first), flag.
std::string heartbeatFrame() {
    const uint8_t message[] = {0x00, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00};
    uint16_t crc = 0;
    for (uint8_t byte : message) {
        crc ^= static_cast<uint16_t>(byte) << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : crc << 1;
    }
    std::string frame(1, '\x7e');
    frame.append(reinterpret_cast<const char*>(message), sizeof message);
    frame += static_cast<char>(crc & 0xFF);
    frame += static_cast<char>(crc >> 8);
    frame += '\x7e';
    return frame;
}

bool sendToLoopback(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool sent = fd >= 0 && sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
                                     static_cast<ssize_t>(bytes.size());
    if (fd >= 0) close(fd);
    return sent;
}

}  // namespace

TEST_F(SettingsFormClicksTest, TheReceiversPortTypedIntoItsFormIsSavedAndListenedOn) {
    const int oldPort = freeLoopbackPort();
    int newPort = freeLoopbackPort();
    while (newPort == oldPort || newPort < 10000) newPort = freeLoopbackPort();  // five digits replace four or five
    ASSERT_GT(oldPort, 0);
    // The receiver is a test's: it listens on the loopback interface only.
    run = start(QUARVEN_TEST_DRIVER, {"--full", "--size", "1024", "600", "GDL90Setup", std::to_string(oldPort)},
                {{"LP_NUM_THREADS", "0"}, {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}},
                dir);
    ASSERT_FALSE(awaitLine("ok ").empty()) << TempDir::read(run.errFile);
    EXPECT_EQ(awaitLine("listening before ", 1), "listening before " + std::to_string(oldPort));
    std::string id;
    ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: GDL90Setup' | head -1", &id), 0);
    window = id.substr(0, id.find('\n'));
    // Keys only once the box takes them, and Ok only once the keypad has gone from over it.
    size_t from = driverLines(run).size();
    clickOn("port");
    ASSERT_NE(awaitNewDriverLine(run, "ready port", from, 30), "") << TempDir::read(run.outFile);
    from = driverLines(run).size();
    xdo("key --window " + window + " End BackSpace BackSpace BackSpace BackSpace BackSpace");
    typeText(std::to_string(newPort));
    ASSERT_NE(awaitNewDriverLine(run, "text port " + std::to_string(newPort), from, 30), "")
        << TempDir::read(run.outFile);
    putKeypadAway();
    clickOn("ok");
    const std::string listening = awaitLine("listening on ", 30);
    ASSERT_EQ(listening, "listening on " + std::to_string(newPort)) << TempDir::read(run.outFile);
    bool bound = false;
    for (const UdpListener& socket : udpListenersOf(run.pid)) {
        if (socket.port != newPort) continue;
        bound = true;
        EXPECT_TRUE(socket.loopback) << "the test's receiver listens on " << socket.address;
    }
    EXPECT_TRUE(bound) << "no socket on the new port";

    for (int i = 0; i < 20 && awaitLine("connected", 1).empty(); ++i) ASSERT_TRUE(sendToLoopback(newPort, heartbeatFrame()));
    EXPECT_FALSE(awaitLine("connected", 10).empty());
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;

    // The saved configuration holds the new port, and the old one is free.
    EXPECT_EQ(awaitLine("saved port ", 1), "saved port " + std::to_string(newPort));
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(oldPort));
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << "nothing listens on the old port";
    close(fd);
}
