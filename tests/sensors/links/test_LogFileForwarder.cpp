// The flight log recorder on fake sensors with a stepped clock: what it
// writes, when, and what it does with a file it cannot create or fill.
#include "LogFileTestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/links/LogFileForwarder.h"
#include "sensors/links/LogFileFormat.h"
#include "sensors/links/LogFileIndex.h"

namespace {

class LogFileRecorderTest : public LogFileTest {
protected:
    std::unique_ptr<LogFileForwarder> record(const std::map<ISensorData::Type, ISensor*>& sensors,
                                             int64_t maxBytes = logfile::kMaxFileBytes) {
        return std::make_unique<LogFileForwarder>(path, sensors, environment(), maxBytes);
    }
    std::vector<FileRecord> written() const { return recordsOf(TempDir::read(path)); }
    // Deletes the recorder as the sensor manager does, keeping what it prints.
    std::string finish(std::unique_ptr<LogFileForwarder>& recorder) {
        testing::internal::CaptureStdout();
        recorder.reset();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    std::string path = logPath("flight.dat");
    FakeRecordSensor a{"a"}, b{"b"};
};

std::vector<int32_t> typesOf(const std::vector<FileRecord>& records) {
    std::vector<int32_t> types;
    for (const FileRecord& r : records) types.push_back(r.type);
    return types;
}

}  // namespace

TEST_F(LogFileRecorderTest, WritesTheHeaderAndWhatTheSensorsRenewedLast) {
    a.renew<Heading_Data>(ISensorData::HEADING).value = 271.5;
    a.renew(ISensorData::POSITION);
    b.renew(ISensorData::ATTITUDE);
    auto recorder = record({{ISensorData::HEADING, &a}, {ISensorData::ATTITUDE, &b}, {ISensorData::POSITION, &a}});
    EXPECT_EQ(recorder->getName(), "LogFileForwarder: " + path);
    EXPECT_FALSE(recorder->fail());

    const std::string file = TempDir::read(path);
    LogFileWriter header;
    ASSERT_GE(file.size(), header.bytes.size());
    EXPECT_EQ(file.substr(0, header.bytes.size()), header.bytes);  // version 1, no index, ids 0 to 22
    const std::vector<FileRecord> records = recordsOf(file);
    // Sensor by sensor, each in ascending type order, with the recording clock and the packed form.
    const std::vector<int32_t> types = typesOf(records);
    const std::vector<int32_t> aFirst = {ISensorData::HEADING, ISensorData::POSITION, ISensorData::ATTITUDE};
    const std::vector<int32_t> bFirst = {ISensorData::ATTITUDE, ISensorData::HEADING, ISensorData::POSITION};
    ASSERT_TRUE(types == aFirst || types == bFirst) << ::testing::PrintToString(types);
    for (const FileRecord& r : records) {
        EXPECT_EQ(r.time, millis);
        FakeRecordSensor& source = r.type == ISensorData::ATTITUDE ? b : a;
        EXPECT_EQ(r.payload, packedForm(*source.getData(static_cast<ISensorData::Type>(r.type))));
    }
    EXPECT_EQ(file.size(), header.bytes.size() + 3 * 12 + 80 + 12 + 20);
}

TEST_F(LogFileRecorderTest, WritesEachSensorAtMostOncePerPeriod) {
    a.renew(ISensorData::HEADING);
    b.renew(ISensorData::ALTITUDE);
    auto recorder = record({{ISensorData::HEADING, &a}, {ISensorData::ALTITUDE, &b}});
    const size_t first = written().size();
    ASSERT_EQ(first, 2u);
    struct Step {
        uint32_t after;  // ms since the previous step
        FakeRecordSensor* sensor;
        bool writes;
    };
    const Step steps[] = {
        {10, &a, false},  // 10 ms after its last write
        {10, &a, false},  // 20 ms: not more than the period
        {1, &a, true},    // 21 ms
        {0, &b, true},    // the other sensor's own period
        {5, &b, false},
        {15, &a, false},  // 20 ms after its write
        {40, &a, true},
    };
    size_t expected = first;
    for (const Step& s : steps) {
        advance(s.after);
        recorder->forward(s.sensor);
        if (s.writes) ++expected;
        EXPECT_EQ(written().size(), expected) << "at " << millis;
    }
    // A longer period, set by the caller.
    recorder->setForwardPeriod(100);
    advance(60);
    recorder->forward(&a);
    EXPECT_EQ(written().size(), expected);
    advance(41);
    recorder->forward(&a);
    EXPECT_EQ(written().size(), expected + 1);
}

TEST_F(LogFileRecorderTest, WritesOnlyTheSnapshotsTypesAndRecordsThatExist) {
    auto recorder = record({{ISensorData::HEADING, &a}, {ISensorData::POSITION, &a}, {ISensorData::ALTITUDE, &b}});
    ASSERT_TRUE(written().empty());  // nothing was renewed yet
    advance(100);
    a.renew(ISensorData::HEADING);
    a.renew(ISensorData::GROUND_SPEED);  // not a type a was chosen for
    a.fresh.insert(ISensorData::POSITION);  // renewed, but no record to write
    FakeRecordSensor other("other");
    other.renew(ISensorData::HEADING);
    recorder->forward(&a);
    recorder->forward(&other);  // not in the snapshot
    EXPECT_EQ(typesOf(written()), (std::vector<int32_t>{ISensorData::HEADING}));
    // Renewed types only.
    advance(100);
    a.fresh.clear();
    recorder->forward(&a);
    EXPECT_EQ(written().size(), 1u);
}

TEST_F(LogFileRecorderTest, PausedItWritesNothingAndAfterwardsAtOnce) {
    a.renew(ISensorData::HEADING);
    auto recorder = record({{ISensorData::HEADING, &a}});
    ASSERT_EQ(written().size(), 1u);
    recorder->setPause(true);
    for (int i = 0; i < 5; ++i) {
        advance(50);
        recorder->forward(&a);
    }
    EXPECT_EQ(written().size(), 1u);
    recorder->setPause(false);
    advance(1);
    recorder->forward(&a);
    EXPECT_EQ(written().size(), 2u);

    // The record written on request ignores pause and period; a null record writes nothing.
    recorder->setPause(true);
    Position_Data position(11.35, 47.26, 77);
    recorder->forward(ISensorData::POSITION, &position);
    recorder->forward(ISensorData::HEADING, nullptr);
    const std::vector<FileRecord> records = written();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].type, ISensorData::POSITION);
    EXPECT_EQ(records[2].payload, packedForm(position));
}

TEST_F(LogFileRecorderTest, EveryForwardIsInTheFileAtOnceLockedUntilTheIndexIsWritten) {
    a.renew(ISensorData::HEADING);
    auto recorder = record({{ISensorData::HEADING, &a}});
    for (int i = 1; i <= 3; ++i) {
        advance(100);
        a.renew<Heading_Data>(ISensorData::HEADING).value = i;
        recorder->forward(&a);
        // Read while the recorder lives: nothing waits in a buffer.
        EXPECT_EQ(written().size(), static_cast<size_t>(i + 1));
    }
    // A replay opening the log now must not index it.
    testing::internal::CaptureStdout();
    calculateLogIndex(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: LogFile " + path + " is still being recorded.\n");
    EXPECT_EQ(ReadIndex(TempDir::read(path)).indexOffset, 0);
    // A second recorder may not empty it.
    auto second = std::make_unique<LogFileForwarder>(path, std::map<ISensorData::Type, ISensor*>{}, environment());
    EXPECT_TRUE(second->fail());
    EXPECT_EQ(second->getFailure(), "another recorder is writing it");
    EXPECT_EQ(finish(second), "");
    EXPECT_EQ(written().size(), 4u);

    EXPECT_EQ(finish(recorder), "Writing Logfile index...Complete\n");
    const std::string file = TempDir::read(path);
    const ReadIndex index(file);
    ASSERT_TRUE(index.valid);
    ASSERT_EQ(index.count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(index.entries[static_cast<size_t>(i)].time, 100u * static_cast<uint32_t>(i));
    EXPECT_EQ(recordsOf(file).size(), 4u);
}

TEST_F(LogFileRecorderTest, StopsWithAMessageBeforeTheLogOutgrowsItsLargestSize) {
    a.renew(ISensorData::HEADING);
    a.renew(ISensorData::ALTITUDE);
    // Room for the header, three one-value records and their index, not four.
    const int64_t limit = 104 + 3 * 24 + logfile::indexBytes(3, 0);
    auto recorder = record({{ISensorData::HEADING, &a}, {ISensorData::ALTITUDE, &a}}, limit);
    EXPECT_FALSE(recorder->isStopped());
    advance(100);
    recorder->forward(&a);  // the first fits, the second not
    EXPECT_TRUE(recorder->isStopped());
    EXPECT_FALSE(recorder->fail());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].text, L"The log file " + std::wstring(path.begin(), path.end()) +
                                 L" has reached the largest size a flight log can have (2 GiB): the recording stopped.");
    EXPECT_EQ(posts[0].colour, 3);
    ASSERT_EQ(logLines.size(), 1u);
    advance(100);
    recorder->forward(&a);
    EXPECT_EQ(written().size(), 3u);
    finish(recorder);
    EXPECT_EQ(static_cast<int64_t>(TempDir::read(path).size()), limit);
    EXPECT_EQ(ReadIndex(TempDir::read(path)).count, 3);
}

TEST_F(LogFileRecorderTest, AFileThatCannotBeCreatedIsReportedAndNotIndexed) {
    path = host.home.path("missing/flight.dat");
    a.renew(ISensorData::HEADING);
    auto recorder = record({{ISensorData::HEADING, &a}});
    EXPECT_TRUE(recorder->fail());
    EXPECT_TRUE(recorder->isStopped());
    EXPECT_EQ(recorder->getFailure(), "No such file or directory");
    advance(100);
    recorder->forward(&a);
    EXPECT_EQ(finish(recorder), "");
    EXPECT_TRUE(TempDir::read(path).empty());
}

TEST_F(LogFileRecorderTest, RecordsOnAcrossAWrapOfTheMillisecondCounter) {
    millis = 0xFFFFFFE0u;  // 32 ms before the 32-bit counter wraps
    a.renew(ISensorData::HEADING);
    auto recorder = record({{ISensorData::HEADING, &a}});
    for (int i = 0; i < 2; ++i) {
        advance(30);
        recorder->forward(&a);
    }
    const std::vector<FileRecord> records = written();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].time, 28u);
    finish(recorder);
    const ReadIndex index(TempDir::read(path));
    ASSERT_EQ(index.count, 3);
    // Relative to the first record; after the wrap 1 ms short of the 60 ms that passed.
    EXPECT_EQ(index.entries[1].time, 30u);
    EXPECT_EQ(index.entries[2].time, 59u);
}
