#include "chart/store/ChartPackageFormat.h"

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

} // namespace chartpackage
