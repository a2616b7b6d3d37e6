// The flight log file. A header (version, index offset, the data type ids
// the log offers), then the sensor records in the order they were recorded
// (the recording device's millisecond clock, type, length, packed form), and
// once the log is indexed an index block at its end: per record its time
// relative to the first record and its file position, then the numbers of
// the attitude records that reset the attitude. All integers are 4 bytes,
// little-endian; there is no check sum and no magic number.
//
// The recorder (LogFileForwarder) writes header and records and holds an
// exclusive lock (flock) on the file while it lives; calculateLogIndex
// appends the index to a log nobody records into; the replay
// (LogFileSensor) reads the records only through the index.
#pragma once

#include <cstdint>
#include <string>

namespace logfile {

constexpr int32_t kVersion = 1;
// Version, index offset, id count; the ids follow.
constexpr int64_t kHeaderFieldBytes = 12;
// Time, type and length before each record's packed form.
constexpr int64_t kRecordHeadBytes = 12;
// Record and index offsets are 32-bit and read as signed numbers.
constexpr int64_t kMaxFileBytes = 0x7FFFFFFF;
// The recorder lists every data type, 0 to 22.
constexpr int32_t kRecorderIdCount = 23;
// Extension of the recorder's files (the replay accepts any letter case).
constexpr const char* kExtension = ".dat";
// Where the logs live (Context::getPath places it on the log storage).
constexpr const char* kFolder = "Logs/";

// Version 1, index offset 0, the ids 0 to 22.
void appendHeader(std::string& out);
void appendRecord(std::string& out, uint32_t time, int32_t type, const unsigned char* payload, int32_t length);
// The index block of that many records and attitude resets.
int64_t indexBytes(int64_t records, int64_t resets);

// A record's time relative to the first record's time. When the clock
// wrapped during the recording, the difference is taken as
// t + (2^32 - 1 - first), which comes out 1 ms short of the true elapsed
// time; indexes written by other recorders carry this value, so it stays.
uint32_t relativeTime(uint32_t time, uint32_t first);

// True when the attitude record's packed form asks for a reset (mode above 0);
// false for a form too short to be one.
bool resetsAttitude(const unsigned char* payload, int64_t length);

// Takes the exclusive lock of a log being written, without waiting; false
// when another holder (a recorder, or an index being appended) has it.
bool lockExclusive(int fd);
// True when another open file (a recorder) holds the exclusive lock.
bool isLockedByOther(int fd);

}  // namespace logfile
