#include "util/RawLogger.h"

#include <cstdint>
#include <cstdio>

namespace {

void writeLittleEndian(std::ofstream& out, uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

} // namespace

RawLogger::RawLogger(const std::string& dataPath, const std::string& indexPath)
    : data(dataPath, std::ios::binary | std::ios::trunc),
      index(indexPath, std::ios::binary | std::ios::trunc) {
    std::printf("Logging Raw Data: %s %s\n", dataPath.c_str(), indexPath.c_str());
    std::fflush(stdout);
}

void RawLogger::log(const char* bytes, int length, unsigned int time) {
    if (length < 0) length = 0;
    const std::streamoff offset = data.tellp();
    if (length > 0) data.write(bytes, length);
    writeLittleEndian(index, static_cast<uint32_t>(offset < 0 ? 0 : offset));
    writeLittleEndian(index, time);
    writeLittleEndian(index, static_cast<uint32_t>(length));
    // A recorder is mostly ended by a signal: what was logged is on disk by then.
    data.flush();
    index.flush();
}
