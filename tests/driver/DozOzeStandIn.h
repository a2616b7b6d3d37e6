// The Dozoze stand-in for the program tests: a loopback TCP listener that
// takes the cockpit's connection and sends it the held flight state as the
// stand-in tool does (its "PFBX" sentence ten times a second, a GGA, GSA and RMC
// fix every second), and keeps every line the cockpit sends. Its port is
// held from the start but refuses connections until `listen` (the device
// switched on); stopped, it closes the connection and the listener, as a
// device that went away.
#pragma once

#include "dozoze-device/DozOzeDeviceSentences.h"
#include "support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DozOzeStandIn {
public:
    explicit DozOzeStandIn(const FlightState& first) : current(first) { listener = boundLoopbackTcpSocket(port, -1); }
    ~DozOzeStandIn() { stop(); }
    DozOzeStandIn(const DozOzeStandIn&) = delete;
    DozOzeStandIn& operator=(const DozOzeStandIn&) = delete;

    void listen() {
        ::listen(listener, 1);
        worker = std::thread([this] { run(); });
    }
    void set(const FlightState& state) {
        std::lock_guard<std::mutex> lock(mutex);
        current = state;
    }
    void stop() {
        running = false;
        if (worker.joinable()) worker.join();
        if (listener >= 0) close(listener);
        listener = -1;
    }
    std::vector<std::string> received() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    std::string transcript() {
        std::string all;
        for (const std::string& line : received()) all += line + "\n";
        return all;
    }
    int connections() const { return accepted; }
    // When the last bytes set out for the cockpit: its silence starts no earlier.
    std::chrono::steady_clock::time_point lastSent() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastSend.load()));
    }

    uint16_t port = 0;

private:
    void run() {
        LineSplitter splitter;
        int peer = -1;
        long tick = 0;
        while (running) {
            if (peer < 0) {
                pollfd p{listener, POLLIN, 0};
                if (poll(&p, 1, 50) == 1 && (peer = accept(listener, nullptr, nullptr)) >= 0) ++accepted;
                continue;
            }
            FlightState state;
            {
                std::lock_guard<std::mutex> lock(mutex);
                state = current;
            }
            std::string out = dozOzePfbx(state);
            if (tick++ % 10 == 0) out += dozOzeFix(state, std::time(nullptr));
            // Stamped before the send: the cockpit cannot have these bytes before that instant, while a stamp
            // after it came late by however long this thread waited once the bytes were out (a silence
            // measured from it once came to 3.999 s under load).
            const auto sending = std::chrono::steady_clock::now().time_since_epoch().count();
            if (send(peer, out.data(), out.size(), MSG_NOSIGNAL) < 0) {
                close(peer);
                peer = -1;
                continue;
            }
            lastSend = sending;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (std::chrono::steady_clock::now() < until) {
                pollfd p{peer, POLLIN, 0};
                if (poll(&p, 1, 10) != 1) continue;
                char chunk[4096];
                const ssize_t n = recv(peer, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(mutex);
                splitter.feed(chunk, size_t(n), [this](const std::string& line) { lines.push_back(line); });
            }
        }
        if (peer >= 0) close(peer);
    }

    std::mutex mutex;
    FlightState current;
    std::vector<std::string> lines;
    std::atomic<bool> running{true};
    std::atomic<int> accepted{0};
    std::atomic<std::chrono::steady_clock::rep> lastSend{0};
    int listener = -1;
    std::thread worker;
};
