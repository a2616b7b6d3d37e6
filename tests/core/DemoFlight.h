// The demo cockpit page for the end-to-end tests: its set-up with the GDL90
// receiver on a loopback port of the test, two moments of a flight with what
// the gauges must show for them, and a sender that plays the current moment
// to the receiver ten times a second.
#pragma once

#include "CockpitProbes.h"
#include "StartedHome.h"
#include "gdl90-flight/GDL90FlightFrames.h"
#include "gdl90-flight/UdpFrameSender.h"
#include "support/LoopbackPorts.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace cockpit_probes {

// A home that had its first start, with the demo page and its receiver on the
// port (no first-start defaults over it); as in the demo set-up, the
// configured receiver is used without the offer of sensor presets. The
// configuration text it wrote; empty when the demo set-up has no port to replace.
inline std::string prepareDemoHome(Home& home, uint16_t port) {
    prepareStartedHome(home);
    std::string config = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    const size_t portKey = config.find("port = 4000\n");
    if (portKey == std::string::npos) return "";
    config.replace(portKey, std::string("port = 4000").size(), "port = " + std::to_string(port));
    home.dir.write("data/config.ini", config);
    home.dir.write("data/builtInConfig.ini", "autoSensors = 1\n");
    return config;
}

// A right turn climbing heading east.
inline Moment climbMoment() {
    Moment climb{"climb", stateOf(30, 0, 2500, 90, 1500), 180, 90, 100, 0};
    climb.state.yawRateDegreesPerSecond = 3.0;
    return climb;
}

// A slipping left turn descending heading south-south-west with the nose up and a higher load factor.
inline Moment descentMoment() {
    Moment descent{"descent", stateOf(-20, 8, 7000, 170, -1500), 0, 252, 260, 180};
    descent.state.trackDegrees = descent.state.headingDegrees = 200.0;
    descent.state.yawRateDegreesPerSecond = -3.0;
    descent.state.slipSkidDegrees = -15.0;
    descent.state.gLoad = 2.5;
    return descent;
}

// Plays a flight state to the receiver's port on loopback, ten updates a second, until stopped.
class FlightSender {
public:
    FlightSender(uint16_t port, const FlightState& first) : current(first) {
        thread = std::thread([this, port] {
            UdpFrameSender udp("127.0.0.1", port);
            while (sending) {
                FlightState state;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    state = current;
                }
                if (heartbeats)
                    udp.send({GDL90FlightFrames::heartbeat()});
                else
                    udp.send(GDL90FlightFrames::update(state));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~FlightSender() { stop(); }
    FlightSender(const FlightSender&) = delete;
    FlightSender& operator=(const FlightSender&) = delete;

    void play(const FlightState& state) {
        std::lock_guard<std::mutex> lock(mutex);
        current = state;
    }
    // The flight stopped, the receiver still talks.
    void heartbeatsOnly(bool only) { heartbeats = only; }
    void stop() {
        sending = false;
        if (thread.joinable()) thread.join();
    }

private:
    std::mutex mutex;
    FlightState current;
    std::atomic<bool> sending{true};
    std::atomic<bool> heartbeats{false};
    std::thread thread;
};

}  // namespace cockpit_probes
