#include "chart/store/ChartPackageFormat.h"

#include <fstream>

#include "util/PackedReader.h"
#include "util/PackedWriter.h"

namespace chartpackage {

std::string makeHeader(uint32_t magic, uint64_t count) {
    std::string out;
    PackedWriter w(out);
    w.u32(magic);
    w.u32(kVersion);
    w.u64(count);
    return out;
}

uint32_t areaTreeVersion(const std::string& folder) {
    std::ifstream in(folder + "/" + kTree, std::ios::binary);
    char header[8] = {};
    if (!in.read(header, sizeof header)) return 0;
    PackedReader r(header, sizeof header, 0);
    return r.u32() == kTreeMagic ? r.u32() : 0;
}

} // namespace chartpackage
