// The frames of the Veltrin box as both of its clients write and read them:
// the envelope around a payload, a reader of a received frame's fields, and a
// record taken from a record frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sensors/ISensorData.h"
#include "util/PackedReader.h"

// "PREA", the payload (its first byte the kind), the checksum, "POST".
std::vector<unsigned char> boxFrame(const std::string& payload);

// The frame's little-endian fields from `offset` on (counted from "PREA").
inline PackedReader boxFrameReader(const std::vector<unsigned char>& frame, size_t offset) {
    return PackedReader(reinterpret_cast<const char*>(frame.data()), frame.size(), offset);
}

// The slot's record after reading the form, or null when no record could be
// made or the form was refused (a form shorter than the record's, or values
// no aircraft can have, record_bounds): the slot then stays as it was, an
// empty one empty. `made` tells whether the record is new; `outOfBounds`,
// when given, whether the form was refused for its values.
ISensorData* readBoxRecord(std::unique_ptr<ISensorData>& slot, ISensorData::Type type, const unsigned char* form,
                           int length, const std::function<ISensorData*(ISensorData::Type)>& createRecord,
                           bool& made, bool* outOfBounds = nullptr);
