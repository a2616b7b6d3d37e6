// The on-disk layout of one chart package folder: "Elements.dat" holds the
// element records back to back; the four index files are derived from it by
// ChartIndexBuilder. Every index file starts with a 16-byte header (magic,
// version, record count, all little-endian) followed by `count` fixed-size
// records, so its size is checked before a byte of it is trusted.
#pragma once

#include <cstdint>
#include <string>

namespace chartpackage {

constexpr const char* kElements = "Elements.dat";
constexpr const char* kOffsets = "ElementOffsets.dat";
constexpr const char* kNames = "Names.dat";
constexpr const char* kTree = "AreaLeafesAcc.dat";
constexpr const char* kLeafEntries = "AreaLeafes.dat";

// Version 2 files an area also into the cells wholly inside it. A version 1
// index has the same layout and is still read, but the store builds it anew
// where it can, since its leaves miss the middle of large areas.
constexpr uint32_t kVersion = 2;
constexpr uint32_t kOldestReadableVersion = 1;
constexpr uint64_t kHeaderSize = 16; // u32 magic, u32 version, u64 count

// "QCOF", "QCNM", "QCAT", "QCLE" read as little-endian words.
constexpr uint32_t kOffsetsMagic = 0x464F4351u;
constexpr uint32_t kNamesMagic = 0x4D4E4351u;
constexpr uint32_t kTreeMagic = 0x54414351u;
constexpr uint32_t kLeafEntriesMagic = 0x454C4351u;

// ElementOffsets.dat: count = records; count + 1 u64 offsets follow.
constexpr uint64_t kOffsetSize = 8;
// Names.dat: count entries of (u32 name start in the name bytes, u32 name
// length, u32 record index), sorted by name bytes then index, then the name
// bytes up to the end of the file.
constexpr uint64_t kNameEntrySize = 12;
// AreaLeafesAcc.dat: nodes in pre-order with each node's children stored
// contiguously: f64 west, south, east, north; u8 leaf; u32 first child (node)
// or first entry (leaf); u32 count.
constexpr uint64_t kNodeSize = 41;
// AreaLeafes.dat: u32 record index and the element's 3 static bytes.
constexpr uint64_t kLeafEntrySize = 7;

// Quadtree limits: a node holding more entries is split while it is wider
// than the smallest cell.
constexpr int kMaxLeafEntries = 256;
constexpr double kSmallestCellWidth = 360.0 / 16384.0;

// The header bytes of an index file with `count` records.
std::string makeHeader(uint32_t magic, uint64_t count);

// The version in the header of the folder's area tree file; 0 when the file
// is missing or too short to tell.
uint32_t areaTreeVersion(const std::string& folder);

} // namespace chartpackage
