// libFuzzer target for the raw recording player over arbitrary data and index
// files. The first two bytes of the input (little-endian) give the data
// file's share of the rest, the remainder is the index file. The player is
// read on a stepped clock and moved with play positions from the input.
// Beyond "no crash, no leak, no undefined behaviour" it checks that every
// chunk returned is exactly the bytes its index entry names inside the data
// file (short at its end, empty outside it), never more than the file holds,
// and that the current entry stays in the list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzRequire.h"
#include "util/RawPlayer.h"

namespace {

const std::string& folder() {
    static const std::string path = [] {
        char pattern[] = "/tmp/fuzz-raw-player-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return path;
}

void write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int32_t field(const std::string& index, size_t entry, size_t at) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(index[12 * entry + at + b]);
    return static_cast<int32_t>(v);
}

// The bytes of the entry as the data file holds them.
std::string expectedChunk(const std::string& data, const std::string& index, size_t entry) {
    const int32_t offset = field(index, entry, 0), length = field(index, entry, 8);
    if (offset < 0 || length <= 0 || static_cast<size_t>(offset) >= data.size()) return std::string();
    return data.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 2) return 0;
    const std::string rest(reinterpret_cast<const char*>(input) + 2, size - 2);
    const size_t split = (input[0] | input[1] << 8) % (rest.size() + 1);
    const std::string data = rest.substr(0, split), index = rest.substr(split);
    const std::string dataPath = folder() + "/raw.dat", indexPath = folder() + "/raw.idx";
    write(dataPath, data);
    write(indexPath, index);

    uint32_t now = 0;
    RawPlayer player(dataPath, indexPath, [&now] { return now; });
    const size_t entries = index.size() / 12;
    require(player.getEntryCount() == entries);
    for (size_t step = 0; step < 64; ++step) {
        now += 37 + 1000 * (step % 5 == 0);
        if (step % 16 == 15 && size > step) {
            float fraction = 0.0f;
            std::memcpy(&fraction, input + (step * 7) % (size - 3), sizeof fraction);
            player.setPlayPosition(fraction);
        }
        int length = -1;
        const char* bytes = player.read(length);
        require(length >= 0 && static_cast<size_t>(length) <= data.size());
        if (entries == 0) {
            require(bytes == nullptr && length == 0);
            continue;
        }
        const int current = player.getCurrentIndex();
        require(current >= 0 && static_cast<size_t>(current) < entries);
        if (!bytes) {
            require(length == 0);
            continue;
        }
        require(std::string(bytes, static_cast<size_t>(length)) == expectedChunk(data, index, current));
    }
    return 0;
}
