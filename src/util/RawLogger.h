// Records chunks of raw bytes, each with a time the caller gives, into a data
// file (the chunks' bytes one after another) and an index file (12 bytes per
// chunk, little-endian: i32 offset in the data file, u32 time in
// milliseconds, i32 length). RawPlayer plays such a recording back.
#pragma once

#include <fstream>
#include <string>

class RawLogger {
public:
    // Creates (replaces) both files and says so on standard output. A file that
    // cannot be created leaves its stream failed; log then writes nothing to it.
    RawLogger(const std::string& dataPath, const std::string& indexPath);
    RawLogger(const RawLogger&) = delete;
    RawLogger& operator=(const RawLogger&) = delete;

    // Appends the chunk (length 0 allowed) and its index entry.
    void log(const char* bytes, int length, unsigned int time);

private:
    std::ofstream data;
    std::ofstream index;
};
