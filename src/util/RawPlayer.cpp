#include "util/RawPlayer.h"

#include <algorithm>

#include "util/mathUtils.h"

namespace {

constexpr size_t kEntrySize = 12;

uint32_t littleEndian(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

RawPlayer::RawPlayer(const std::string& dataPath, const std::string& indexPath, MilliClock clock)
    : clock(orProgramClock(std::move(clock))),
      data(dataPath, std::ios::binary) {
    if (data) {
        data.seekg(0, std::ios::end);
        dataSize = data.tellg();
        if (dataSize < 0) dataSize = 0;
        data.seekg(0, std::ios::beg);
    }
    std::ifstream index(indexPath, std::ios::binary);
    unsigned char entry[kEntrySize];
    while (index.read(reinterpret_cast<char*>(entry), kEntrySize))
        entries.push_back({static_cast<int32_t>(littleEndian(entry)), littleEndian(entry + 4),
                           static_cast<int32_t>(littleEndian(entry + 8))});
    if (!entries.empty()) readCurrentIndex();
}

void RawPlayer::readCurrentIndex() {
    if (entries.empty()) return;
    const Entry& entry = entries[static_cast<size_t>(current)];
    // Only the bytes the data file holds: a chunk reaching past its end (a
    // recording cut short, a damaged index) comes back short, never with bytes
    // of another chunk and never as an allocation the index alone asks for.
    std::streamoff length = 0;
    if (entry.offset >= 0 && entry.length > 0 && entry.offset < dataSize)
        length = std::min<std::streamoff>(entry.length, dataSize - entry.offset);
    buffer.resize(static_cast<size_t>(length));
    if (length > 0) {
        data.clear();
        if (data.tellg() != entry.offset) data.seekg(entry.offset);
        data.read(buffer.data(), length);
        buffer.resize(static_cast<size_t>(data.gcount()));
    }
    chunkTime = entry.time;
    readTime = clock();
}

const char* RawPlayer::read(int& length) {
    length = 0;
    buffer.clear();
    if (entries.empty()) return nullptr;
    const int next = static_cast<int>((static_cast<size_t>(current) + 1) % entries.size());
    if (next != 0 && TimeDiff(clock(), readTime) < TimeDiff(entries[static_cast<size_t>(next)].time, chunkTime))
        return nullptr;
    current = next;
    readCurrentIndex();
    length = static_cast<int>(buffer.size());
    // An empty chunk is returned too, as an empty buffer.
    static const char empty = 0;
    return buffer.empty() ? &empty : buffer.data();
}

void RawPlayer::setPlayPosition(float fraction) {
    if (entries.empty()) return;
    const float last = static_cast<float>(entries.size() - 1);
    float position = last * fraction + 0.5f;
    // A fraction outside 0..1 (or not a number) stands for the nearer end.
    if (!(position >= 0.0f)) position = 0.0f;
    if (position > last) position = last;
    current = static_cast<int>(position);
    readCurrentIndex();
}
