// The box clients without a network: a command link that is always up and
// keeps nothing, and data ports that hand out queued datagrams (all from
// 127.0.0.1), on a clock the caller moves. For the fuzz target and the
// benchmarks, which feed the clients' frame handling directly.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fusion/BoxLinkEnvironment.h"

class AlwaysUpBoxLink : public IBoxCommandLink {
public:
    void connect(const std::string&, int) override {}
    void setKeepAlive(const std::vector<unsigned char>&, float) override {}
    void addCallback(ISimpleTCPCallback*) override {}
    bool send(const std::vector<unsigned char>&, bool, float) override { return true; }
    bool isConnected() override { return true; }
    void discardReceived() override {}
};

struct DatagramQueue {
    std::deque<std::vector<unsigned char>> waiting;
};

class QueuedDatagramPort : public IDatagramPort {
public:
    explicit QueuedDatagramPort(DatagramQueue* source) : source(source) {}
    bool bind(int) override { return true; }
    int receive(unsigned char* buffer, unsigned int capacity, std::string& sender) override {
        if (source->waiting.empty()) return 0;
        const std::vector<unsigned char> d = std::move(source->waiting.front());
        source->waiting.pop_front();
        const size_t n = std::min<size_t>(d.size(), capacity);
        std::copy(d.begin(), d.begin() + static_cast<long>(n), buffer);
        sender = "127.0.0.1";
        return static_cast<int>(n);
    }

private:
    DatagramQueue* source;
};

// The clock and the queue belong to the caller and must outlive the client.
inline BoxLinkEnvironment offlineBoxEnvironment(double* clock, DatagramQueue* datagrams) {
    BoxLinkEnvironment env = BoxLinkEnvironment::standalone();
    env.secs = [clock] { return *clock; };
    env.sleepMs = [clock](uint32_t ms) { *clock += ms / 1000.0; };
    env.log = [](const std::string&) {};
    env.makeCommandLink = [] { return std::unique_ptr<IBoxCommandLink>(new AlwaysUpBoxLink()); };
    env.makeDatagramPort = [datagrams](const std::string&) {
        return std::unique_ptr<IDatagramPort>(new QueuedDatagramPort(datagrams));
    };
    return env;
}
