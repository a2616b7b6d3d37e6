// quarven-nmea-fix as a pilot runs it: on a recorded file, on standard input
// and on a serial device (a pseudo-terminal fed in random chunks). Its lines
// must be the fixes the parser publishes from the same sentences.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "nmea-fix/FixLine.h"
#include "sensors/wire/NMEA_Parser.h"
#include "support/CommandOutput.h"
#include "support/PtyPair.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

const std::string recordingPath = std::string(QUARVEN_SOURCE_DIR) + "/tests/sensors/wire/data/bt451.log";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The lines the parser's fixes give, fed the whole recording at once.
std::string expectedLines() {
    const std::string recording = readFile(recordingPath);
    NMEA_Parser parser(NMEA_Parser::TALKER_ANY, 5000, [] { return 1.0; });
    std::string lines;
    for (char c : recording)
        if (parser.doStep(c)) lines += formatFixLine(parser.getGPSData()) + "\n";
    return lines;
}

void start(ToolRun& run, const std::vector<std::string>& args) { ASSERT_TRUE(run.start(QUARVEN_NMEA_FIX, args)); }

size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(NmeaFixTool, RecordedFileAndStandardInput) {
    const std::string expected = expectedLines();
    ASSERT_EQ(lineCount(expected), 39u);
    // The last fix, moving in a car.
    EXPECT_NE(expected.find("time=14:33:08.500 date=09.12.09 lat=55.780272 lon=23.578346 alt=127.1 quality=1 "
                            "fix=3 sats=9 pdop=3.25 hdop=1.26 vdop=3.00 speed=32.27 track=221.54 status=A\n"),
              std::string::npos)
        << expected;

    ToolRun file;
    start(file, {recordingPath});
    EXPECT_EQ(file.wait(30), 0);
    EXPECT_EQ(file.out(), expected);
    EXPECT_EQ(file.err(), "");

    EXPECT_EQ(commandOutput("'" + std::string(QUARVEN_NMEA_FIX) + "' - < '" + recordingPath + "'"), expected);
    EXPECT_EQ(commandOutput("cat '" + recordingPath + "' | '" + std::string(QUARVEN_NMEA_FIX) + "'"), expected);
}

TEST(NmeaFixTool, SerialDeviceFedInRandomChunks) {
    const std::string recording = readFile(recordingPath);
    const std::string expected = expectedLines();
    PtyPair pty;
    ToolRun run;
    start(run, {"--baud", "9600", pty.slavePath});
    // The tool flushes the line on opening: wait until it has, then write.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (run.err().find("reading") == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(run.err(), "reading " + pty.slavePath + " at 9600 baud\n");
    ASSERT_TRUE(pty.writeInChunks(recording, 7, 64));
    while (lineCount(run.out()) < lineCount(expected) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The line's end: the device reports an error and the tool stops.
    pty.closeMaster();
    EXPECT_EQ(run.wait(30), 0);
    EXPECT_EQ(run.out(), expected);
}

TEST(NmeaFixTool, WrongUse) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--baud"}, 2, "usage: quarven-nmea-fix"},
        {{"--baud", "fast", recordingPath}, 2, "usage: quarven-nmea-fix"},
        {{"--timeout", "-5", recordingPath}, 2, "usage: quarven-nmea-fix"},
        {{"--speed", "4800"}, 2, "usage: quarven-nmea-fix"},
        {{recordingPath, recordingPath}, 2, "usage: quarven-nmea-fix"},
        {{"/nonexistent/gps.log"}, 1, "/nonexistent/gps.log: No such file or directory"},
        {{"--baud", "12345", "/dev/null"}, 1, "cannot open /dev/null at 12345 baud"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ToolRun run;
        start(run, c.args);
        EXPECT_EQ(run.wait(30), c.status);
        EXPECT_NE(run.err().find(c.message), std::string::npos) << run.err();
        EXPECT_EQ(run.out(), "");
    }
}

} // namespace
