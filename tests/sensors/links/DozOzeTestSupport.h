// The Dozoze link without the device: sentences as the device writes them, a
// stepped clock both threads may read, a gate that lets the connection
// thread run one pass at a time, and a fake device listening on loopback.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sensors/links/AutopilotTestSupport.h"
#include "sensors/links/DozOzeLinkSettings.h"
#include "support/LoopbackConnect.h"
#include "support/LoopbackPorts.h"

namespace dztest {

// "$<body>*hh\r\n" with the checksum worked out here.
inline std::string line(const std::string& body) { return aptest::sentence("$" + body + "*"); }

// The device's sentence: pitch, roll, heading and its offset (degrees),
// altitude (ft), vertical speed (ft/min), QNH (hPa), airspeed (kt), acceleration (g).
struct Device {
    std::string pitch = "2", roll = "-3", heading = "350", offset = "20", altitude = "3000", climb = "500",
                qnh = "1013.25", airspeed = "100", acceleration = "1.0";
    std::string pfbx() const {
        return line("PFBX," + pitch + "," + roll + "," + heading + "," + offset + "," + altitude + "," + climb + "," +
                    qnh + "," + airspeed + "," + acceleration);
    }
};

inline std::string pfbxHeading(double degrees) {
    Device d;
    d.heading = std::to_string(degrees);
    d.offset = "0";
    return d.pfbx();
}

// A fix with ground track `track` as a GGA and an RMC sentence.
inline std::string fixSentences(double track, double speedKnots = 100.0) {
    char rmc[160];
    std::snprintf(rmc, sizeof rmc, "GPRMC,123519.00,A,4716.0000,N,01121.0000,E,%.1f,%.1f,191226,,", speedKnots, track);
    return line("GPGGA,123519.00,4716.0000,N,01121.0000,E,1,8,0.9,914.4,M,47.0,M,,") + line(rmc);
}

// Seconds that only the test moves; safe to read on the connection thread.
struct SteppedClock {
    std::atomic<double> now{1000.0};
    double secs() const { return now.load(); }
    uint32_t milliSecs() const { return static_cast<uint32_t>(now.load() * 1000.0); }
    void advance(double seconds) { now.store(now.load() + seconds); }
};

// The connection thread's sleep between passes: after each pass the thread
// waits here until the test allows the next one (step) or opens the gate.
class PassGate {
public:
    std::function<void()> sleep() {
        return [this] {
            std::unique_lock<std::mutex> lock(mutex);
            ++passes;
            changed.notify_all();
            changed.wait(lock, [this] { return open || permits > 0; });
            if (!open) --permits;
        };
    }
    // Waits until the thread has finished `count` passes in all (the first
    // pass runs as soon as the thread starts). False after 10 s.
    bool awaitPasses(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return passes >= count; });
    }
    // Lets the thread run one more pass and waits until it is done.
    bool step() {
        int target;
        {
            std::lock_guard<std::mutex> lock(mutex);
            target = passes + 1;
            ++permits;
            changed.notify_all();
        }
        return awaitPasses(target);
    }
    // From now on every pass runs at once (before the thread is stopped).
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    int done() {
        std::lock_guard<std::mutex> lock(mutex);
        return passes;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int passes = 0;
    int permits = 0;
    bool open = false;
};

// Loopback link settings on the stepped clock, a connect time-out short
// enough for tests, the guarded connect, counting attempts.
struct TestLink {
    SteppedClock clock;
    std::atomic<int> attempts{0};
    DozOzeLinkSettings settings(std::vector<DozOzeAddress> addresses, std::function<void()> sleep = [] {}) {
        DozOzeLinkSettings s;
        s.addresses = std::move(addresses);
        s.connectTimeoutMs = 200;
        s.secs = [this] { return clock.secs(); };
        s.milliSecs = [this] { return clock.milliSecs(); };
        s.passSleep = std::move(sleep);
        s.connect = [this](const std::list<IIPAddress*>& list, unsigned timeoutMs) {
            ++attempts;
            return loopbackOnlyConnect(list, timeoutMs);
        };
        return s;
    }
};

// A device on a loopback port: it listens (with an accept queue of one when
// `acceptQueueFull`: then one waiting connection fills it and later attempts
// get no answer), takes the link's connection, sends and reads bytes.
class FakeDevice {
public:
    explicit FakeDevice(bool acceptQueueFull = false) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t length = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
        listen(listener, 0);
        if (acceptQueueFull) {
            filler = socket(AF_INET, SOCK_STREAM, 0);
            connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
    }
    ~FakeDevice() {
        hangUp();
        if (filler >= 0) close(filler);
        close(listener);
    }
    DozOzeAddress address() const { return {"127.0.0.1", port}; }
    // Takes the waiting connection; false when none came within `ms`.
    bool accept(int ms = 2000) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, ms) != 1) return false;
        hangUp();
        peer = ::accept(listener, nullptr, nullptr);
        return peer >= 0;
    }
    bool send(const std::string& bytes) {
        return peer >= 0 && ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // What arrived until now (waiting up to `ms` for the first byte).
    std::string received(int ms = 0) {
        std::string text;
        char chunk[4096];
        pollfd p{peer, POLLIN, 0};
        while (peer >= 0 && poll(&p, 1, text.empty() ? ms : 0) == 1) {
            const ssize_t n = recv(peer, chunk, sizeof chunk, 0);
            if (n <= 0) {
                closedByLink = true;
                break;
            }
            text.append(chunk, size_t(n));
        }
        return text;
    }
    void hangUp() {
        if (peer >= 0) close(peer);
        peer = -1;
    }
    bool closedByLink = false;
    uint16_t port = 0;

private:
    int listener = -1;
    int filler = -1;
    int peer = -1;
};

// A loopback port where nothing listens: a connection there is refused.
inline DozOzeAddress refusingAddress() { return {"127.0.0.1", freeTcpPort()}; }

} // namespace dztest
