// libFuzzer target for the readers of the packed sensor records. The first
// byte selects the reader (a record type through its factory, the single
// traffic block reader, or the engine buffer decoders); the rest is the form.
// Beyond "no crash, no leak, no undefined behaviour" it checks that a refused
// form leaves the record as it was, that an accepted one packs to a form that
// reads back to the same bytes, and that fixed forms pack to the bytes read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzRequire.h"
#include "sensors/EngineDecoders.h"
#include "sensors/Engine_Data.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/TrafficElement.h"

namespace {

using Bytes = std::vector<unsigned char>;

const int kFixedLength[ISensorData::TYPE_COUNT] = {128, 80, 12, 28, 20, 12, 12, 12, 12, 12, 12, 12,
                                                   12,  12, 0,  0,  8,  8,  0,  13, 12, 0,  0};
const int kTrafficElementSelector = ISensorData::TYPE_COUNT;
const int kEngineDecoderSelector = ISensorData::TYPE_COUNT + 1;

Bytes packed(ISensorData& record) {
    int length = -1;
    const unsigned char* data = record.serialize(&length);
    require(length >= 0);
    return length > 0 ? Bytes(data, data + length) : Bytes();
}

void fuzzRecord(int type, const unsigned char* form, int length) {
    static const auto factories = createSensorDataFactories();
    std::unique_ptr<ISensorData> record(factories[type]->Create());
    const Bytes before = packed(*record);
    if (!record->deserialize(form, length)) {
        require(packed(*record) == before);
        return;
    }
    record->print();
    const Bytes first = packed(*record);
    if (kFixedLength[type] > 0) require(first.size() == size_t(kFixedLength[type]) && std::memcmp(first.data(), form, first.size()) == 0);
    if (type == ISensorData::ENGINE) require(first == Bytes(form, form + length));

    std::unique_ptr<ISensorData> again(factories[type]->Create());
    require(again->deserialize(first.data(), static_cast<int>(first.size())));
    require(packed(*again) == first);
    require(again->getType() == type);
}

void fuzzTrafficElement(const unsigned char* form, int length) {
    TrafficElement target;
    const int used = target.deserialize(0, form, length);
    require(used == (length >= TrafficElement::BLOCK_LENGTH ? TrafficElement::BLOCK_LENGTH : length));
    target.print();
    target.hasPosition();
}

void fuzzEngineDecoders(const unsigned char* form, int length) {
    Engine_Data engine;
    require(engine.deserialize(form, length));
    const unsigned char* b = engine.data.get();
    const uint16_t n = engine.size;
    const uint8_t index = length > 2 ? form[2] : 0;
    uint32_t u32;
    uint16_t u16;
    int16_t i16;
    double d;
    PitotStaticQuantities q;
    getCounterValue(u32, b, n, index);
    getCounterRate(u32, b, n, index);
    getRawAnalogValue(u16, b, n, index);
    for (int type = 0; type <= 4; ++type) getAnalogValue(d, b, n, index, static_cast<AnalogType>(type));
    getPitotStaticTemp(i16, b, n, index);
    getPitotStaticPressure(u16, b, n, index);
    getOAT(i16, b, n);
    getThermocoupleInternalTemp(i16, b, n, index);
    getThermocoupleExternalTemp(i16, b, n, index);
    getPitotStaticQuantities(q, b, n);
    require(getAnalogValueCount(b, n) == 0 || getAnalogValueCount(b, n) == 13);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The records' diagnostic prints are exercised but not shown.
    require(std::freopen("/dev/null", "w", stdout) != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size - 1 > 1000000) return 0;
    const int selector = data[0] % (ISensorData::TYPE_COUNT + 2);
    // A copy of exactly the form's length, so that any read past it is caught.
    const Bytes form(data + 1, data + size);
    const int length = static_cast<int>(form.size());
    const unsigned char* bytes = form.empty() ? nullptr : form.data();
    if (selector == kTrafficElementSelector)
        fuzzTrafficElement(bytes, length);
    else if (selector == kEngineDecoderSelector)
        fuzzEngineDecoders(bytes, length > 65535 ? 65535 : length);
    else
        fuzzRecord(selector, bytes, length);
    return 0;
}
