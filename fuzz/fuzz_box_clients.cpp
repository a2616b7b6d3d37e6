// libFuzzer target for the Veltrin box clients: the input, cut into
// datagrams (its first byte sets their size), goes through the deframing and
// frame handling of the remote fusion client and of the radio client, on a
// clock that moves a little with each datagram. Beyond "no crash, no leak,
// no undefined behaviour" it checks that records are held only for types 0
// to 22, each in its own type's place and listed once as supported, that
// warning levels stay in their range, and that every radio's record is of a
// type 0 to 22.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzRequire.h"
#include "fusion/RadioClient.h"
#include "fusion/SensorFusionClient.h"
#include "veltrin-box/OfflineBoxLink.h"

namespace {

void checkFusion(SensorFusionClient& client) {
    std::set<int> listed;
    for (ISensorData::Type t : client.getSupportedDataTypes()) {
        require(t >= 0 && t < ISensorData::TYPE_COUNT);
        require(listed.insert(t).second);
        require(client.getData(t) != nullptr);
    }
    for (int t = 0; t < 32; ++t) {  // the values the type can hold
        ISensorData* record = client.getData(static_cast<ISensorData::Type>(t));
        require(t < ISensorData::TYPE_COUNT || record == nullptr);
        if (record) require(record->getType() == t && listed.count(t) == 1);
        const int level = client.getWarning(static_cast<ISensorData::Type>(t));
        require(level >= 0 && level <= 2);
    }
}

void checkRadios(RadioClient& radios) {
    require(radios.getTableSize() <= 256);
    for (unsigned int i = 0; i <= radios.getTableSize(); ++i) {
        ISensorData* record = radios.getReceiverData(i, 0);
        require(i < radios.getTableSize() || record == nullptr);
        if (record) require(record->getType() >= 0 && record->getType() < ISensorData::TYPE_COUNT);
    }
}

}  // namespace

// A bad engine buffer is reported on standard error each time; the run is not the place to read it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = 1 + static_cast<size_t>(data[0]) * 4;
    double clock = 10.0;
    DatagramQueue fusionData, radioData;
    SensorFusionClient fusion(offlineBoxEnvironment(&clock, &fusionData), "127.0.0.1", 8639, 5327, 65536, 2.0);
    RadioClient radios(offlineBoxEnvironment(&clock, &radioData), "127.0.0.1", 18723, 47352);
    std::string message;
    int displayMs = 0;
    bool warning = false;
    fusion.Update(message, displayMs, warning);
    radios.Update();
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = chunk < size - at ? chunk : size - at;
        fusionData.waiting.emplace_back(data + at, data + at + n);
        radioData.waiting.emplace_back(data + at, data + at + n);
        clock += 0.25;
        fusion.Update(message, displayMs, warning);
        radios.Update();
        require(message.size() <= size);
        checkFusion(fusion);
        checkRadios(radios);
    }
    return 0;
}
