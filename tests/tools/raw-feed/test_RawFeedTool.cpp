// quarven-raw-feed: an NMEA capture cut into timed fixes, the "$RPYL"
// sentences of the demo flight, and the program's four commands on
// pseudo-terminals of the test's own.
#include "RawFeedTestSupport.h"

#include <chrono>
#include <thread>

#include "gdl90-flight/FlightScript.h"
#include "raw-feed/NmeaCapture.h"
#include "raw-feed/RpylSentence.h"
#include "sensors/devices/LevilSensor.h"
#include "sensors/wire/LevilOutputParser.h"
#include "support/PtyPair.h"
#include "support/ToolRun.h"
#include "util/RawLogger.h"
#include "util/RawPlayer.h"

namespace {

std::string types(const std::string& chunk) {
    std::string out;
    for (size_t at = chunk.find('$'); at != std::string::npos; at = chunk.find('$', at + 1))
        out += (out.empty() ? "" : " ") + chunk.substr(at + 3, 3);
    return out;
}

// The chunks a recording holds, in order, from a player whose clock never waits.
std::vector<std::string> chunksOf(const std::string& data, const std::string& index) {
    uint32_t now = 0;
    RawPlayer player(data, index, [&] { return now += 100000; });
    std::vector<std::string> chunks;
    for (size_t i = 1; i < player.getEntryCount(); ++i) {
        int length = 0;
        const char* bytes = player.read(length);
        chunks.emplace_back(bytes ? std::string(bytes, static_cast<size_t>(length)) : "null");
    }
    return chunks;
}

} // namespace

TEST(RawFeedCapture, TimesOfDayFromTheirFields) {
    const struct {
        const char* field;
        bool ok;
        uint32_t ms;
    } cases[] = {{"152505.00", true, 55505000}, {"000000", true, 0},     {"235959.999", true, 86399999},
                 {"143306.5", true, 52386500},  {"", false, 0},          {"15250", false, 0},
                 {"2500000", false, 0},         {"15a505.00", false, 0}, {"152505,00", false, 0}};
    for (const auto& c : cases) {
        uint32_t ms = 12345;
        EXPECT_EQ(timeOfDayMs(c.field, ms), c.ok) << c.field;
        if (c.ok) {
            EXPECT_EQ(ms, c.ms) << c.field;
        }
    }
}

TEST(RawFeedCapture, ChunksStartAtANewTimeOrARepeatedSentence) {
    const std::string capture =
        "# comment\n"
        "$GPTXT,a*00\n$GPTXT,b*00\n"
        "$GPRMC,,V*00\n$GPGSA,A,1*00\n$GPGSV,1*00\n$GPGSV,2*00\n"
        "$GPRMC,,V*00\r\n" // repeated: a new fix
        "$GPGLL,1,N,2,E,120000.00,A*00\n$GPZDA,120000.00*00\n"
        "$GPRMC,120000.50,A*00\n$GPGGA,120000.50*00\n" // 500 ms later
        "\n$GPGGA,110000.00*00\n"                      // back in time: the step before
        "$GPGGA,110030.00*00\n"                        // 30 s: a gap, the step before
        "$GPGGA,110031.00*00\n";
    const std::vector<TimedChunk> chunks = chunksOfCapture(capture);
    const struct {
        const char* types;
        uint32_t time;
    } expected[] = {{"TXT TXT RMC GSA GSV GSV", 0},
                    {"RMC GLL ZDA", 1000},
                    {"RMC GGA", 1500},
                    {"GGA", 2000},
                    {"GGA", 2500},
                    {"GGA", 3500}};
    ASSERT_EQ(chunks.size(), std::size(expected));
    for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(types(chunks[i].bytes), expected[i].types) << i;
        EXPECT_EQ(chunks[i].timeMs, expected[i].time) << i;
    }
    EXPECT_EQ(chunks[0].bytes.substr(0, 13), "$GPTXT,a*00\r\n");
    EXPECT_EQ(chunks[1].bytes.substr(0, 14), "$GPRMC,,V*00\r\n") << "line ends made CR LF once";
}

TEST(RawFeedCapture, TheRealCaptureInItsThreeParts) {
    REQUIRE_REAL_CAPTURE();
    const std::vector<TimedChunk> chunks = chunksOfCapture(realCapture());
    // No fix: four rounds of seven sentences (the first after the receiver's
    // greetings), a second apart; stationary: nine fixes half a second apart;
    // the car: six, the jump back in time taking the step before.
    ASSERT_EQ(chunks.size(), 19u);
    std::string all;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const uint32_t expected = i < 4 ? 1000 * i : 4000 + 500 * (i - 4);
        EXPECT_EQ(chunks[i].timeMs, expected) << i;
        all += chunks[i].bytes;
    }
    EXPECT_EQ(types(chunks[0].bytes), "TXT TXT TXT TXT TXT TXT RMC VTG GGA GSA GSV GLL ZDA");
    EXPECT_EQ(types(chunks[3].bytes), "RMC VTG GGA GSA GSV GLL ZDA");
    EXPECT_EQ(types(chunks[4].bytes), "GLL ZDA");
    EXPECT_EQ(types(chunks[5].bytes), "RMC VTG GGA GSA GSV GSV GLL ZDA");
    EXPECT_EQ(types(chunks[12].bytes), "RMC VTG GGA GSA GSV GSV GSV");
    EXPECT_EQ(types(chunks[13].bytes), "GGA GSA GSV GSV GSV GLL ZDA");
    EXPECT_EQ(types(chunks[18].bytes), "RMC VTG");
    // Every sentence once, in order, with its line end.
    EXPECT_EQ(std::count(all.begin(), all.end(), '$'), 144);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 144);
    EXPECT_EQ(all.find("#"), std::string::npos);
}

TEST(RawFeedSentence, TheLevilSentenceOfAMoment) {
    FlightState s;
    s.rollDegrees = 10.0;
    s.pitchDegrees = -5.0;
    s.headingDegrees = 270.5;
    s.yawRateDegreesPerSecond = 3.0;
    s.gLoad = 1.0;
    EXPECT_EQ(rpylSentence(s), "$RPYL,100,-50,2705,0,30,1000,0,0\r\n");
    s.headingDegrees = 359.98; // rounds to north
    s.slipSkidDegrees = -1.26;
    s.gLoad = 0.0; // that of a level turn at the roll angle
    EXPECT_EQ(rpylSentence(s), "$RPYL,100,-50,0,-13,30,1015,0,0\r\n");
}

TEST(RawFeedTool, ConvertAndPlayOnceAtThePace) {
    ToolRun convert;
    TempDir dir;
    dir.write("capture.nmea", "$GPGGA,120000.00*00\n$GPGGA,120000.20*00\n$GPGGA,120000.40*00\n");
    ASSERT_TRUE(
        convert.start(QUARVEN_RAW_FEED, {"convert", dir.path("capture.nmea"), dir.path("r.dat"), dir.path("r.idx")}));
    EXPECT_EQ(convert.wait(30), 0) << convert.err();
    EXPECT_NE(convert.out().find("3 chunks, 400 ms"), std::string::npos) << convert.out();
    // The recording starts with an empty chunk, which the player passes over.
    EXPECT_EQ(
        chunksOf(dir.path("r.dat"), dir.path("r.idx")),
        (std::vector<std::string>{"$GPGGA,120000.00*00\r\n", "$GPGGA,120000.20*00\r\n", "$GPGGA,120000.40*00\r\n"}));

    PtyPair pty;
    ToolRun play;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(play.start(QUARVEN_RAW_FEED,
                           {"play", "--once", "--baud", "9600", dir.path("r.dat"), dir.path("r.idx"), pty.slavePath}));
    const std::string expected = "$GPGGA,120000.00*00\r\n$GPGGA,120000.20*00\r\n$GPGGA,120000.40*00\r\n";
    const std::string got = readUntil(pty.master, [&](const std::string& g) { return g.size() >= expected.size(); });
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(got, expected);
    EXPECT_GE(elapsed, 0.4) << "the last fix is due 400 ms after the first";
    EXPECT_EQ(play.wait(30), 0) << play.err();
}

TEST(RawFeedTool, PlayLoopsUntilStopped) {
    TempDir dir;
    {
        RawLogger logger(dir.path("r.dat"), dir.path("r.idx"));
        logger.log("", 0, 0);
        logger.log("one\n", 4, 0);
        logger.log("two\n", 4, 20);
    }
    PtyPair pty;
    ToolRun play;
    ASSERT_TRUE(play.start(QUARVEN_RAW_FEED, {"play", dir.path("r.dat"), dir.path("r.idx"), pty.slavePath}));
    const std::string looped = "one\ntwo\none\ntwo\none\ntwo\n";
    const std::string got = readUntil(pty.master, [&](const std::string& g) { return g.size() >= looped.size(); });
    EXPECT_EQ(got.substr(0, looped.size()), looped);
    EXPECT_EQ(play.stop(30), 0) << "SIGTERM ends the playback";
}

TEST(RawFeedTool, RecordWhatArrivesOnALine) {
    PtyPair pty;
    TempDir dir;
    ToolRun record;
    ASSERT_TRUE(record.start(QUARVEN_RAW_FEED,
                             {"record", "--baud", "115200", pty.slavePath, dir.path("r.dat"), dir.path("r.idx")}));
    // The tool flushes the line when it opens it: write once its start is said.
    ASSERT_TRUE(eventually([&] { return record.out().find("Logging Raw Data") != std::string::npos; }));
    const std::vector<std::string> pieces = {"$RPYL,1,2,3,4,5,6,0,0\r\n", std::string(5000, 'x'), "end\n"};
    std::string sent;
    for (const std::string& p : pieces) {
        ASSERT_EQ(::write(pty.master, p.data(), p.size()), static_cast<ssize_t>(p.size()));
        sent += p;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_EQ(record.stop(30), 0) << record.err();
    std::string recorded;
    uint32_t now = 0;
    RawPlayer player(dir.path("r.dat"), dir.path("r.idx"), [&] { return now += 100000; });
    ASSERT_GE(player.getEntryCount(), 4u) << "the empty first chunk and one per read";
    for (size_t i = 1; i < player.getEntryCount(); ++i) {
        int length = 0;
        const char* bytes = player.read(length);
        ASSERT_NE(bytes, nullptr);
        recorded.append(bytes, static_cast<size_t>(length));
    }
    EXPECT_EQ(recorded, sent);
    // The chunks' times follow their arrival: never backwards, and the last piece (sent some 300 ms after the
    // first) later than the first. How much later depends on how the machine schedules the tool, so no figure.
    const std::string index = TempDir::read(dir.path("r.idx"));
    auto timeOf = [&](size_t entry) {
        uint32_t t = 0;
        for (int b = 3; b >= 0; --b) t = t << 8 | static_cast<unsigned char>(index[12 * entry + 4 + b]);
        return t;
    };
    const size_t last = index.size() / 12 - 1;
    for (size_t i = 1; i < last; ++i) EXPECT_LE(timeOf(i), timeOf(i + 1));
    EXPECT_GT(timeOf(last), timeOf(1));
}

TEST(RawFeedTool, LevilSentencesOfTheDemoFlightReachTheSensor) {
    PtyPair pty;
    ToolRun levil;
    ASSERT_TRUE(levil.start(QUARVEN_RAW_FEED, {"levil", "--rate", "20", "--seconds", "0.5", pty.slavePath}));
    const std::string got = readUntil(
        pty.master, [&](const std::string&) { return false; }, 3.0);
    EXPECT_EQ(levil.wait(30), 0) << levil.err();
    // Sentence i is the script's moment i / 20 s.
    const FlightScript script = FlightScript::demo();
    std::string expected;
    for (int i = 0; i <= 10; ++i) expected += rpylSentence(script.stateAt(i / 20.0));
    EXPECT_EQ(got, expected);
    LevilOutputParser parser;
    int sentences = 0;
    for (char c : got)
        if (parser.parse(c)) {
            ++sentences;
            EXPECT_EQ(parser.getName(), "$RPYL");
            EXPECT_EQ(parser.getValueCount(), 8);
        }
    EXPECT_EQ(sentences, 11);
}

TEST(RawFeedTool, WrongUse) {
    PtyPair pty;
    TempDir dir;
    dir.write("empty.idx", "");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{}, 2, "usage: quarven-raw-feed"},
        {{"copy", "a", "b"}, 2, "usage: quarven-raw-feed"},
        {{"convert", "a", "b"}, 2, "usage: quarven-raw-feed"},
        {{"play", "--baud", "fast", "a", "b", "c"}, 2, "usage: quarven-raw-feed"},
        {{"levil", "--rate", "0", "/dev/null"}, 2, "usage: quarven-raw-feed"},
        {{"record", "--once", "a", "b", "c"}, 2, "usage: quarven-raw-feed"},
        {{"convert", "/nonexistent/capture", dir.path("r.dat"), dir.path("r.idx")},
         1,
         "cannot read /nonexistent/capture"},
        {{"play", dir.path("empty.dat"), dir.path("empty.idx"), pty.slavePath}, 1, "no chunks in"},
        {{"levil", "--baud", "12345", pty.slavePath}, 1, "cannot open " + pty.slavePath + " at 12345 baud"},
        {{"record", "/nonexistent/tty", dir.path("r.dat"), dir.path("r.idx")}, 1, "cannot open /nonexistent/tty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ToolRun run;
        ASSERT_TRUE(run.start(QUARVEN_RAW_FEED, c.args));
        EXPECT_EQ(run.wait(30), c.status);
        EXPECT_NE(run.err().find(c.message), std::string::npos) << run.err();
    }
}
