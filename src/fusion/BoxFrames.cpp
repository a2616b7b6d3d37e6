#include "fusion/BoxFrames.h"

#include "sensors/wire/FusionProtocolParser.h"

std::vector<unsigned char> boxFrame(const std::string& payload) {
    return makeSFFrame(std::vector<unsigned char>(payload.begin(), payload.end()));
}

ISensorData* readBoxRecord(std::unique_ptr<ISensorData>& slot, ISensorData::Type type, const unsigned char* form,
                           int length, const std::function<ISensorData*(ISensorData::Type)>& createRecord,
                           bool& made) {
    made = false;
    std::unique_ptr<ISensorData> fresh;
    ISensorData* record = slot.get();
    if (!record) {
        fresh.reset(createRecord(type));
        if (!fresh) return nullptr;
        record = fresh.get();
    }
    if (!record->deserialize(form, length)) return nullptr;
    if (fresh) {
        slot = std::move(fresh);
        made = true;
    }
    return record;
}
