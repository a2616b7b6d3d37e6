// The flight log's index: built once by walking the records and appended to
// the file, and read back with every field checked before a replay uses it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "sensors/links/LogFileIndex.h"
#include "support/LogFileWriter.h"
#include "support/TempDir.h"

namespace {

using Entry = LogFileWriter::Entry;

std::string runIndex(const std::string& path) {
    testing::internal::CaptureStdout();
    calculateLogIndex(path);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::string payload(size_t n, char fill = 'p') { return std::string(n, fill); }

struct IndexCase {
    const char* name;
    std::function<LogFileWriter()> make;
    std::vector<uint32_t> times;   // expected relative times, one per entry
    std::vector<int32_t> resets;
    size_t recordsEnd = 0;         // 0: the whole file
};

LogFileWriter withRecords(const std::vector<uint32_t>& times) {
    LogFileWriter w;
    for (size_t i = 0; i < times.size(); ++i) w.record(times[i], 2, LogFileWriter::oneValueForm(double(i), times[i]));
    return w;
}

// Every appended field, and the file before the index unchanged but for the index offset.
void expectIndexed(const std::string& before, const std::string& after, const LogFileWriter& w, const IndexCase& c) {
    const size_t end = c.recordsEnd ? c.recordsEnd : before.size();
    ASSERT_GE(after.size(), end + 8) << c.name;
    EXPECT_EQ(after.substr(0, 4), before.substr(0, 4)) << c.name;
    EXPECT_EQ(after.substr(8, end - 8), before.substr(8, end - 8)) << c.name;
    const ReadIndex index(after);
    ASSERT_TRUE(index.valid) << c.name;
    EXPECT_EQ(index.indexOffset, static_cast<int32_t>(before.size())) << c.name;
    ASSERT_EQ(index.count, static_cast<int32_t>(c.times.size())) << c.name;
    for (size_t i = 0; i < c.times.size(); ++i) {
        EXPECT_EQ(index.entries[i].time, c.times[i]) << c.name << " record " << i;
        EXPECT_EQ(index.entries[i].offset, w.offsets[i]) << c.name << " record " << i;
    }
    EXPECT_EQ(index.resetCount, static_cast<int32_t>(c.resets.size())) << c.name;
    EXPECT_EQ(index.resets, c.resets) << c.name;
    EXPECT_EQ(index.trailing, 0u) << c.name;
}

}  // namespace

TEST(LogFileIndex, WalksTheRecordsAndAppendsTheirIndex) {
    const IndexCase cases[] = {
        {"header only", [] { return LogFileWriter(); }, {}, {}},
        {"two ids only", [] { return LogFileWriter({1, 4}).attitude(7, 0); }, {0}, {}},
        {"version 0 is read as 1", [] { return LogFileWriter(LogFileWriter::allIds(), 0).attitude(7, 0); }, {0}, {}},
        {"reset records by number, not offset, mode 0 left out",
         [] {
             LogFileWriter w;
             w.attitude(1000, 0).attitude(1010, 3).record(1020, 4, payload(20)).attitude(1030, 1).attitude(1040, 2);
             return w;
         },
         {0, 10, 20, 30, 40},
         {1, 3, 4}},
        {"equal times keep the file order", [] { return withRecords({500, 500, 500, 600}); }, {0, 0, 0, 100}, {}},
        {"a clock wrap: 1 ms short after it, still increasing",
         [] { return withRecords({0xFFFFFFF0u, 0xFFFFFFFFu, 5, 20}); },
         {0, 15, 20, 35},
         {}},
        {"a record of no bytes", [] { return withRecords({1}).record(2, 14, ""); }, {0, 1}, {}},
        // The reader refuses times that go back: the time reached stays.
        {"a clock that went back", [] { return withRecords({100, 200, 150, 300}); }, {0, 100, 100, 200}, {}},
        {"an attitude record too short to decode is no reset",
         [] { return LogFileWriter().record(3, 1, payload(40, '\x01')).attitude(4, 3); },
         {0, 1},
         {1}},
        {"a negative length ends the walk after its entry",
         [] { return withRecords({10, 20}).record(30, 2, payload(12), -5).record(40, 2, payload(12)); },
         {0, 10, 20},
         {}},
        {"a length past the end ends the walk after its entry",
         [] { return withRecords({10, 20}).record(30, 2, payload(12), 1000000000).record(40, 2, payload(12)); },
         {0, 10, 20},
         {}},
        {"an attitude length past the end allocates nothing",
         [] { return withRecords({10}).record(30, 1, payload(80), 0x7FFFFFF0); },
         {0, 20},
         {}},
    };
    for (const IndexCase& c : cases) {
        TempDir dir;
        const LogFileWriter w = c.make();
        const std::string path = w.save(dir.path("flight.dat"));
        const std::string output = runIndex(path);
        EXPECT_EQ(output, "") << c.name;
        expectIndexed(w.bytes, TempDir::read(path), w, c);
    }
}

TEST(LogFileIndex, TheLastRecordCutAtEachOfItsBytesKeepsItsEntry) {
    LogFileWriter whole = withRecords({100, 200});
    whole.attitude(300, 3);
    const size_t last = whole.offsets.back();
    for (size_t cut = last; cut < whole.bytes.size(); ++cut) {
        TempDir dir;
        LogFileWriter w = whole;
        w.bytes.resize(cut);
        const std::string path = w.save(dir.path("cut.dat"));
        EXPECT_EQ(runIndex(path), "") << cut;
        const ReadIndex index(TempDir::read(path));
        ASSERT_TRUE(index.valid) << cut;
        EXPECT_EQ(index.indexOffset, static_cast<int32_t>(cut)) << cut;
        // Cut before its first byte, the record is not there at all.
        const bool kept = cut > last;
        ASSERT_EQ(index.count, kept ? 3 : 2) << cut;
        if (kept) {
            EXPECT_EQ(index.entries[2].offset, last) << cut;
            // A time cut off is taken as the one before, so the times keep their order.
            EXPECT_EQ(index.entries[2].time, cut - last >= 4 ? 200u : 100u) << cut;
        }
        // Its reset mode was not written: no reset.
        EXPECT_EQ(index.resetCount, 0) << cut;
        EXPECT_EQ(index.trailing, 0u) << cut;
    }
}

TEST(LogFileIndex, LeavesFilesItCannotOrMustNotIndexAsTheyAre) {
    struct Refused {
        const char* name;
        std::string bytes;
        std::string message;  // "%s" stands for the path
    };
    LogFileWriter version2(LogFileWriter::allIds(), 2);
    version2.attitude(1, 0);
    LogFileWriter negative(LogFileWriter::allIds(), -1);
    LogFileWriter indexed = withRecords({1, 2});
    indexed.index();
    const Refused cases[] = {
        {"version 2", version2.bytes, "Error: LogFileVersion 2 not supported.\n"},
        {"a negative version is above 1 unsigned", negative.bytes, "Error: LogFileVersion -1 not supported.\n"},
        {"a second call", indexed.bytes, "Error: Index already calculated.\n"},
        {"too short for the header", LogFileWriter().bytes.substr(0, 11), "Error: Unable to open LogFile: %s\n"},
        {"empty", "", "Error: Unable to open LogFile: %s\n"},
    };
    for (const Refused& c : cases) {
        TempDir dir;
        const std::string path = dir.write("flight.dat", c.bytes);
        std::string expected = c.message;
        const size_t at = expected.find("%s");
        if (at != std::string::npos) expected.replace(at, 2, path);
        EXPECT_EQ(runIndex(path), expected) << c.name;
        EXPECT_EQ(TempDir::read(path), c.bytes) << c.name;
    }
    TempDir dir;
    EXPECT_EQ(runIndex(dir.path("missing.dat")), "Error: Unable to open LogFile: " + dir.path("missing.dat") + "\n");
}

// A pipe or a device of a log's name is refused before a byte is read: the
// index builder would otherwise wait in open() for a writer for good.
TEST(LogFileIndex, APipeOrADeviceIsNamedAndNeverOpenedForReading) {
    TempDir dir;
    const std::string pipe = dir.path("flight.dat");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(runIndex(pipe), "Error: LogFile " + pipe + " is no regular file (a device, a pipe or a socket).\n");
    EXPECT_EQ(runIndex("/dev/zero"), "Error: LogFile /dev/zero is no regular file (a device, a pipe or a socket).\n");
    ASSERT_EQ(::mkdir(dir.path("folder.dat").c_str(), 0700), 0);
    EXPECT_EQ(runIndex(dir.path("folder.dat")), "Error: LogFile " + dir.path("folder.dat") + " is a folder, not a file.\n");
}

// The pilot's log is changed only with a copy beside it, and the index it
// gets is one its own reader takes: appended, then replayed record by record.
TEST(LogFileIndex, AnAppendedIndexKeepsACopyFirstAndReadsBack) {
    TempDir dir;
    LogFileWriter w = withRecords({5000, 5100, 5050, 5200});
    w.record(5300, 2, LogFileWriter::oneValueForm(4.0, 5300), 1000);  // cut short by the end
    const std::string path = w.save(dir.path("flight.dat"));
    EXPECT_EQ(runIndex(path), "");
    EXPECT_EQ(TempDir::read(path + ".bak"), w.bytes) << "the log as it was";
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LogIndex index;
    std::string fault;
    EXPECT_TRUE(loadLogIndex(fd, index, fault)) << fault;
    ::close(fd);
    EXPECT_EQ(index.times, (std::vector<uint32_t>{0, 100, 100, 200, 300}));
    EXPECT_EQ(index.offsets, w.offsets);
    // A copy that cannot be made leaves the log untouched (the folder takes no file).
    TempDir locked;
    const LogFileWriter v = withRecords({1, 2});
    const std::string kept = v.save(locked.path("flight.dat"));
    ASSERT_EQ(::chmod(locked.path("").c_str(), 0500), 0);
    if (::geteuid() != 0) {  // root writes into any folder
        EXPECT_NE(runIndex(kept).find("no copy could be made first"), std::string::npos);
        EXPECT_EQ(TempDir::read(kept), v.bytes);
    }
    ::chmod(locked.path("").c_str(), 0700);
}

TEST(LogFileIndex, ALogARecorderHoldsIsNotIndexed) {
    TempDir dir;
    const LogFileWriter w = withRecords({1, 2, 3});
    const std::string path = w.save(dir.path("live.dat"));
    const int recorder = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(recorder, 0);
    ASSERT_EQ(flock(recorder, LOCK_EX), 0);
    EXPECT_EQ(runIndex(path), "Error: LogFile " + path + " is still being recorded.\n");
    EXPECT_EQ(TempDir::read(path), w.bytes);
    // The recorder gone, the log is indexed.
    ::close(recorder);
    EXPECT_EQ(runIndex(path), "");
    EXPECT_EQ(ReadIndex(TempDir::read(path)).count, 3);
}

namespace {

struct Loaded {
    bool ok;
    LogIndex index;
    std::string fault;
};

Loaded load(const std::string& bytes, bool lockedByRecorder = false) {
    TempDir dir;
    const std::string path = dir.write("flight.dat", bytes);
    const int recorder = lockedByRecorder ? ::open(path.c_str(), O_RDONLY) : -1;
    if (recorder >= 0) flock(recorder, LOCK_EX);
    const int fd = ::open(path.c_str(), O_RDONLY);
    Loaded loaded;
    loaded.ok = loadLogIndex(fd, loaded.index, loaded.fault);
    ::close(fd);
    if (recorder >= 0) ::close(recorder);
    return loaded;
}

}  // namespace

TEST(LogFileIndex, LoadsASoundIndexAndAnUnindexedLogBeingRecorded) {
    LogFileWriter w({1, 4, 4});
    w.attitude(50, 0).record(60, 4, payload(20)).attitude(60, 1);
    const std::string unindexed = w.bytes;
    w.index();
    const Loaded sound = load(w.bytes);
    ASSERT_TRUE(sound.ok) << sound.fault;
    EXPECT_EQ(sound.index.ids, (std::vector<int32_t>{1, 4, 4}));
    EXPECT_EQ(sound.index.times, (std::vector<uint32_t>{0, 10, 10}));
    EXPECT_EQ(sound.index.offsets, w.offsets);
    EXPECT_EQ(sound.index.resets, (std::vector<int32_t>{2}));
    EXPECT_EQ(sound.index.recordsEnd, static_cast<int64_t>(unindexed.size()));

    const Loaded recording = load(unindexed, true);
    ASSERT_TRUE(recording.ok) << recording.fault;
    EXPECT_EQ(recording.index.indexOffset, 0);
    EXPECT_EQ(recording.index.times, sound.index.times);
    EXPECT_EQ(recording.index.offsets, sound.index.offsets);
    EXPECT_EQ(recording.index.resets, sound.index.resets);
    EXPECT_EQ(recording.index.recordsEnd, static_cast<int64_t>(unindexed.size()));
}

TEST(LogFileIndex, RefusesHeadersAndIndexesThatDoNotFitTheFile) {
    auto indexedWith = [](std::function<void(LogFileWriter&)> change) {
        LogFileWriter w = withRecords({10, 20, 30});
        change(w);
        return w.bytes;
    };
    const std::vector<Entry> good = {{0, 104}, {10, 128}, {20, 152}};
    struct Refused {
        const char* name;
        std::string bytes;
        const char* fault;
    };
    const Refused cases[] = {
        {"too short", std::string(11, '\0'), "it is too short to be a flight log (11 bytes)"},
        {"version 2", LogFileWriter(LogFileWriter::allIds(), 2).bytes, "its version 2 is not supported"},
        {"no index, nobody recording", withRecords({1}).bytes, "it has no index, and none could be written"},
        {"index offset past the end", indexedWith([](LogFileWriter& w) { w.index().setIndexOffset(1 << 30); }),
         "its index offset 1073741824 lies outside the file"},
        {"index offset inside the header", indexedWith([](LogFileWriter& w) { w.index().setIndexOffset(4); }),
         "its index offset 4 lies outside the file"},
        {"a data type that does not exist", LogFileWriter({0, 23}).index().bytes,
         "its header lists the data type 23, which does not exist"},
        {"a negative data type", LogFileWriter({-1}).index().bytes,
         "its header lists the data type -1, which does not exist"},
        {"more ids than the file holds", indexedWith([](LogFileWriter& w) {
             w.index();
             const int32_t count = 1 << 28;
             std::memcpy(&w.bytes[8], &count, 4);
         }),
         "its header lists 268435456 data types, more than the file holds"},
        {"more records than the file holds",
         indexedWith([&](LogFileWriter& w) { w.indexWithCounts(good, 0x10000000, {}, 0); }),
         "its index counts 268435456 records, more than the file holds"},
        {"a negative record count", indexedWith([&](LogFileWriter& w) { w.indexWithCounts({}, -3, {}, 0); }),
         "its index counts -3 records, more than the file holds"},
        {"an offset inside the header", indexedWith([](LogFileWriter& w) { w.index({{0, 100}}, {}); }),
         "its index places record 0 at 100, outside the records or out of order"},
        {"an offset in the index", indexedWith([](LogFileWriter& w) { w.index({{0, 104}, {5, 176}}, {}); }),
         "its index places record 1 at 176, outside the records or out of order"},
        {"offsets out of order", indexedWith([](LogFileWriter& w) { w.index({{0, 128}, {5, 104}}, {}); }),
         "its index places record 1 at 104, outside the records or out of order"},
        {"times going backwards", indexedWith([](LogFileWriter& w) { w.index({{0, 104}, {20, 128}, {10, 152}}, {}); }),
         "its index times go backwards at record 2"},
        {"more resets than the file holds", indexedWith([&](LogFileWriter& w) { w.indexWithCounts(good, 3, {}, 1000); }),
         "its index counts 1000 attitude resets, more than the file holds"},
        {"a reset beyond the records", indexedWith([&](LogFileWriter& w) { w.index(good, {3}); }),
         "its index names record 3 as an attitude reset, which does not exist"},
        {"a negative reset", indexedWith([&](LogFileWriter& w) { w.index(good, {-1}); }),
         "its index names record -1 as an attitude reset, which does not exist"},
    };
    for (const Refused& c : cases) {
        const Loaded loaded = load(c.bytes);
        EXPECT_FALSE(loaded.ok) << c.name;
        EXPECT_EQ(loaded.fault, c.fault) << c.name;
    }
    // The same log with its sound index loads.
    EXPECT_TRUE(load(indexedWith([&](LogFileWriter& w) { w.index(good, {}); })).ok);
}
