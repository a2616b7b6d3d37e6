#include "sensors/links/RecordGate.h"

#include <sstream>
#include <utility>

#include "sensors/RecordBounds.h"

RecordGate::RecordGate(std::string link, Log log, Clock milliSecs)
    : link(std::move(link)), log(std::move(log)), milliSecs(std::move(milliSecs)) {}

bool RecordGate::admit(const ISensorData& record) {
    return judge(record.getType(), record_bounds::refusedValue(record));
}

RecordGate::Read RecordGate::read(ISensorData& record, const unsigned char* data, int length) {
    int packedLength = 0;
    const unsigned char* packed = record.serialize(&packedLength);
    previous.assign(packed, packed + (packed ? packedLength : 0));
    if (!record.deserialize(data, length)) return Read::MALFORMED;
    if (admit(record)) return Read::TAKEN;
    record.deserialize(previous.data(), static_cast<int>(previous.size()));
    return Read::REFUSED;
}

bool RecordGate::admit(ISensorData::Type type, double value) {
    return judge(type, record_bounds::refusedValue(type, value));
}

bool RecordGate::judge(int type, const std::string& refusal) {
    const bool inTable = type >= 0 && type < ISensorData::TYPE_COUNT;
    if (refusal.empty()) {
        if (inTable) refused[type] = false;
        return true;
    }
    if (inTable) refused[type] = true;
    if (log) {
        std::ostringstream held;
        if (throttle.admit(held, milliSecs ? milliSecs() : 0)) {
            std::string note = held.str();
            while (!note.empty() && note.back() == '\n') note.pop_back();
            if (!note.empty()) log(link + ": " + note);
            log(link + ": " + refusal + " is no value an aircraft can have; record " + std::to_string(type) +
                " not available");
        }
    }
    return false;
}

bool RecordGate::isRefused(ISensorData::Type type) const {
    return type >= 0 && type < ISensorData::TYPE_COUNT && refused[type];
}

ISensor::WarningLevel RecordGate::level(ISensorData::Type type, ISensor::WarningLevel level) const {
    return isRefused(type) ? ISensor::WRONG : level;
}
