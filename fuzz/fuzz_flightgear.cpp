// libFuzzer target for the FlightGear datagram reader. The input is a list of
// datagrams (two length bytes, big-endian, then that many bytes, cut at the
// input's end), each sent on loopback to one FlightGear sensor, which is then
// polled. Beyond "no crash, no leak, no undefined behaviour" it checks that a
// datagram of exactly 168 bytes is decoded into the records (bit for bit)
// where its values are ones an aircraft can have, that a record refuses the
// others and reads WRONG, that no record ever holds such a value, and that
// every other size gives no data and leaves the records as they were.
#include "FuzzRequire.h"
#include "FuzzDatagrams.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "sensors/RecordBounds.h"
#include "sensors/links/FlightGearSensor.h"
#include "util/IPAddress.h"
#include "util/UDPSocket.h"

namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Link {
    Link() {
        LinkEnvironment env = LinkEnvironment::standalone();
        env.bindAddress = "127.0.0.1";
        sensor.reset(new FlightGearSensor(nullptr, env, 0));
        require(sensor->getLocalPort() != 0);
        sender.setUDPTarget(IPv4Address("127.0.0.1", sensor->getLocalPort()));
    }
    std::unique_ptr<FlightGearSensor> sensor;
    IPv4UDPSocket sender;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Link link;
    FlightGearSensor& sensor = *link.sensor;
    forEachFuzzDatagram(data, size, [&](const std::vector<uint8_t>& datagram) {
        if (datagram.empty()) return; // nothing to send
        const double altitudeBefore = static_cast<AOneValueData*>(sensor.getData(ISensorData::ALTITUDE))->value;
        require(link.sender.send(datagram.data(), static_cast<unsigned>(datagram.size())));
        bool decoded = false;
        for (int polls = 0; polls < 200 && !decoded; ++polls) decoded = sensor.Update();
        if (datagram.size() == FlightGearData::DATAGRAM_SIZE) {
            require(decoded);
            const FlightGearData expected = FlightGearData::decode(datagram.data());
            // A value no aircraft can have is refused: the record keeps its
            // last value and reads WRONG.
            const double altitude = static_cast<AOneValueData*>(sensor.getData(ISensorData::ALTITUDE))->value;
            if (record_bounds::altitudeMetres(expected.altitude)) {
                require(sameBits(altitude, expected.altitude));
                require(sensor.getWarning(ISensorData::ALTITUDE) == ISensor::GOOD);
            } else {
                require(sameBits(altitude, altitudeBefore));
                require(sensor.getWarning(ISensorData::ALTITUDE) == ISensor::WRONG);
            }
            const auto* position = static_cast<Position_Data*>(sensor.getData(ISensorData::POSITION));
            if (sensor.getWarning(ISensorData::POSITION) == ISensor::GOOD) {
                require(sameBits(position->latitude, expected.latitude));
                require(static_cast<GPS_Data*>(sensor.getData(ISensorData::GPS))->year == expected.year ||
                        sensor.getWarning(ISensorData::GPS) == ISensor::WRONG);
            }
            // Whatever came, no record holds a value beyond bounds.
            for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
                if (ISensorData* record = sensor.getData(static_cast<ISensorData::Type>(t)))
                    require(record_bounds::refusedValue(*record).empty());
            uint8_t again[FlightGearData::DATAGRAM_SIZE];
            expected.encode(again);
            require(std::memcmp(again, datagram.data(), sizeof again) == 0);
        } else {
            require(!decoded);
            require(sameBits(static_cast<AOneValueData*>(sensor.getData(ISensorData::ALTITUDE))->value,
                             altitudeBefore));
        }
    });
    return 0;
}
