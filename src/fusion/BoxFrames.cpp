#include "fusion/BoxFrames.h"

#include "sensors/RecordBounds.h"
#include "sensors/RecordText.h"
#include "sensors/wire/FusionProtocolParser.h"

std::vector<unsigned char> boxFrame(const std::string& payload) {
    return makeSFFrame(std::vector<unsigned char>(payload.begin(), payload.end()));
}

ISensorData* readBoxRecord(std::unique_ptr<ISensorData>& slot, ISensorData::Type type, const unsigned char* form,
                           int length, const std::function<ISensorData*(ISensorData::Type)>& createRecord,
                           bool& made, bool* outOfBounds) {
    made = false;
    if (outOfBounds) *outOfBounds = false;
    std::unique_ptr<ISensorData> fresh;
    ISensorData* record = slot.get();
    if (!record) {
        fresh.reset(createRecord(type));
        if (!fresh) return nullptr;
        record = fresh.get();
    }
    // Values no aircraft can have are refused like a short form: an existing
    // record gets its last values back, a new one is not kept.
    std::vector<unsigned char> previous;
    if (!fresh) {
        int packedLength = 0;
        const unsigned char* packed = record->serialize(&packedLength);
        if (packed) previous.assign(packed, packed + packedLength);
    }
    if (!record->deserialize(form, length)) return nullptr;
    const std::string refusal = record_bounds::refusedValue(*record);
    if (!refusal.empty()) {
        reportRefusedForm("Box: " + refusal + " is no value an aircraft can have; record " + std::to_string(type) +
                          " not taken\n");
        if (!fresh) record->deserialize(previous.data(), static_cast<int>(previous.size()));
        if (outOfBounds) *outOfBounds = true;
        return nullptr;
    }
    if (fresh) {
        slot = std::move(fresh);
        made = true;
    }
    return record;
}
