// The threaded stream socket over a fake wrapped socket, one scenario per row.
// Every scenario runs with a probe thread that keeps reading the state: each
// call into the wrapped socket waits until the probe has read it twice, so a
// state lock held across such a call shows as a counted failure (bounded)
// instead of a hang. Waits are bounded polls, never timings.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeComSocket.h"
#include "sensors/devices/ConcurrentComSocket.h"

namespace {

using Strings = std::vector<std::string>;
constexpr int kNotConnected = ConcurrentComSocket::NOT_CONNECTED, kConnected = ConcurrentComSocket::CONNECTED,
              kEstablished = ConcurrentComSocket::ESTABLISHED, kTrying = ConcurrentComSocket::TRYING;

class Rig {
public:
    Rig() {
        socket.onEnter = [this] { checkStateLockIsFree(); };
        wrapper = std::make_unique<ConcurrentComSocket>(&socket);
        probing = true;
        prober = std::thread([this] {
            while (probing) {
                wrapper->getCurrentState();
                ++probes;
                std::this_thread::yield();
            }
        });
    }
    ~Rig() { destroy(); }

    int state() { return wrapper->getCurrentState(); }
    bool becomes(int wanted) {
        return pollUntil([&] { return state() == wanted; });
    }
    // An attempt that succeeds, then the take-over: the state is CONNECTED.
    void connect(const std::string& address) {
        ASSERT_EQ(wrapper->tryConnectSocket(address), kTrying);
        ASSERT_TRUE(becomes(kEstablished));
        ASSERT_EQ(wrapper->tryConnectSocket(address), kEstablished);
        ASSERT_EQ(state(), kConnected);
    }
    // The owner's order: the wrapper goes first, the wrapped socket after it.
    void destroy() {
        probing = false;
        if (prober.joinable()) prober.join();
        wrapper.reset();
    }
    bool destroyed() const { return !wrapper; }

    FakeComSocket socket;
    std::unique_ptr<ConcurrentComSocket> wrapper;
    std::atomic<int> lockedCalls{0};

private:
    void checkStateLockIsFree() {
        if (!probing) return;
        const long start = probes;
        const bool free = pollUntil([&] { return !probing || probes >= start + 2; }, 2000);
        if (!free && probing) ++lockedCalls;
    }

    std::atomic<bool> probing{false};
    std::atomic<long> probes{0};
    std::thread prober;
};

struct Scenario {
    const char* name;
    void (*run)(Rig& rig);
};
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

void newWrapperPassesNothingOn(Rig& rig) {
    EXPECT_EQ(rig.state(), kNotConnected);
    char buffer[8] = {};
    rig.socket.queue("data");
    EXPECT_EQ(rig.wrapper->send("abc", 3), 0);
    EXPECT_EQ(rig.wrapper->recv(buffer, sizeof buffer), 0);
    EXPECT_EQ(rig.wrapper->getAvailableBytes(), 0);
    // Nothing asked for a connection, so the thread leaves the socket alone.
    pollUntil([] { return false; }, 20);
    EXPECT_EQ(rig.socket.calls(), Strings{});
}

void failingConnectsEndInNotConnected(Rig& rig) {
    rig.socket.behaviour = FakeComSocket::Connect::FAIL;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(rig.wrapper->tryConnectSocket("AA:BB"), kTrying) << attempt;
        EXPECT_TRUE(rig.becomes(kNotConnected)) << attempt;
        EXPECT_EQ(rig.socket.count("connect AA:BB"), attempt);
    }
    // Each attempt starts from a closed socket.
    EXPECT_EQ(rig.socket.calls(), (Strings{"close", "connect AA:BB", "close", "connect AA:BB", "close",
                                           "connect AA:BB"}));
    char buffer[4];
    EXPECT_EQ(rig.wrapper->recv(buffer, sizeof buffer), 0);
}

void successHandsOverOnTheNextRequest(Rig& rig) {
    rig.socket.queue("$GPGGA");
    EXPECT_EQ(rig.wrapper->tryConnectSocket("00:11"), kTrying);
    ASSERT_TRUE(rig.becomes(kEstablished));
    // Established but not taken over: still no data.
    char buffer[16] = {};
    EXPECT_EQ(rig.wrapper->recv(buffer, sizeof buffer), 0);
    EXPECT_EQ(rig.wrapper->tryConnectSocket("other"), kEstablished);
    EXPECT_EQ(rig.state(), kConnected);
    EXPECT_EQ(rig.wrapper->getAvailableBytes(), 6);
    EXPECT_EQ(rig.wrapper->recv(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "$GPG");
    EXPECT_EQ(rig.wrapper->recv(buffer, sizeof buffer), 2);
    EXPECT_EQ(rig.wrapper->send("$ALT,", 5), 5);
    EXPECT_EQ(rig.socket.sent(), "$ALT,");
    // The take-over itself asked nothing of the socket: one attempt, to the first address.
    EXPECT_EQ(rig.socket.count("connect 00:11"), 1);
    EXPECT_EQ(rig.socket.count("connect other"), 0);
}

void blockingConnectsBothWays(Rig& rig) {
    // The blocking connect: the first success leaves ESTABLISHED, the second call takes it over.
    EXPECT_TRUE(rig.wrapper->connectSocket("00:11"));
    EXPECT_EQ(rig.state(), kEstablished);
    EXPECT_EQ(rig.wrapper->send("x", 1), 0);
    EXPECT_TRUE(rig.wrapper->connectSocket("00:11"));
    EXPECT_EQ(rig.state(), kConnected);
    EXPECT_EQ(rig.wrapper->send("x", 1), 1);
    // Connected, it reconnects; a failure answers false and leaves NOT_CONNECTED.
    rig.socket.behaviour = FakeComSocket::Connect::FAIL;
    EXPECT_FALSE(rig.wrapper->connectSocket("22:33"));
    EXPECT_EQ(rig.state(), kNotConnected);
    EXPECT_EQ(rig.socket.count("connect 00:11"), 1);
    EXPECT_EQ(rig.socket.count("connect 22:33"), 1);
}

void aLongAttemptKeepsItsAddress(Rig& rig) {
    rig.socket.behaviour = FakeComSocket::Connect::BLOCK;
    EXPECT_EQ(rig.wrapper->tryConnectSocket("first"), kTrying);
    ASSERT_TRUE(pollUntil([&] { return rig.socket.insideConnect.load(); }));
    // The owner's calls return at once while the connect blocks.
    char buffer[4];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.wrapper->tryConnectSocket("second"), kTrying);
        EXPECT_EQ(rig.wrapper->recv(buffer, sizeof buffer), 0);
    }
    EXPECT_EQ(rig.state(), kTrying);
    rig.socket.release();
    ASSERT_TRUE(rig.becomes(kEstablished));
    EXPECT_EQ(rig.wrapper->tryConnectSocket("second"), kEstablished);
    EXPECT_EQ(rig.socket.calls(), (Strings{"close", "connect first"}));
}

void aRequestWhileConnectedReconnects(Rig& rig) {
    rig.connect("first");
    EXPECT_EQ(rig.wrapper->tryConnectSocket("second"), kTrying);
    ASSERT_TRUE(rig.becomes(kEstablished));
    EXPECT_EQ(rig.socket.calls(), (Strings{"close", "connect first", "close", "connect second"}));
}

void aCloseKeepsTheState(Rig& rig) {
    rig.connect("00:11");
    const int closes = rig.socket.count("close");
    rig.wrapper->closeSocket();
    EXPECT_TRUE(pollUntil([&] { return rig.socket.count("close") == closes + 1; }));
    EXPECT_FALSE(rig.socket.isOpen());
    EXPECT_EQ(rig.state(), kConnected);
    // The wrapped socket now reports the closed link itself.
    char buffer[4];
    EXPECT_LE(rig.wrapper->recv(buffer, sizeof buffer), 0);
    EXPECT_EQ(rig.socket.count("recv"), 1);
    // A new request starts a new connection.
    EXPECT_EQ(rig.wrapper->tryConnectSocket("00:11"), kTrying);
    EXPECT_TRUE(rig.becomes(kEstablished));
}

void aCloseReachesARecvInProgress(Rig& rig) {
    rig.connect("00:11");
    rig.socket.recvWaitsForClose = true;
    std::atomic<int> received{1};
    std::thread owner([&] {
        char buffer[8];
        received = rig.wrapper->recv(buffer, sizeof buffer);
    });
    ASSERT_TRUE(pollUntil([&] { return rig.socket.insideRecv.load(); }));
    // The close must not wait for the read: the connection thread closes
    // while the owner's recv is still inside the wrapped socket.
    rig.wrapper->closeSocket();
    owner.join();
    EXPECT_TRUE(rig.socket.closedDuringRecv);
    EXPECT_LE(received, 0);
    EXPECT_EQ(rig.state(), kConnected);
}

void destroyingAnIdleWrapperClosesOnce(Rig& rig) {
    rig.destroy();
    EXPECT_EQ(rig.socket.calls(), Strings{"close"});
}

void destroyingDuringAnAttemptWaitsForIt(Rig& rig) {
    rig.socket.behaviour = FakeComSocket::Connect::BLOCK;
    EXPECT_EQ(rig.wrapper->tryConnectSocket("00:11"), kTrying);
    ASSERT_TRUE(pollUntil([&] { return rig.socket.insideConnect.load(); }));
    std::atomic<bool> entered{false}, done{false};
    std::thread destroyer([&] {
        entered = true;
        rig.destroy();
        done = true;
    });
    ASSERT_TRUE(pollUntil([&] { return entered.load(); }));
    // Give the destructor every chance to return early; it must not.
    pollUntil([&] { return done.load(); }, 50);
    EXPECT_FALSE(done) << "the destructor returned while the attempt was still running";
    rig.socket.release();
    EXPECT_TRUE(pollUntil([&] { return done.load(); }));
    destroyer.join();
    EXPECT_EQ(rig.socket.calls(), (Strings{"close", "connect 00:11", "close"}));
}

const Scenario kScenarios[] = {
    {"NewWrapperPassesNothingOn", newWrapperPassesNothingOn},
    {"FailingConnectsEndInNotConnected", failingConnectsEndInNotConnected},
    {"SuccessHandsOverOnTheNextRequest", successHandsOverOnTheNextRequest},
    {"BlockingConnectsBothWays", blockingConnectsBothWays},
    {"ALongAttemptKeepsItsAddress", aLongAttemptKeepsItsAddress},
    {"ARequestWhileConnectedReconnects", aRequestWhileConnectedReconnects},
    {"ACloseKeepsTheState", aCloseKeepsTheState},
    {"ACloseReachesARecvInProgress", aCloseReachesARecvInProgress},
    {"DestroyingAnIdleWrapperClosesOnce", destroyingAnIdleWrapperClosesOnce},
    {"DestroyingDuringAnAttemptWaitsForIt", destroyingDuringAnAttemptWaitsForIt},
};

class ConcurrentComSocketScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(ConcurrentComSocketScenario, Runs) {
    Rig rig;
    GetParam().run(rig);
    const int locked = rig.lockedCalls;
    rig.destroy();
    EXPECT_EQ(locked, 0) << "the state lock was held across a call into the wrapped socket";
    EXPECT_FALSE(rig.socket.insideConnect);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ConcurrentComSocketScenario, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
