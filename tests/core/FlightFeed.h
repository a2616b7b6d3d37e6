// A GDL90 sender for the program tests: a thread that sends the current flight
// state ten times a second to a loopback UDP port, until stopped. Given an
// encoder it sends the state's datagrams of another link (FlightGear's) instead.
#pragma once

#include "gdl90-flight/GDL90FlightFrames.h"
#include "gdl90-flight/UdpFrameSender.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class FlightFeed {
public:
    using Encoder = std::function<std::vector<std::vector<uint8_t>>(const FlightState&)>;

    FlightFeed(uint16_t port, const FlightState& first, Encoder encoder = nullptr) : current(first) {
        sender = std::thread([this, port, encoder] {
            UdpFrameSender udp("127.0.0.1", port);
            while (sending) {
                FlightState state;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    state = current;
                }
                if (encoder)
                    udp.send(encoder(state));
                else if (heartbeats)
                    udp.send({GDL90FlightFrames::heartbeat()});
                else
                    udp.send(GDL90FlightFrames::update(state));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~FlightFeed() { stop(); }
    FlightFeed(const FlightFeed&) = delete;
    FlightFeed& operator=(const FlightFeed&) = delete;

    void set(const FlightState& state) {
        std::lock_guard<std::mutex> lock(mutex);
        current = state;
    }
    // The flight stopped, the receiver still talks.
    void heartbeatsOnly(bool only) { heartbeats = only; }
    void stop() {
        sending = false;
        if (sender.joinable()) sender.join();
    }

private:
    std::mutex mutex;
    FlightState current;
    std::atomic<bool> sending{true};
    std::atomic<bool> heartbeats{false};
    std::thread sender;
};
