// The Veltrin box's frames: the checksum in both forms and the deframer over
// chunks split anywhere, junk, early end markers, bad checksums and the limit.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sensors/wire/FusionProtocolParser.h"
#include "util/DebugOutput.h"
#include "util/misc.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes keepAlive = {0x50, 0x52, 0x45, 0x41, 0x04, 0x04, 0x50, 0x4F, 0x53, 0x54};

struct Deframer {
    void parse(const Bytes& chunk) { parser.parse(chunk.data(), static_cast<unsigned>(chunk.size())); }
    std::vector<Bytes> frames() const { return const_cast<FusionProtocolParser&>(parser).getFrames(); }
    std::ostringstream out;
    FusionProtocolParser parser{out};
};

std::string dumped(const Bytes& frame) {
    std::ostringstream out;
    hex_dump(out, frame.data(), frame.size(), true);
    return out.str();
}

TEST(FusionProtocolParser, ChecksumInBothForms) {
    const Bytes record = makeSFFrame({1, 0xFF, 0x80, 0x7F, 3});
    struct Case {
        Bytes frame;
        uint8_t sum;
        bool tooShort;
    };
    const std::vector<Case> cases = {
        {keepAlive, 4, false},
        {record, uint8_t(1 + 0xFF + 0x80 + 0x7F + 3), false},
        {Bytes(9, 0x55), 0, true},
        {text("PREAPOST"), 0, true},
        {Bytes{0x50}, 0, true},
        {Bytes{}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.size());
        irr::core::array<unsigned char> array;
        for (unsigned char b : c.frame) array.push_back(b);
        testing::internal::CaptureStdout();
        EXPECT_EQ(calcSFChecksum(c.frame.data(), c.frame.size()), c.sum);
        EXPECT_EQ(calcSFChecksum(array), c.sum);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, c.tooShort ? "Error: No valid SF packet.\nError: No valid SF packet.\n" : "");
    }
    // The frame writer fills the same sum in before the end marker.
    EXPECT_EQ(makeSFFrame({4}), keepAlive);
    EXPECT_EQ(record[record.size() - 5], calcSFChecksum(record.data(), record.size()));
}

TEST(FusionProtocolParser, EverySplitOfTwoFrames) {
    const Bytes second = makeSFFrame(text("\x01" "ABCDEFGH") + Bytes{0, 0xFE, 'P', 'O', 'S'});
    const Bytes stream = keepAlive + second;
    // A start marker cut after one to three of its bytes is lost with its
    // frame: a chunk without a whole start marker is dropped.
    auto cutsStartMarker = [&](size_t cut, size_t frameStart) { return cut > frameStart && cut < frameStart + 4; };
    for (size_t i = 0; i <= stream.size(); ++i)
        for (size_t j = i; j <= stream.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " " + std::to_string(j));
            Deframer d;
            d.parse(Bytes(stream.begin(), stream.begin() + long(i)));
            d.parse(Bytes(stream.begin() + long(i), stream.begin() + long(j)));
            d.parse(Bytes(stream.begin() + long(j), stream.end()));
            std::vector<Bytes> expected;
            if (!cutsStartMarker(i, 0) && !cutsStartMarker(j, 0)) expected.push_back(keepAlive);
            if (!cutsStartMarker(i, keepAlive.size()) && !cutsStartMarker(j, keepAlive.size()))
                expected.push_back(second);
            ASSERT_EQ(d.frames(), expected);
            EXPECT_EQ(d.out.str(), "");
            EXPECT_EQ(d.parser.getPendingSize(), 0u);
        }
}

TEST(FusionProtocolParser, FramesAmongJunkAndCutMarkers) {
    const Bytes record = makeSFFrame({1, 10, 20, 30});
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        std::vector<Bytes> frames;
        size_t pending;
        int state;
    };
    const std::vector<Case> cases = {
        {"junk before a frame", {text("xyzPRE") + record}, {record}, 0, 0},
        {"junk without a start marker", {text("POSTxxPRExyz")}, {}, 0, 0},
        {"a short chunk while seeking", {text("PRE")}, {}, 0, 0},
        {"an end marker cut across chunks",
         {Bytes(record.begin(), record.end() - 2), Bytes(record.end() - 2, record.end())}, {record}, 0, 0},
        {"a frame over three chunks", {Bytes(record.begin(), record.begin() + 5), Bytes(record.begin() + 5, record.end() - 1),
                                        Bytes(record.end() - 1, record.end())}, {record}, 0, 0},
        {"a frame awaiting its end", {Bytes(record.begin(), record.end() - 1)}, {}, record.size() - 1, 1},
        {"a start marker awaiting its frame", {record + text("PREA")}, {record}, 4, 1},
        {"junk between frames", {keepAlive + Bytes{0, 0xFF} + text("junk") + record + text("PRE")}, {keepAlive, record}, 0, 0},
        {"PREA followed by one zero and POST", {text("PREA") + Bytes{0} + text("POST")},
         {text("PREA") + Bytes{0} + text("POST")}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deframer d;
        for (const Bytes& chunk : c.chunks) d.parse(chunk);
        EXPECT_EQ(d.frames(), c.frames);
        EXPECT_EQ(d.parser.getPendingSize(), c.pending);
        EXPECT_EQ(d.parser.getState(), c.state);
    }
}

TEST(FusionProtocolParser, WrongChecksumsAreReportedAndDropped) {
    Bytes bad = makeSFFrame({1, 2, 3});
    bad[bad.size() - 5] = 9;
    // In a normal run the frame's length stands for its bytes: one damaged
    // frame of 400 KB was 27,501 lines of dump. QUARVEN_DEBUG shows them.
    setDebugOutput(false);
    Deframer quiet;
    quiet.parse(bad + keepAlive);
    EXPECT_EQ(quiet.out.str(), "Wrong checksum: calculated: 6 received: 9\n(" + std::to_string(bad.size()) + " bytes)\n");
    setDebugOutput(true);
    Deframer d;
    d.parse(bad + keepAlive);
    EXPECT_EQ(d.frames(), std::vector<Bytes>{keepAlive});
    EXPECT_EQ(d.out.str(), "Wrong checksum: calculated: 6 received: 9\n" + dumped(bad) + "\n");
    EXPECT_EQ(d.parser.getWrongChecksumCount(), 1u);

    // "PREA" then "POST": nothing to sum, and the byte before the end marker is the A.
    Deframer empty;
    empty.parse(text("PREAPOST") + keepAlive);
    EXPECT_EQ(empty.frames(), std::vector<Bytes>{keepAlive});
    EXPECT_EQ(empty.out.str(), "Error: No valid SF packet.\nWrong checksum: calculated: 0 received: 65\n" +
                                   dumped(text("PREAPOST")) + "\n");

    // The shortest frame passes, with its note.
    Deframer nine;
    nine.parse(text("PREA") + Bytes{0} + text("POST"));
    EXPECT_EQ(nine.frames().size(), 1u);
    EXPECT_EQ(nine.out.str(), "Error: No valid SF packet.\n");
    setDebugOutput(false);
}

TEST(FusionProtocolParser, AnEndMarkerInsideThePayloadEndsTheFrameEarly) {
    const Bytes real = makeSFFrame(text("\x01" "axPOSTcd"));
    const Bytes early(real.begin(), real.begin() + 4 + 3 + 4); // "PREA", kind, "ax", "POST"
    setDebugOutput(true);
    Deframer d;
    d.parse(real + keepAlive);
    setDebugOutput(false);
    // The shortened frame fails its checksum; the rest holds no start marker.
    EXPECT_EQ(d.frames(), std::vector<Bytes>{keepAlive});
    EXPECT_EQ(d.out.str(), "Wrong checksum: calculated: " + std::to_string((1 + 'a') & 0xFF) +
                               " received: " + std::to_string('x') + "\n" + dumped(early) + "\n");
}

uint64_t testClock = 0;
uint64_t readTestClock() {
    return testClock;
}

TEST(FusionProtocolParser, ReportsAreRateLimited) {
    Bytes bad = makeSFFrame({1, 2, 3});
    bad[bad.size() - 5] = 0;
    Bytes flood;
    for (int i = 0; i < 100; ++i) flood = flood + bad;
    std::ostringstream out;
    testClock = 0;
    FusionProtocolParser parser(out, readTestClock);
    parser.parse(flood.data(), unsigned(flood.size()));
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = out.str().find(what); at != std::string::npos; at = out.str().find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Wrong checksum"), 5u);
    EXPECT_EQ(parser.getWrongChecksumCount(), 100u);
    testClock = 1000;
    parser.parse(bad.data(), unsigned(bad.size()));
    EXPECT_EQ(count("Wrong checksum"), 6u);
    EXPECT_EQ(count("[95 similar messages suppressed]"), 1u);
}

TEST(FusionProtocolParser, PendingBytesAreLimited) {
    const size_t limit = FusionProtocolParser::MAX_PENDING;
    // A start marker whose end never comes: its bytes pile up to the limit.
    Deframer d;
    d.parse(text("PREA") + Bytes(limit - 4, 0x11));
    EXPECT_EQ(d.parser.getPendingSize(), limit);
    EXPECT_EQ(d.parser.getState(), 1);
    // Past the limit they are dropped and the search starts again: the end
    // marker that follows does not close a frame without a start marker.
    const Bytes tail = Bytes{0x11} + text("POST");
    d.parse(tail);
    EXPECT_TRUE(d.frames().empty());
    EXPECT_EQ(d.parser.getPendingSize(), 0u);
    EXPECT_EQ(d.parser.getState(), 0);
    d.parse(keepAlive);
    EXPECT_EQ(d.frames(), std::vector<Bytes>{keepAlive});
    EXPECT_EQ(d.out.str(), "");

    // A full chunk of frames at the limit is deframed whole.
    Deframer full;
    Bytes chunk;
    while (chunk.size() + keepAlive.size() <= limit) chunk.insert(chunk.end(), keepAlive.begin(), keepAlive.end());
    full.parse(chunk);
    EXPECT_EQ(full.frames().size(), chunk.size() / keepAlive.size());
    EXPECT_EQ(full.parser.getPendingSize(), 0u);
    full.parser.clearFrames();
    EXPECT_TRUE(full.frames().empty());
}

} // namespace
