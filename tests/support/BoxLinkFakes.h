// Stand-ins for what the Veltrin box clients use, so that their frame
// handling runs without sockets or threads: a stepped clock, a command link
// that records every frame sent and connects when told, a data port that
// hands out queued datagrams, and the records of the record factories. The
// fakes' state is shared with the test, so it outlives the client that owns
// the fakes. Also the check that keeps every client on the loopback net.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fusion/BoxLinkEnvironment.h"
#include "support/LoopbackLinks.h"
#include "util/SimpleTCPClient.h"

struct SteppedClock {
    double now = 100.0;
    // What the clients slept, in order (milliseconds).
    std::vector<uint32_t> sleeps;
};

struct FakeLinkState {
    struct Sent {
        std::vector<unsigned char> frame;
        bool force;
        float wait;
        bool queued;
    };
    std::mutex mutex;
    bool connected = false;
    std::vector<std::pair<std::string, int>> connects;
    std::vector<Sent> sent;
    std::vector<ISimpleTCPCallback*> callbacks;
    std::vector<std::vector<unsigned char>> keepAlive;
    int discards = 0;

    // The link comes up: the callbacks are told, as the link's thread would.
    void connect() {
        std::vector<ISimpleTCPCallback*> told;
        {
            std::lock_guard<std::mutex> lock(mutex);
            connected = true;
            told = callbacks;
        }
        for (ISimpleTCPCallback* c : told) c->OnConnect();
    }
    void disconnect() {
        std::lock_guard<std::mutex> lock(mutex);
        connected = false;
    }
    // The kinds of the frames queued so far.
    std::vector<int> queuedKinds() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<int> kinds;
        for (const Sent& s : sent)
            if (s.queued) kinds.push_back(s.frame.size() > 4 ? s.frame[4] : -1);
        return kinds;
    }
};

class FakeCommandLink : public IBoxCommandLink {
public:
    explicit FakeCommandLink(std::shared_ptr<FakeLinkState> state) : state(std::move(state)) {}
    void connect(const std::string& host, int port) override {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->connects.emplace_back(host, port);
    }
    void setKeepAlive(const std::vector<unsigned char>& frame, float) override {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->keepAlive.push_back(frame);
    }
    void addCallback(ISimpleTCPCallback* callback) override {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->callbacks.push_back(callback);
    }
    bool send(const std::vector<unsigned char>& frame, bool force, float wait) override {
        std::lock_guard<std::mutex> lock(state->mutex);
        const bool queued = force || state->connected;
        state->sent.push_back({frame, force, wait, queued});
        return queued;
    }
    bool isConnected() override {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->connected;
    }
    void discardReceived() override {
        std::lock_guard<std::mutex> lock(state->mutex);
        ++state->discards;
    }
    ~FakeCommandLink() override {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->callbacks.clear();
    }

private:
    std::shared_ptr<FakeLinkState> state;
};

struct FakeNetwork {
    struct Datagram {
        std::vector<unsigned char> bytes;
        std::string sender;
        int port;
    };
    std::deque<Datagram> waiting;
    // Binds of these ports fail.
    std::vector<int> refused;
    std::vector<int> binds;
    std::vector<std::string> bindAddresses;

    void deliver(int port, const std::vector<unsigned char>& bytes, const std::string& sender = "127.0.0.1") {
        waiting.push_back({bytes, sender, port});
    }
};

class FakeDatagramPort : public IDatagramPort {
public:
    FakeDatagramPort(std::shared_ptr<FakeNetwork> net, const std::string& bindAddress) : net(std::move(net)) {
        this->net->bindAddresses.push_back(bindAddress);
    }
    bool bind(int p) override {
        net->binds.push_back(p);
        for (int r : net->refused)
            if (r == p) return false;
        port = p;
        return true;
    }
    int receive(unsigned char* buffer, unsigned int capacity, std::string& sender) override {
        for (auto it = net->waiting.begin(); it != net->waiting.end(); ++it) {
            if (it->port != port) continue;
            const size_t n = std::min<size_t>(capacity, it->bytes.size());
            std::copy(it->bytes.begin(), it->bytes.begin() + static_cast<long>(n), buffer);
            sender = it->sender;
            net->waiting.erase(it);
            return static_cast<int>(n);
        }
        return 0;
    }

private:
    std::shared_ptr<FakeNetwork> net;
    int port = -1;
};

// A message the client posted to the overlay.
struct PostedBoxMessage {
    void* owner;
    std::string text;
    int colour;
    int durationMs;
};

// All fakes of one client.
struct FakeBoxWorld {
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    std::shared_ptr<FakeLinkState> link = std::make_shared<FakeLinkState>();
    std::shared_ptr<FakeNetwork> net = std::make_shared<FakeNetwork>();
    std::shared_ptr<std::vector<PostedBoxMessage>> messages = std::make_shared<std::vector<PostedBoxMessage>>();
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::wstring>> countdown = std::make_shared<std::vector<std::wstring>>();

    // Sleeping advances the clock; every countdown frame is recorded.
    BoxLinkEnvironment environment() const {
        BoxLinkEnvironment env = BoxLinkEnvironment::standalone();
        auto c = clock;
        env.secs = [c] { return c->now; };
        env.sleepMs = [c](uint32_t ms) {
            c->sleeps.push_back(ms);
            c->now += ms / 1000.0;
        };
        auto m = messages;
        env.message = [m](void* owner, const std::string& text, int colour, int ms) {
            m->push_back({owner, text, colour, ms});
        };
        auto l = log;
        env.log = [l](const std::string& line) { l->push_back(line); };
        auto f = countdown;
        env.countdownFrame = [f](const std::wstring& text) { f->push_back(text); };
        auto state = link;
        env.makeCommandLink = [state] { return std::unique_ptr<IBoxCommandLink>(new FakeCommandLink(state)); };
        auto n = net;
        env.makeDatagramPort = [n](const std::string& bindAddress) {
            return std::unique_ptr<IDatagramPort>(new FakeDatagramPort(n, bindAddress));
        };
        return env;
    }
};

// Every test program that includes this fails any box client made for, or
// moved to, an address off the loopback net.
class LoopbackBoxesOnly : public ::testing::Environment {
public:
    void SetUp() override {
        setBoxAddressCheckForTesting([](const std::string& address) {
            EXPECT_TRUE(isLoopbackAddress(address)) << "a box client for " << address << ", off the loopback net";
        });
    }
    void TearDown() override { setBoxAddressCheckForTesting(nullptr); }
};

inline ::testing::Environment* const loopbackBoxesOnly = ::testing::AddGlobalTestEnvironment(new LoopbackBoxesOnly);
