// Encodings of the packed chart element records, shared by every kind and
// sub-record. A record is a 32-bit type number followed by the kind's fields
// with no alignment, padding, terminator or checksum:
// - integers: little-endian, two's complement where signed;
// - flag bytes: 1 byte, written 0 or 1; any byte but 0 reads as set;
// - f32/f64: IEEE 754, little-endian; read as they are (NaN and infinities
//   included), so every consumer treats them as untrusted numbers;
// - strings: unsigned 32-bit byte count, then the bytes (PackedWriter::string);
// - lists of sub-records: unsigned 32-bit count, then the sub-records;
// - positions: two f64. The point kinds (airport, VOR, NDB, waypoint, mark,
//   obstruction) write latitude first; vertex lists, airway segment ends,
//   points of interest and runway ends write longitude first.
//
// Readers are bounded by the end of the record: every field, string and list
// is checked against the bytes left before it is taken or allocated, and a
// record that runs short is refused as a whole.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "util/ChartPosition.h"
#include "util/PackedReader.h"
#include "util/PackedWriter.h"

// Reads a string at the offset into the target (replacing it) and advances
// the offset. False, with the offset unchanged, when it runs past `length`.
bool readUnalignedString(std::string& target, const char* buffer, unsigned& offset, unsigned length);

// Ends a read that began at `offset` with PackedReader(buffer, length, offset):
// on success the offset moves behind the fields read; false leaves it unchanged.
inline bool finishRead(const PackedReader& in, unsigned& offset) {
    if (!in.ok()) return false;
    offset = static_cast<unsigned>(in.offset());
    return true;
}

// Reads fields at the offset: `fields` takes them from the PackedReader it is
// given (bounded by `length`); finishRead then decides. The usual body of a
// kind's readFromBuffer and a sub-record's read.
template <class Fields>
bool readFields(const char* buffer, unsigned& offset, unsigned length, Fields fields) {
    PackedReader in(buffer, length, offset);
    fields(in);
    return finishRead(in, offset);
}

// Reads a list of sub-records: count n, then n times T::read, in file order,
// into a new list that replaces the target entirely (a count of 0 empties it).
// T provides a default constructor, `static constexpr unsigned kMinPackedSize`
// (the fewest bytes one entry can take, at least 1) and
// `bool read(const char* buffer, unsigned& offset, unsigned length)` with the
// same contract as this function. A count that promises more entries than the
// bytes left can hold is refused before anything is allocated. False leaves
// the target and the offset unchanged.
template <class T>
bool readUnalignedObjectVector(std::vector<T>& target, const char* buffer, unsigned& offset, unsigned length) {
    static_assert(T::kMinPackedSize > 0, "every sub-record takes at least one byte");
    PackedReader in(buffer, length, offset);
    const uint32_t count = in.u32();
    if (!in.ok() || count > in.remaining() / T::kMinPackedSize) return false;
    unsigned at = static_cast<unsigned>(in.offset());
    std::vector<T> entries(count);
    for (T& entry : entries)
        if (!entry.read(buffer, at, length)) return false;
    target.swap(entries);
    offset = at;
    return true;
}

// Writes a list of sub-records: count, then each entry's `write(PackedWriter&)`.
template <class T>
void writeObjectVector(PackedWriter& out, const std::vector<T>& list) {
    out.u32(static_cast<uint32_t>(list.size()));
    for (const T& entry : list) entry.write(out);
}

// Positions in the two orders.
inline void writeLatLong(PackedWriter& out, const ChartPosition& p) {
    out.f64(p.latitude);
    out.f64(p.longitude);
}
inline void readLatLong(PackedReader& in, ChartPosition& p) {
    p.latitude = in.f64();
    p.longitude = in.f64();
}
inline void writeLongLat(PackedWriter& out, const ChartPosition& p) {
    out.f64(p.longitude);
    out.f64(p.latitude);
}
inline void readLongLat(PackedReader& in, ChartPosition& p) {
    p.longitude = in.f64();
    p.latitude = in.f64();
}

// Builds a record in memory, the type number and then what `fields` writes
// with the PackedWriter it is given, and emits it in one piece.
template <class Fields>
void writeRecord(std::ostream& out, int32_t type, Fields fields) {
    std::string record;
    PackedWriter writer(record);
    writer.i32(type);
    fields(writer);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
}
