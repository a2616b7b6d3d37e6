// Plays a recording of RawLogger back chunk by chunk at its recorded pace,
// looping at the end, and jumps to any point of it. The whole index is read
// at construction, one chunk at a time from the data file. One thread at a time.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "util/MilliClock.h"

class RawPlayer {
public:
    // Reads every whole index entry (a partial last one is dropped), then the
    // first chunk. Files that cannot be opened give a player without entries.
    // The clock paces the playback (the program clock when none is given).
    RawPlayer(const std::string& dataPath, const std::string& indexPath, MilliClock clock = nullptr);
    RawPlayer(const RawPlayer&) = delete;
    RawPlayer& operator=(const RawPlayer&) = delete;

    // The next chunk once it is due (its time after the current chunk's has
    // passed since the current one was read), else null; after the last chunk
    // the first comes at once. length is set to the bytes returned (0 with
    // null). The bytes stay valid until the next read or setPlayPosition.
    // The chunk read at construction is passed over, not returned, on the
    // first round. Without entries: always null.
    const char* read(int& length);
    // Makes the entry nearest to the fraction (0 first, 1 last) of the entry
    // list current and reads its chunk; nothing without entries.
    void setPlayPosition(float fraction);
    // Reads the current entry's chunk again and restarts its wait.
    void readCurrentIndex();

    size_t getEntryCount() const { return entries.size(); }
    int getCurrentIndex() const { return current; }

private:
    struct Entry {
        int32_t offset;
        uint32_t time;
        int32_t length;
    };

    MilliClock clock;
    uint32_t chunkTime = 0;
    uint32_t readTime = 0;
    int current = 0;
    std::ifstream data;
    std::streamoff dataSize = 0;
    std::vector<Entry> entries;
    std::vector<char> buffer;
};
