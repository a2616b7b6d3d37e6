// The index of a flight log (LogFileFormat.h): built by walking the records,
// appended to the file once (calculateLogIndex), and read back with every
// field checked against the file before the replay uses it (loadLogIndex).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LogIndex {
    int32_t version = 0;
    int32_t indexOffset = 0;        // 0: the file has no index block
    std::vector<int32_t> ids;       // the data types the header lists
    std::vector<uint32_t> times;    // per record, milliseconds after the first record, not decreasing
    std::vector<uint32_t> offsets;  // per record, the file position of its time field, increasing
    std::vector<int32_t> resets;    // record numbers of the attitude records that reset the attitude
    int64_t recordsEnd = 0;         // where the records end: the index offset, or the file's end without index
};

// Builds and appends the index of the log at the path, when it has none and
// nobody records into it; reports only on standard output. A record cut short
// by the end of the file, or whose length is negative or reaches past the end,
// keeps its entry and ends the walk. A log still being recorded (locked) is
// left as it is.
void calculateLogIndex(std::string path);

// Reads header and index of the open log, checking them against the file:
// version, data type ids 0 to 22, the counts and offsets inside the file,
// offsets increasing, times not decreasing, reset records among the records.
// A log without index that a recorder still writes is indexed in memory.
// False with `fault` saying what is wrong (a sentence part: "its version 2
// is not supported").
bool loadLogIndex(int fd, LogIndex& index, std::string& fault);
