#include "util/RS232.h"
#include "util/serial.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// A pseudo-terminal pair: the port under test opens the slave path, the test
// plays the device on the master side.
class PtyPair {
public:
    PtyPair() {
        int slave = -1;
        char name[128] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
        slavePath = name;
        // Keep the slave open so the master never sees a hang-up between opens.
        slaveKeeper = slave;
    }
    ~PtyPair() {
        closeMaster();
        if (slaveKeeper >= 0) close(slaveKeeper);
    }
    bool ok() const { return master >= 0 && !slavePath.empty(); }
    void closeMaster() {
        if (master >= 0) close(master);
        master = -1;
    }

    void write(const std::string& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = ::write(master, bytes.data() + done, bytes.size() - done);
            if (count <= 0) return;
            done += static_cast<size_t>(count);
        }
    }

    // Reads until size bytes arrived (or a generous deadline passed).
    std::string read(size_t size) const {
        std::string result;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        char buffer[4096];
        while (result.size() < size && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{master, POLLIN, 0};
            if (poll(&entry, 1, 10) <= 0) continue;
            const ssize_t count = ::read(master, buffer, std::min(sizeof(buffer), size - result.size()));
            if (count <= 0) break;
            result.append(buffer, static_cast<size_t>(count));
        }
        return result;
    }

    int master = -1;
    std::string slavePath;

private:
    int slaveKeeper = -1;
};

// Reads everything the port delivers until size bytes arrived.
std::string receiveFromPort(RS232& port, size_t size) {
    std::string result;
    unsigned char buffer[512];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (result.size() < size && std::chrono::steady_clock::now() < deadline) {
        const int count = port.recv(buffer, sizeof(buffer));
        if (count < 0) break;
        if (count == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        result.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(count));
    }
    return result;
}

// The settings of a terminal as `stty -a` prints them; empty without stty.
std::string sttySettings(const std::string& device) {
    const std::string command = "stty -a -F " + device + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    pclose(pipe);
    // One word per entry so that flags can be found with their sign.
    for (char& c : output)
        if (c == '\n' || c == ';') c = ' ';
    return " " + output + " ";
}

bool hasFlag(const std::string& settings, const std::string& flag) {
    return settings.find(" " + flag + " ") != std::string::npos;
}

const unsigned char* bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

TEST(SerialTest, RateTableMapsTheThirtyRates) {
    const std::pair<int, speed_t> table[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto& entry : table) {
        unsigned int flag = 0;
        EXPECT_EQ(getBaudFlag(entry.first, &flag), 0) << entry.first;
        EXPECT_EQ(flag, entry.second) << entry.first;
    }
    for (int rate : {0, -9600, 14400, 49, 4000001, 5000000}) {
        unsigned int flag = 12345;
        CaptureStderr();
        EXPECT_EQ(getBaudFlag(rate, &flag), -1) << rate;
        EXPECT_NE(GetCapturedStderr().find("No matching baud flag found in getBaudFlag."), std::string::npos);
        EXPECT_EQ(flag, 12345u);
    }
}

TEST(SerialTest, ExchangesBytesRawAtSeveralRates) {
    PtyPair pty;
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals";
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);

    for (int rate : {50, 9600, 115200, 921600, 4000000}) {
        SCOPED_TRACE(rate);
        RS232 port;
        ASSERT_TRUE(port.open(rate, pty.slavePath, false, false));

        const std::string settings = sttySettings(pty.slavePath);
        ASSERT_FALSE(settings.empty()) << "stty -F could not read the line back";
        EXPECT_TRUE(hasFlag(settings, "speed " + std::to_string(rate) + " baud")) << settings;
        for (const char* flag : {"cs8", "-parenb", "-parodd", "-cstopb", "cread", "clocal", "-crtscts", "-icanon",
                                 "-echo", "-isig", "-iexten", "-icrnl", "-ixon", "-ixoff", "-opost", "min = 0",
                                 "time = 0"})
            EXPECT_TRUE(hasFlag(settings, flag)) << flag << " in" << settings;

        // Every byte value arrives unchanged, carriage return included.
        pty.write(allBytes);
        EXPECT_EQ(receiveFromPort(port, allBytes.size()), allBytes);
        // Line ends leave unchanged too.
        const std::string line = "$BRLED,5*00\r\n\n\r";
        ASSERT_TRUE(port.send(bytes(line), static_cast<unsigned int>(line.size())));
        EXPECT_EQ(pty.read(line.size()), line);
    }
}

TEST(SerialTest, ReadModesAndFlowControl) {
    PtyPair pty;
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals";
    RS232 port;
    ASSERT_TRUE(port.open(9600, pty.slavePath, true, true));
    const std::string settings = sttySettings(pty.slavePath);
    if (!settings.empty()) {
        EXPECT_TRUE(hasFlag(settings, "min = 1")) << settings;
        EXPECT_TRUE(hasFlag(settings, "crtscts")) << settings;
    }
    // A blocking read returns what is waiting.
    pty.write("x");
    unsigned char buffer[8];
    EXPECT_EQ(port.recv(buffer, sizeof(buffer)), 1);
    EXPECT_EQ(buffer[0], 'x');

    // Opening again closes first and applies the new mode.
    ASSERT_TRUE(port.open(9600, pty.slavePath, false, false));
    EXPECT_EQ(port.recv(buffer, sizeof(buffer)), 0) << "a non-blocking read finds nothing";
    EXPECT_TRUE(port.send(buffer, 0)) << "0 of 0 bytes written";
    // The handle itself is blocking: VMIN and VTIME decide, not O_NONBLOCK.
}

TEST(SerialTest, ClosedPortAndFailedOpens) {
    RS232 port;
    unsigned char buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(port.recv(buffer, sizeof(buffer)), -1);
    EXPECT_FALSE(port.send(buffer, sizeof(buffer)));
    EXPECT_FALSE(port.send(buffer, 0));

    TempDir dir;
    CaptureStderr();
    EXPECT_FALSE(port.open(9600, dir.path("missing"), false, false));
    EXPECT_NE(GetCapturedStderr().find("Opening device"), std::string::npos);
    EXPECT_EQ(port.recv(buffer, sizeof(buffer)), -1);

    const std::string plainFile = dir.write("notATerminal", "data");
    CaptureStderr();
    EXPECT_FALSE(port.open(9600, plainFile, false, false));
    EXPECT_NE(GetCapturedStderr().find("Configuring serial line"), std::string::npos);
    EXPECT_EQ(port.recv(buffer, sizeof(buffer)), -1);
}

TEST(SerialTest, UnlistedRateLeavesTheDeviceAlone) {
    PtyPair pty;
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals";
    RS232 port;
    ASSERT_TRUE(port.open(19200, pty.slavePath, false, false));
    CaptureStderr();
    EXPECT_FALSE(port.open(14400, pty.slavePath, false, false));
    GetCapturedStderr();
    unsigned char buffer[4];
    EXPECT_EQ(port.recv(buffer, sizeof(buffer)), -1) << "the port was closed first";
    const std::string settings = sttySettings(pty.slavePath);
    if (!settings.empty()) {
        EXPECT_TRUE(hasFlag(settings, "speed 19200 baud")) << settings;
    }
}

TEST(SerialTest, LargeWritesGoOutWhole) {
    PtyPair pty;
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals";
    RS232 port;
    ASSERT_TRUE(port.open(4000000, pty.slavePath, false, false));
    std::string payload(300000, '\0');
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('A' + i % 26);
    std::string received;
    std::thread reader([&] { received = pty.read(payload.size()); });
    const bool sent = port.send(bytes(payload), static_cast<unsigned int>(payload.size()));
    reader.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(received == payload) << received.size() << " bytes arrived";
}

TEST(SerialTest, ReadAndWriteFailuresAreReportedWithTheDevice) {
    TempDir dir;
    const std::string path = dir.write("line", "");
    TerminalHandle terminal;
    terminal.device = path;
    // Read-only: writes fail. A directory: reads fail.
    terminal.fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(terminal.fd, 0);
    CaptureStderr();
    EXPECT_EQ(sendWholeTermData(&terminal, bytes("PFBX,1"), 6), 0);
    std::string output = GetCapturedStderr();
    EXPECT_NE(output.find("during write(int, void *, size_t)"), std::string::npos) << output;
    EXPECT_NE(output.find("Occurred on write access to " + path + " with data:\nPFBX,1\n"), std::string::npos)
        << output;
    CaptureStderr();
    EXPECT_EQ(sendTermData(&terminal, bytes("ab"), 2), -1);
    EXPECT_NE(GetCapturedStderr().find("with data:\nab\n"), std::string::npos);
    EXPECT_EQ(sendWholeTermData(&terminal, bytes("ab"), 0), 0);
    closeTerm(&terminal);

    terminal.fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(terminal.fd, 0);
    unsigned char buffer[4];
    CaptureStderr();
    EXPECT_EQ(recvTermData(&terminal, buffer, sizeof(buffer)), -1);
    output = GetCapturedStderr();
    EXPECT_NE(output.find("during read(int, void *, size_t)"), std::string::npos) << output;
    EXPECT_NE(output.find("Occurred on read access to " + path + "\n"), std::string::npos) << output;
    closeTerm(&terminal);
}

TEST(SerialTest, FindSerialPortsFiltersDeviceNames) {
    TempDir dev;
    for (const char* name : {"ttyS0", "ttyUSB0", "ttyACM1", "rfcomm-ttyUSB-link", "tty0", "ttyAMA0", "console",
                             "ttys", "TTYS1"})
        dev.write(name, "");
    const std::list<std::string> found = findSerialPorts(dev.path());
    const std::set<std::string> names(found.begin(), found.end());
    EXPECT_EQ(found.size(), names.size());
    const std::set<std::string> expected = {dev.path("ttyS0"), dev.path("ttyUSB0"), dev.path("ttyACM1"),
                                            dev.path("rfcomm-ttyUSB-link")};
    EXPECT_EQ(names, expected);

    EXPECT_TRUE(findSerialPorts(dev.path("missing")).empty());
    for (const std::string& path : findSerialPorts()) EXPECT_EQ(path.rfind("/dev/", 0), 0u) << path;
}
