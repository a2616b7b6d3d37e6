// The automatic logbook end to end through the real program: the test
// driver's "Cockpit" scene over the demo set-up and the demo chart package,
// its GDL90 receiver on a loopback port of this test, and the project's
// sender tool flying its circuit script there once (a take-off from
// Innsbruck, a circuit and a full-stop landing: some seven minutes of the
// script, played at five times the pace of the wall clock, so in a minute and
// a half). Afterwards "data/logbook.csv", read with Python's csv module (an
// independent reader), holds one flight with Innsbruck as both places, one
// landing, and a total time of about the script's time above the start and
// below the stop values on the cockpit's clock: a fifth of the script's. (The
// flight's timing itself, on a stepped clock, is LogbookCircuit's.)
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24").
#include "DriverTestSupport.h"
#include "core/StartedHome.h"
#include "support/LoopbackPorts.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The data records of the logbook file, one line each with its fields joined by
// " | " and the line breaks inside a field written "\n"; empty when unreadable.
std::vector<std::string> logbookRecords(const TempDir& dir, const std::string& path) {
    dir.write("records.py",
              "import csv, sys\n"
              "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
              "    rows = list(csv.reader(f))\n"
              "for r in rows[1:]:\n"
              "    print(' | '.join(x.replace('\\r', '').replace('\\n', '\\\\n') for x in r))\n");
    std::string out;
    if (driverCommand("python3 '" + dir.path("records.py") + "' '" + path + "' 2>/dev/null", &out) != 0) return {};
    std::vector<std::string> records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) records.push_back(line);
    return records;
}

std::vector<std::string> fieldsOf(const std::string& record) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t bar; (bar = record.find(" | ", at)) != std::string::npos; at = bar + 3)
        fields.push_back(record.substr(at, bar - at));
    fields.push_back(record.substr(at));
    return fields;
}

class LogbookCircuitFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
        prepareStartedFolder(dir, "");
        port = freeUdpPort();
        ASSERT_TRUE(writeDemoPage(dir, port));
        installDemoCharts(dir);  // the closest airport, which names the places
    }
    void TearDown() override {
        for (ProgramRun* r : {&sender, &cockpit})
            if (r->pid > 0) {
                kill(r->pid, SIGTERM);
                waitFor(*r, 20);
            }
    }

    TempDir dir;
    uint16_t port = 0;
    ProgramRun cockpit, sender;
};

}  // namespace

// The roll-out of the circuit script ends nearer the chart's heliport LOJO
// beside the runway than to the airport's reference point: the places are
// measured to the runway too, so both name Innsbruck's airport. The cockpit's
// window is small: the logbook does not care how large the instruments are drawn.
TEST_F(LogbookCircuitFlightTest, TheCircuitFlownToTheCockpitLeavesOneEntryAtInnsbruck) {
    cockpit = start(QUARVEN_TEST_DRIVER,
                    {"--full", "--home", dir.path(""), "--size", "480", "272", "--timeout", "300", "Cockpit"},
                    {{"LP_NUM_THREADS", "0"}}, dir);
    ASSERT_NE(awaitDriverLine(cockpit, "map buttons hidden", 90), "") << TempDir::read(cockpit.errFile);
    const std::string csv = dir.path("data/logbook.csv");
    const size_t before = logbookRecords(dir, csv).size();

    sender = start(QUARVEN_GDL90_FLIGHT, {"--circuit", "--pace", "5", "--rate", "20", "--port", std::to_string(port)},
                   {}, dir);
    ASSERT_TRUE(awaitCondition(
        [&] { return TempDir::read(cockpit.outFile).find("Logbook: Logging started") != std::string::npos; }, 120))
        << "the take-off started no flight\n" << TempDir::read(cockpit.outFile);
    ASSERT_EQ(waitFor(sender, 200), 0) << TempDir::read(sender.errFile);
    sender.pid = 0;

    // The landing ends the flight and saves it, with the cockpit still running.
    std::vector<std::string> records;
    ASSERT_TRUE(awaitCondition(
        [&] {
            records = logbookRecords(dir, csv);
            return records.size() > before;
        },
        30))
        << "no entry after the landing\n" << TempDir::read(csv);
    ASSERT_EQ(records.size(), before + 1) << TempDir::read(csv);
    const std::vector<std::string> entry = fieldsOf(records.back());
    ASSERT_EQ(entry.size(), 11u) << records.back();
    // The places: the ident and the chart's name of the airport, Innsbruck's for the take-off and the landing.
    EXPECT_EQ(entry[3].rfind("LOWI\\nInnsbruck", 0), 0u) << "departure " << entry[3];
    EXPECT_EQ(entry[5].rfind("LOWI\\nInnsbruck", 0), 0u) << "arrival " << entry[5];
    EXPECT_EQ(entry[9], "1") << "landings";
    // From the climb through the start height to the roll-out below the stop speed: about 5 min 20 s of the
    // script, which the cockpit's clock sees in a fifth of that, within the few seconds the receiver's first
    // frames, the frame pace and the whole seconds of the times add.
    int h = 0, m = 0, s = 0;
    ASSERT_EQ(std::sscanf(entry[7].c_str(), "%d:%d:%d", &h, &m, &s), 3) << entry[7];
    EXPECT_NEAR(h * 3600 + m * 60 + s, 320 / 5, 8) << entry[7];
}
