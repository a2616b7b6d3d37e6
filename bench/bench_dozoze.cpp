// The Dozoze link as the pilot meets it. DozOzeUpdate: the sensor's
// per-frame Update (the exchange with the connection thread under its mutex,
// the altimeter setting, the autopilot step), with nothing handed over and
// with all eleven records handed over. DozOzeSentenceToRecord: the time from
// a device sentence leaving a fake device on loopback to its heading record
// on the polling thread, with the product's 10 ms pass sleep; the counters
// give its median and 95th percentile (the frame period adds up to one frame).
// Goal on this machine (Release): Update within 5 µs; the sentence in a median of 25 ms
// (it waits for up to two passes of 10 ms: the one that reads it and the next, which hands it over).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sensors/Heading_Data.h"
#include "sensors/links/DozOzeSensor.h"
#include "sensors/links/DozOzeSensorFactory.h"
#include "sensors/wire/NMEA_Parser.h"
#include "support/LoopbackPorts.h"

namespace {

using Clock = std::chrono::steady_clock;

// A listener on a free loopback port that takes one connection.
struct LoopbackDevice {
    LoopbackDevice() { listener = boundLoopbackTcpSocket(port, 1); }
    ~LoopbackDevice() {
        if (peer >= 0) close(peer);
        close(listener);
    }
    bool accept() {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) return false;
        peer = ::accept(listener, nullptr, nullptr);
        return peer >= 0;
    }
    void send(const std::string& text) { ::send(peer, text.data(), text.size(), MSG_NOSIGNAL); }
    int listener = -1;
    int peer = -1;
    uint16_t port = 0;
};

std::string pfbx(double heading) {
    char body[160];
    std::snprintf(body, sizeof body, "$PFBX,2.0,-3.0,%.0f,0,3000,500,1013.25,100,0.0*", heading);
    char sum[4];
    std::snprintf(sum, sizeof sum, "%02X", calculateNMEAChecksum(body) & 0xFF);
    return std::string(body) + sum + "\r\n";
}

DozOzeLinkSettings linkTo(uint16_t port) {
    DozOzeLinkSettings link = DozOzeLinkSettings::product();
    link.addresses = {{"127.0.0.1", port}};
    return link;
}

void DozOzeUpdate(benchmark::State& state) {
    const bool handOver = state.range(0) != 0;
    DozOzeLinkSettings link = linkTo(1); // nothing listens: never connected
    link.connect = [](const std::list<IIPAddress*>&, unsigned) { return static_cast<ISocket*>(nullptr); };
    DozOzeSensorFactory factory(LinkEnvironment::standalone(), link);
    std::unique_ptr<DozOzeSensor> sensor(static_cast<DozOzeSensor*>(factory.Create()));
    const std::vector<ISensorData::Type> types = DozOzeSensor::supportedTypes();
    for (auto _ : state) {
        if (handOver) {
            std::lock_guard<std::mutex> lock(sensor->connectState().mutex);
            for (ISensorData::Type t : types) sensor->connectState().data->updated[t] = true;
        }
        const auto begin = Clock::now();
        benchmark::DoNotOptimize(sensor->Update());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}
BENCHMARK(DozOzeUpdate)->Arg(0)->Arg(11)->UseManualTime();

void DozOzeSentenceToRecord(benchmark::State& state) {
    LoopbackDevice device;
    DozOzeSensorFactory factory(LinkEnvironment::standalone(), linkTo(device.port));
    std::unique_ptr<DozOzeSensor> sensor(static_cast<DozOzeSensor*>(factory.Create()));
    if (!device.accept()) {
        state.SkipWithError("the sensor did not connect");
        return;
    }
    std::vector<double> latencies;
    double heading = 0.0;
    for (auto _ : state) {
        heading = heading >= 350.0 ? 10.0 : heading + 10.0;
        const auto sent = Clock::now();
        device.send(pfbx(heading));
        double seen = -1.0;
        while (Clock::now() - sent < std::chrono::seconds(2)) {
            sensor->Update();
            seen = static_cast<Heading_Data*>(sensor->getData(ISensorData::HEADING))->value;
            if (std::abs(seen - heading) < 1e-6) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double latency = std::chrono::duration<double>(Clock::now() - sent).count();
        latencies.push_back(latency);
        state.SetIterationTime(latency);
        // Apart from each other, as a device sends them, so each one has a pass of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(7));
    }
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) return;
    state.counters["median_ms"] = 1000.0 * latencies[latencies.size() / 2];
    state.counters["p95_ms"] = 1000.0 * latencies[std::min(latencies.size() - 1, latencies.size() * 95 / 100)];
}
BENCHMARK(DozOzeSentenceToRecord)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
