// libFuzzer target for the terrain index file ("common.ti"): any bytes give
// a list of ids by the reading rules; what is read writes back and reads
// again to the same ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzTerrainFolder.h"
#include "terrain/TerrainIndexFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzTerrainFolder folder;
    folder.write("common.ti", data, size);
    std::string text, tail;
    const std::list<int> ids = parseTIFile(folder.path + "common.ti", &text, &tail);
    // The writer's callers give a text without line feeds that is not empty, and a tail without line feed.
    if (text.empty() || text.find('\n') != std::string::npos || tail.find('\n') != std::string::npos) return 0;
    writeTIFile(folder.path + "again.ti", text, ids, tail);
    std::string text2, tail2;
    if (parseTIFile(folder.path + "again.ti", &text2, &tail2) != ids || text2 != text || tail2 != tail) std::abort();
    return 0;
}
