// A record taken from a frame of the Veltrin box: the record of a slot reads
// the form, and an empty slot gets a new record first.
#pragma once

#include <functional>
#include <memory>

#include "sensors/ISensorData.h"

// The slot's record after reading the form, or null when no record could be
// made or the form was refused (a form shorter than the record's): the slot
// then stays as it was, an empty one empty. `made` tells whether the record is new.
ISensorData* readBoxRecord(std::unique_ptr<ISensorData>& slot, ISensorData::Type type, const unsigned char* form,
                           int length, const std::function<ISensorData*(ISensorData::Type)>& createRecord,
                           bool& made);
