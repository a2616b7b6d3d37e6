// Raw recordings: what RawLogger writes, and RawPlayer's pace, loop and
// seeking over it, on a clock the test steps; damaged files as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "util/RawLogger.h"
#include "util/RawPlayer.h"

namespace {

struct Chunk {
    std::string bytes;
    unsigned int time;
};

class RawRecordingTest : public ::testing::Test {
protected:
    std::string dataPath() const { return dir.path("raw.dat"); }
    std::string indexPath() const { return dir.path("raw.idx"); }

    void record(const std::vector<Chunk>& chunks) {
        RawLogger logger(dataPath(), indexPath());
        for (const Chunk& c : chunks) logger.log(c.bytes.data(), static_cast<int>(c.bytes.size()), c.time);
    }
    std::unique_ptr<RawPlayer> player() {
        return std::make_unique<RawPlayer>(dataPath(), indexPath(), [this] { return now; });
    }
    // The next read as text; "null" when nothing is due.
    static std::string next(RawPlayer& p) {
        int length = -1;
        const char* bytes = p.read(length);
        if (!bytes) return length == 0 ? "null" : "null with length " + std::to_string(length);
        return std::string(bytes, static_cast<size_t>(length));
    }
    static std::string entry(int32_t offset, uint32_t time, int32_t length) {
        std::string e;
        for (uint32_t v : {static_cast<uint32_t>(offset), time, static_cast<uint32_t>(length)})
            for (int i = 0; i < 4; ++i) e += static_cast<char>((v >> (8 * i)) & 0xFF);
        return e;
    }

    TempDir dir;
    uint32_t now = 5000;
};

} // namespace

TEST_F(RawRecordingTest, LoggerWritesTheChunksAndTheirLittleEndianEntries) {
    testing::internal::CaptureStdout();
    record({{"$GPGGA", 0}, {"", 100}, {std::string("\0\xff", 2), 0x01020304}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Logging Raw Data: " + dataPath() + " " + indexPath() + "\n");
    EXPECT_EQ(TempDir::read(dataPath()), std::string("$GPGGA\0\xff", 8));
    EXPECT_EQ(TempDir::read(indexPath()), entry(0, 0, 6) + entry(6, 100, 0) + entry(6, 0x01020304, 2));
    // A new logger replaces the files.
    record({{"x", 7}});
    EXPECT_EQ(TempDir::read(dataPath()), "x");
    EXPECT_EQ(TempDir::read(indexPath()), entry(0, 7, 1));
}

TEST_F(RawRecordingTest, ChunksComeBackAsRecordedEmptyOnesIncluded) {
    const std::vector<Chunk> chunks = {{"", 0}, {"first", 0}, {"", 0}, {std::string(3000, 'z'), 0}, {"last", 0}};
    record(chunks);
    auto p = player();
    ASSERT_EQ(p->getEntryCount(), chunks.size());
    for (size_t i = 1; i < chunks.size(); ++i) {
        int length = -1;
        const char* bytes = p->read(length);
        ASSERT_NE(bytes, nullptr) << i;
        EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)), chunks[i].bytes) << i;
    }
    // The loop comes back to the chunk read at construction, an empty one.
    int length = -1;
    EXPECT_NE(p->read(length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(RawRecordingTest, ReadsArePacedByTheRecordedTimesAndLoop) {
    record({{"A", 0}, {"B", 100}, {"C", 250}});
    auto p = player();
    // The chunk read at construction is released by the first read without being returned.
    const struct {
        uint32_t advance;
        const char* expected;
    } steps[] = {
        {0, "null"},   {99, "null"}, {1, "B"}, // due 100 ms after the construction
        {149, "null"}, {1, "C"},               // 150 ms after B was read
        {0, "A"},                              // the loop: the first chunk at once
        {99, "null"},  {1, "B"},
    };
    for (const auto& s : steps) {
        now += s.advance;
        EXPECT_EQ(next(*p), s.expected) << "at " << now;
    }
    // A late read gets only the next chunk, and its wait starts when it is read.
    now += 10000;
    EXPECT_EQ(next(*p), "C");
    EXPECT_EQ(next(*p), "A");
    EXPECT_EQ(next(*p), "null");
}

TEST_F(RawRecordingTest, PlayPositionPicksTheNearestEntry) {
    record({{"0", 0}, {"1", 10}, {"2", 20}, {"3", 30}, {"4", 40}});
    auto p = player();
    const struct {
        float fraction;
        int index;
        const char* next; // the chunk after it, due 10 ms later
    } cases[] = {{0.0f, 0, "1"},  {1.0f, 4, "0"},  {0.5f, 2, "3"}, {0.6f, 2, "3"},
                 {0.63f, 3, "4"}, {-1.0f, 0, "1"}, {7.0f, 4, "0"}};
    for (const auto& c : cases) {
        p->setPlayPosition(c.fraction);
        EXPECT_EQ(p->getCurrentIndex(), c.index) << c.fraction;
        if (c.index != 4) {
            EXPECT_EQ(next(*p), "null") << c.fraction;
        }
        now += 10;
        EXPECT_EQ(next(*p), c.next) << c.fraction;
    }
}

TEST_F(RawRecordingTest, DamagedAndEmptyRecordings) {
    // No entries: nothing to read, and seeking changes nothing.
    dir.write("raw.dat", "bytes");
    dir.write("raw.idx", "");
    auto empty = player();
    EXPECT_EQ(empty->getEntryCount(), 0u);
    EXPECT_EQ(next(*empty), "null");
    empty->setPlayPosition(0.5f);
    EXPECT_EQ(next(*empty), "null");
    // Missing files behave the same.
    RawPlayer missing(dir.path("none.dat"), dir.path("none.idx"), [this] { return now; });
    EXPECT_EQ(missing.getEntryCount(), 0u);

    // An index of 12 + 12 + 5 bytes: the partial last entry is dropped.
    dir.write("raw.idx", entry(0, 0, 2) + entry(2, 0, 3) + entry(5, 0, 1).substr(0, 5));
    EXPECT_EQ(player()->getEntryCount(), 2u);

    // Chunks reaching past the data file's end come back short with their
    // true length; a chunk outside it, or with a negative offset or length, empty.
    dir.write("raw.dat", "0123456789");
    dir.write("raw.idx", entry(0, 0, 1) + entry(8, 0, 100) + entry(0, 0, 4) + entry(20, 0, 5) + entry(-3, 0, 5) +
                             entry(2, 0, -1) + entry(4, 0, 0x7fffffff) + entry(1, 0, 2));
    auto damaged = player();
    for (const char* expected : {"89", "0123", "", "", "", "456789", "12"}) EXPECT_EQ(next(*damaged), expected);
}
