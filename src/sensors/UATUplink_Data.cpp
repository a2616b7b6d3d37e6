#include "sensors/UATUplink_Data.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "util/PackedReader.h"
#include "util/PackedWriter.h"
#include "util/DebugOutput.h"

UATUplink_Data::UATUplink_Data() : buffer(new unsigned char[1024]()), bufferLength(1024) {}

unsigned char* UATUplink_Data::serialize(int* length) {
    uint64_t total = 4;
    for (const UATUplinkPackage& package : packages) total += 4 + uint64_t(package.data.size());
    if (total > INT_MAX || packages.size() > UINT32_MAX) {
        if (length != nullptr) *length = 0;
        return nullptr;
    }
    if (bufferLength < total) {
        bufferLength = static_cast<uint32_t>(std::max<uint64_t>(2 * uint64_t(bufferLength), total));
        buffer.reset(new unsigned char[bufferLength]());
        debugPrint("realloc bufLen: %u\n", bufferLength);
    }
    PackedWriter out(buffer.get());
    out.u32(static_cast<uint32_t>(packages.size()));
    for (const UATUplinkPackage& package : packages) {
        out.u32(package.length());
        out.bytes(package.data.data(), package.data.size());
    }
    if (length != nullptr) *length = static_cast<int>(total);
    return buffer.get();
}

bool UATUplink_Data::deserialize(const unsigned char* data, int length) {
    // First walk the form without keeping anything, so that a count or a
    // length that claims more than the form holds is refused before it sizes
    // any allocation.
    PackedReader check(data, length);
    if (!check.has(4)) return false;
    const uint32_t count = check.u32();
    if (uint64_t(count) * 4 > check.remaining()) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!check.has(4)) return false;
        const uint32_t packageLength = check.u32();
        if (!check.has(packageLength)) return false;
        check.skip(packageLength);
    }

    PackedReader in(data, length);
    in.skip(4);
    std::vector<UATUplinkPackage> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t packageLength = in.u32();
        const unsigned char* bytes = in.take(packageLength);
        read.emplace_back(std::vector<unsigned char>(bytes, bytes + packageLength));
    }
    packages.swap(read);
    return true;
}

void UATUplink_Data::print() const {
    std::printf("UAT Package Count: %zu\n", packages.size());
    for (size_t i = 0; i < packages.size(); ++i)
        std::printf("UAT Package %zu has length %u\n", i, packages[i].length());
}

void UATUplink_Data::deletePackages() {
    packages.clear();
}
