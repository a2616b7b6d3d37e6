#include "chart/store/ChartPackage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_set>

#include "chart/store/ChartPackageFormat.h"
#include "util/PackedReader.h"

using namespace chartpackage;

namespace {

// Reads an index file and checks its header; `records` is its record count.
// The size must be exactly header + (count + extra) * recordSize, or at least
// that when the file carries trailing bytes (the names).
bool readIndexFile(const std::string& folder, const char* file, uint32_t magic, uint64_t recordSize, uint64_t extra,
                   bool trailingBytes, std::string& bytes, uint64_t& records, std::string& reason) {
    std::ifstream in(folder + "/" + file, std::ios::binary);
    if (!in) {
        reason = std::string(file) + " is missing";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    PackedReader r(bytes.data(), bytes.size(), 0);
    const uint32_t m = r.u32();
    const uint32_t version = r.u32();
    records = r.u64();
    if (!r.ok()) {
        reason = std::string(file) + " is cut off";
        return false;
    }
    if (m != magic) {
        reason = std::string(file) + " has a wrong magic";
        return false;
    }
    if (version < kOldestReadableVersion || version > kVersion) {
        reason = std::string(file) + " has version " + std::to_string(version);
        return false;
    }
    const uint64_t body = bytes.size() - kHeaderSize;
    if (records >= body / recordSize + 1 - extra || (!trailingBytes && (records + extra) * recordSize != body)) {
        reason = std::string(file) + ": its count does not match its size";
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<ChartPackage> ChartPackage::open(const std::string& folder, std::string& reason) {
    std::unique_ptr<ChartPackage> package(new ChartPackage());
    if (!package->load(folder, reason)) return nullptr;
    return package;
}

bool ChartPackage::load(const std::string& folder, std::string& reason) {
    elements.open(folder + "/" + kElements, std::ios::binary | std::ios::ate);
    if (!elements) {
        reason = std::string(kElements) + " is missing";
        return false;
    }
    elementsSize = static_cast<uint64_t>(elements.tellg());

    std::string bytes;
    uint64_t count = 0;
    // count + 1 offsets: the last one closes the last record.
    if (!readIndexFile(folder, kOffsets, kOffsetsMagic, kOffsetSize, 1, false, bytes, count, reason)) return false;
    if (count > 0x7FFFFFFFu) {
        reason = std::string(kOffsets) + " holds too many records";
        return false;
    }
    elementCount = static_cast<uint32_t>(count);
    {
        PackedReader r(bytes.data(), bytes.size(), kHeaderSize);
        offsets.resize(count + 1);
        for (uint64_t& o : offsets) o = r.u64();
    }
    if (offsets.front() != 0 || offsets.back() != elementsSize) {
        reason = std::string(kOffsets) + " does not span " + kElements;
        return false;
    }
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        if (offsets[i + 1] < offsets[i] + 4) { // every record holds at least its type
            reason = std::string(kOffsets) + ": offsets not increasing at record " + std::to_string(i);
            return false;
        }
    }

    if (!readIndexFile(folder, kNames, kNamesMagic, kNameEntrySize, 0, true, names, nameCount, reason)) return false;
    const uint64_t nameBytes = names.size() - kHeaderSize - nameCount * kNameEntrySize;
    std::string_view previous;
    for (uint64_t i = 0; i < nameCount; ++i) {
        PackedReader r(names.data(), names.size(), kHeaderSize + i * kNameEntrySize);
        const uint64_t start = r.u32();
        const uint64_t length = r.u32();
        const uint32_t record = r.u32();
        if (start + length > nameBytes || record >= elementCount) {
            reason = std::string(kNames) + ": entry " + std::to_string(i) + " out of range";
            return false;
        }
        const std::string_view name = nameAt(i);
        if (i > 0 && (name < previous || (name == previous && record < nameRecord(i - 1)))) {
            reason = std::string(kNames) + ": entry " + std::to_string(i) + " out of order";
            return false;
        }
        previous = name;
    }

    if (!readIndexFile(folder, kLeafEntries, kLeafEntriesMagic, kLeafEntrySize, 0, false, entries, entryCount, reason))
        return false;
    for (uint64_t e = 0; e < entryCount; ++e) {
        if (getEntryRecord(static_cast<uint32_t>(e)) >= elementCount) {
            reason = std::string(kLeafEntries) + ": entry " + std::to_string(e) + " names no record";
            return false;
        }
    }

    uint64_t nodeCount = 0;
    if (!readIndexFile(folder, kTree, kTreeMagic, kNodeSize, 0, false, bytes, nodeCount, reason)) return false;
    if (nodeCount == 0 || nodeCount > 0xFFFFFFFFu || entryCount > 0xFFFFFFFFu) {
        reason = std::string(kTree) + " has no root";
        return false;
    }
    PackedReader r(bytes.data(), bytes.size(), kHeaderSize);
    nodes.resize(nodeCount);
    std::vector<bool> hasParent(nodeCount, false);
    for (uint64_t i = 0; i < nodeCount; ++i) {
        Node& n = nodes[i];
        n.west = r.f64();
        n.south = r.f64();
        n.east = r.f64();
        n.north = r.f64();
        n.leaf = r.u8() != 0;
        n.first = r.u32();
        n.count = r.u32();
        const std::string at = std::string(kTree) + ": node " + std::to_string(i);
        if (!(n.west <= n.east) || !(n.south <= n.north)) {
            reason = at + " has no area";
            return false;
        }
        if (n.leaf && uint64_t(n.first) + n.count > entryCount) {
            reason = at + ": entries out of range";
            return false;
        }
        // A child strictly after its parent makes every walk finish.
        if (!n.leaf && (n.first <= i || uint64_t(n.first) + n.count > nodeCount)) {
            reason = at + ": a child not after its parent";
            return false;
        }
        // One parent per node keeps a walk linear in the node count.
        for (uint32_t k = 0; !n.leaf && k < n.count; ++k) {
            if (hasParent[n.first + k]) {
                reason = at + ": a child shared with another node";
                return false;
            }
            hasParent[n.first + k] = true;
        }
    }
    return true;
}

std::unique_ptr<IChartElement> ChartPackage::readElement(uint32_t record, ChartFactoryTable factories,
                                                         std::string& reason) {
    if (record >= elementCount) {
        reason = "record " + std::to_string(record) + " out of range";
        return nullptr;
    }
    const uint64_t size = offsets[record + 1] - offsets[record];
    std::string buffer(size, '\0');
    elements.clear();
    elements.seekg(static_cast<std::streamoff>(offsets[record]));
    elements.read(&buffer[0], static_cast<std::streamsize>(size));
    if (!elements) {
        reason = "record " + std::to_string(record) + " cannot be read";
        return nullptr;
    }
    PackedReader r(buffer.data(), buffer.size(), 0);
    std::unique_ptr<IChartElement> element = createElementOfType(factories, r.i32());
    unsigned offset = 0;
    if (!element || !element->readFromBuffer(buffer.data() + 4, offset, static_cast<unsigned>(buffer.size() - 4))) {
        reason = "record " + std::to_string(record) + " does not read";
        return nullptr;
    }
    return element;
}

uint32_t ChartPackage::getEntryRecord(uint32_t entry) const {
    PackedReader r(entries.data(), entries.size(), kHeaderSize + uint64_t(entry) * kLeafEntrySize);
    return r.u32();
}

const char* ChartPackage::getEntryStaticData(uint32_t entry) const {
    return entries.data() + kHeaderSize + uint64_t(entry) * kLeafEntrySize + 4;
}

void ChartPackage::findOverlappingLeaves(double west, double south, double east, double north,
                                         std::vector<uint32_t>& leaves) const {
    ChartAreaTree::findOverlappingLeaves(nodes, west, south, east, north, leaves);
}

std::string_view ChartPackage::nameAt(uint64_t i) const {
    PackedReader r(names.data(), names.size(), kHeaderSize + i * kNameEntrySize);
    const uint64_t start = r.u32();
    const uint64_t length = r.u32();
    return std::string_view(names).substr(kHeaderSize + nameCount * kNameEntrySize + start, length);
}

uint32_t ChartPackage::nameRecord(uint64_t i) const {
    PackedReader r(names.data(), names.size(), kHeaderSize + i * kNameEntrySize + 8);
    return r.u32();
}

void ChartPackage::findNames(const std::string& upperPrefix, size_t max,
                             std::vector<std::pair<std::string_view, uint32_t>>& found) const {
    uint64_t low = 0, high = nameCount; // first name not below the prefix
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        if (nameAt(mid) < upperPrefix)
            low = mid + 1;
        else
            high = mid;
    }
    // A record may match under several names: only its first one counts.
    std::unordered_set<uint32_t> records(2 * max);
    for (uint64_t i = low; i < nameCount && records.size() < max; ++i) {
        const std::string_view name = nameAt(i);
        if (name.compare(0, upperPrefix.size(), upperPrefix) != 0) break;
        const uint32_t record = nameRecord(i);
        if (records.insert(record).second) found.emplace_back(name, record);
    }
}
