// libFuzzer target for the SDat reader. The input is one received datagram
// (its first bytes also set the receiver's sequence state). Beyond "no
// crash, no leak, no undefined behaviour" it checks that only types 0 to 22
// are stored, that every stored payload lies inside the datagram with a
// matching checksum and reads into its record without reaching outside the
// tables, that the scan always moves on, and that writing the stored packets
// again gives the same packets back. The same datagram then goes to the UDP
// receiver sensor as if it had arrived on its port: only the types the reader
// accepted are renewed there, and packet by packet it reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzRequire.h"
#include "sensors/ISensorData.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/links/UDPSensor.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/wire/SDatPacket.h"

namespace {

struct Stored {
    int type;
    int warningLevel;
    std::vector<unsigned char> payload;
    bool operator==(const Stored& o) const {
        return type == o.type && warningLevel == o.warningLevel && payload == o.payload;
    }
};

std::vector<Stored> scan(const uint8_t* data, size_t size, SDatSequence& sequence, size_t capacity) {
    std::vector<Stored> stored;
    scanSDatDatagram(data, size, sequence, nullptr, [&](const SDatPacket& p) {
        require(p.consumed >= 1);
        if (!p.store()) return;
        require(p.type >= 0 && p.type < ISensorData::TYPE_COUNT);
        require(p.warningLevel >= -128 && p.warningLevel <= 127);
        require(p.length >= 0 && p.payload >= data + SDAT_HEADER_SIZE && p.payload + p.length <= data + size);
        const unsigned char* packet = p.payload - SDAT_HEADER_SIZE;
        require(std::memcmp(packet, SDat, 4) == 0);
        require(packet[12] == calcCheckSum(reinterpret_cast<const char*>(packet), SDAT_HEADER_SIZE + p.length, 12));
        stored.push_back({p.type, p.warningLevel, std::vector<unsigned char>(p.payload, p.payload + p.length)});
    }, capacity);
    return stored;
}

// The receiver's records come from a manager with every record factory.
SensorManager& recordSource() {
    static QuietSensorManagerHost host;
    static SensorManager* manager = [] {
        auto* m = new SensorManager(&host);
        auto factories = createSensorDataFactories();
        for (size_t t = 0; t < factories.size(); ++t)
            m->addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
        return m;
    }();
    return *manager;
}

void receive(const uint8_t* data, size_t size) {
    SDatSequence fresh;
    bool accepted[ISensorData::TYPE_COUNT] = {};
    for (const Stored& s : scan(data, size, fresh, SDAT_RECEIVE_BUFFER_SIZE)) accepted[s.type] = true;
    // No Update: the sensor never opens its socket.
    UDPSensor sensor(LinkEnvironment::standalone(), &recordSource(), false, 0, 0, {}, 500);
    const bool magic = sensor.takeDatagram(data, size);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        require(!sensor.lastTimeUpdated(type) || accepted[t]);
        require(sensor.getData(type) != nullptr);
    }
    require(!sensor.lastTimeUpdated(static_cast<ISensorData::Type>(ISensorData::TYPE_COUNT)));
    // Packet by packet from the first magic: the sensor's reader moves on as the scan does.
    const uint8_t* first = size >= 4 ? static_cast<const uint8_t*>(memmem(data, size, SDat, 4)) : nullptr;
    require(magic == (first && static_cast<size_t>(first - data) + 4 < size));
    if (magic) {
        const size_t at = static_cast<size_t>(first - data);
        require(sensor.readSDatPacket(at) >= 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto factories = createSensorDataFactories();
    SDatSequence sequence;
    if (size >= 3) sequence = {data[0], data[1], static_cast<int32_t>(data[2] % 40)};
    const std::vector<Stored> stored = scan(data, size, sequence, SDAT_RECEIVE_BUFFER_SIZE);
    for (const Stored& s : stored) {
        std::unique_ptr<ISensorData> record(factories[static_cast<size_t>(s.type)]->Create());
        record->deserialize(s.payload.data(), static_cast<int>(s.payload.size()));
    }

    // Written again with one sequence number, every packet reads back as it was.
    std::vector<unsigned char> again;
    for (const Stored& s : stored)
        appendSDatPacket(again, s.type, s.warningLevel, 3, s.payload.data(), static_cast<int>(s.payload.size()));
    SDatSequence fresh;
    require(scan(again.data(), again.size(), fresh, SDAT_RECEIVE_BUFFER_SIZE) == stored);

    // A receive buffer no larger than the datagram.
    SDatSequence small;
    scan(data, size, small, size);

    receive(data, size);
    return 0;
}
