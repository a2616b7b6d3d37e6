// The serial side of a receiver sensor: the device opened once at
// construction with reads that return at once, and the receive buffer. A
// device that does not open is never tried again; the sensor then reports
// its data as lost.
#pragma once

#include <string>
#include <vector>

#include "util/RS232.h"

class SerialReceiverLine {
public:
    // Most bytes one read takes. A larger buffer size is cut to this and a
    // negative one (a damaged settings section) reads as 0, so neither can
    // fail the start-up; with 0 nothing is ever read.
    static constexpr int MAX_BUFFER_SIZE = 1 << 20;

    SerialReceiverLine(const std::string& path, int bufferSize, int baudRate);

    bool isOpen() const { return open; }
    // One read of at most the buffer size: the bytes read, less than 1 for
    // nothing (or a read error).
    int read();
    const unsigned char* data() const { return buffer.data(); }
    const std::string& getPath() const { return path; }

private:
    std::string path;
    std::vector<unsigned char> buffer;
    RS232 port;
    bool open = false;
};
