#include "sensors/Wideband_Data.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "util/PackedReader.h"
#include "util/PackedWriter.h"

static size_t packedBlockLength(const std::vector<unsigned char>& block) {
    return std::min(block.size(), Wideband_Data::MAX_BLOCK_LENGTH);
}

unsigned char* Wideband_Data::serialize(int* length) {
    uint64_t total = 8;
    for (const auto& block : blocks) total += 2 + uint64_t(packedBlockLength(block));
    if (total > INT_MAX || blocks.size() > UINT32_MAX) {
        if (length != nullptr) *length = 0;
        return nullptr;
    }
    form.resize(static_cast<size_t>(total));
    PackedWriter out(form.data());
    out.u32(header);
    out.u32(static_cast<uint32_t>(blocks.size()));
    for (const auto& block : blocks) {
        const size_t n = packedBlockLength(block);
        out.u16(static_cast<uint16_t>(n));
        out.bytes(block.data(), n);
    }
    if (length != nullptr) *length = static_cast<int>(total);
    return form.data();
}

bool Wideband_Data::deserialize(const unsigned char* data, int length) {
    // Walk the form first: the count only sizes the list once every block it
    // claims has been found in the bytes present.
    PackedReader check(data, length);
    if (!check.has(8)) return false;
    check.skip(4);
    const uint32_t count = check.u32();
    if (uint64_t(count) * 2 > check.remaining()) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!check.has(2)) return false;
        const uint16_t blockLength = check.u16();
        if (!check.has(blockLength)) return false;
        check.skip(blockLength);
    }

    PackedReader in(data, length);
    const uint32_t readHeader = in.u32();
    in.skip(4);
    std::vector<std::vector<unsigned char>> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t blockLength = in.u16();
        const unsigned char* bytes = in.take(blockLength);
        read.emplace_back(bytes, bytes + blockLength);
    }
    header = readHeader;
    blocks.swap(read);
    return true;
}

void Wideband_Data::print() const {
    std::printf("Wideband Data package: count: %zu\n", blocks.size());
}
