// libFuzzer target for the X-Plane data output reader. The input is a list of
// datagrams (two length bytes, big-endian, then that many bytes, cut at the
// input's end), each sent on loopback to one X-Plane sensor, which is then
// polled. Beyond "no crash, no leak, no undefined behaviour" it checks that a
// datagram of usable length that fits the buffer is read whole (the vertical
// speed of its last index-21 record within bounds, bit for bit; as many traffic targets as
// its last traffic record's leading non-zero values), and that every other
// datagram leaves the records as they were.
#include "FuzzRequire.h"
#include "FuzzDatagrams.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "sensors/AOneValueData.h"
#include "sensors/RecordBounds.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/Traffic_Data.h"
#include "sensors/links/XPlaneSensor.h"
#include "sensors/links/XPlaneSensorFactory.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/IPAddress.h"
#include "util/UDPSocket.h"

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Link {
    Link() : manager(&host) {
        auto records = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), records[t].release());
        LinkEnvironment env = LinkEnvironment::standalone();
        env.bindAddress = "127.0.0.1";
        env.xPlanePort = 0;
        factory.reset(new XPlaneSensorFactory(&manager, env));
        sensor.reset(static_cast<XPlaneSensor*>(factory->Create()));
        require(sensor->getLocalPort() != 0);
        sender.setUDPTarget(IPv4Address("127.0.0.1", sensor->getLocalPort()));
    }
    QuietSensorManagerHost host;
    SensorManager manager;
    std::unique_ptr<XPlaneSensorFactory> factory;
    std::unique_ptr<XPlaneSensor> sensor;
    IPv4UDPSocket sender;
};

double verticalSpeed(XPlaneSensor& sensor) {
    return static_cast<AOneValueData*>(sensor.getData(ISensorData::VERTICAL_SPEED))->value;
}
size_t targets(XPlaneSensor& sensor) {
    return static_cast<Traffic_Data*>(sensor.getData(ISensorData::TRAFFIC))->traffic.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Link link;
    XPlaneSensor& sensor = *link.sensor;
    forEachFuzzDatagram(data, size, [&](const std::vector<uint8_t>& datagram) {
        // Nothing to send, or more than one UDP datagram can carry.
        if (datagram.empty() || datagram.size() > 65507) return;
        const double vsBefore = verticalSpeed(sensor);
        const size_t targetsBefore = targets(sensor);
        require(link.sender.send(datagram.data(), static_cast<unsigned>(datagram.size())));
        bool received = false;
        for (int polls = 0; polls < 200 && !received; ++polls) received = sensor.Update();
        require(received);
        const bool used = datagram.size() <= static_cast<size_t>(XPlaneSensorFactory::kBufferSize) &&
                          xplane::isUsableLength(datagram.size());
        double vsExpected = vsBefore;
        size_t targetsExpected = targetsBefore;
        for (size_t k = 0; used && k < xplane::recordCount(datagram.size()); ++k) {
            const xplane::Record r = xplane::readRecord(datagram.data(), k);
            // A vertical speed no aircraft can have is refused: the last one stays.
            if (r.index == 21 && record_bounds::verticalSpeedMps(r.values[4])) vsExpected = r.values[4];
            if (r.index >= 22 && r.index <= 24) {
                targetsExpected = 0;
                while (targetsExpected < 8 && r.values[targetsExpected] != 0.0f) ++targetsExpected;
            }
        }
        require(sameBits(verticalSpeed(sensor), vsExpected));
        require(targets(sensor) == targetsExpected);
    });
    return 0;
}
