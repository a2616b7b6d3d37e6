// The persistent TCP JSON-RPC client over loopback: calls per second with
// small replies, plain and as zlib streams (goal: at least 5,000 per second
// plain), 256 calls in flight; the peer is a second client answering on its
// own thread. And the destructor's time with a peer that stopped reading
// while megabytes wait to be written.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "online/rpc/IRPCValue.h"
#include "online/rpc/IRemoteProcedureCaller.h"
#include "online/rpc/JSONRPC2Client.h"
#include "support/LoopbackPorts.h"
#include "util/IPAddress.h"
#include "util/TCPSocket.h"
#include "util/ZSocket.h"

namespace {

struct Echo : IRemoteProcedureCallReceiver {
    IRPCValue* OnProcedureCall(const std::string&, const std::vector<IRPCValue*>& params) override {
        return new LongValue(static_cast<long>(params.size()));
    }
};

struct Counter : IRemoteProcedureCaller {
    long answers = 0;
    void OnProcedureResult(IRPCValue* result, unsigned int) override {
        delete result;
        ++answers;
    }
};

struct Compress : IMetaProtocolHandler {
    bool negotiate(ISocket*) override { return true; }
    bool useCompression() const override { return true; }
};

// A client connected to a peer client that answers "echo" on its own thread.
struct Loopback {
    explicit Loopback(bool zlib) {
        uint16_t port = 0;
        const int listener = boundLoopbackTcpSocket(port, 1);
        ok = client.connect(IPv4Address("127.0.0.1", port), JSONRPC2Client::kNoPing, 3600000, 5000,
                            zlib ? &compress : nullptr);
        const int accepted = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        ISocket* socket = new IPv4TCPSocket(accepted);
        if (zlib) socket = new ZSocket(socket, 1048576, 1048576, 9, true);
        peer.registerCallReceiver("echo", &echo);
        ok = ok && accepted >= 0 && peer.useSocket(socket, 3600000, JSONRPC2Client::kNoPing);
        answering = std::thread([this] {
            while (!stop) {
                peer.update();
                std::this_thread::yield();
            }
        });
        while (ok && client.getState() != JSONRPC2Client::CONNECTED) client.update();
    }
    ~Loopback() {
        stop = true;
        answering.join();
    }
    Compress compress;
    Echo echo;
    JSONRPC2Client client{false};
    JSONRPC2Client peer{false};
    std::atomic<bool> stop{false};
    std::thread answering;
    bool ok = false;
};

void BM_TCPCallsPerSecond(benchmark::State& state) {
    Loopback loop(state.range(0) != 0);
    if (!loop.ok) {
        state.SkipWithError("no loopback connection");
        return;
    }
    Counter counter;
    constexpr int kInFlight = 256;
    long calls = 0;
    for (auto _ : state) {
        for (int i = 0; i < kInFlight; ++i)
            loop.client.callRemoteProcedure("echo", {new LongValue(i)}, &counter, 1, true);
        calls += kInFlight;
        while (counter.answers < calls) {
            loop.client.update();
            std::this_thread::yield();
        }
    }
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TCPCallsPerSecond)->Arg(0)->Arg(1)->ArgName("zlib")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TCPDestructorWithPeerNotReading(benchmark::State& state) {
    const std::string big(1 << 20, 'x');
    for (auto _ : state) {
        state.PauseTiming();
        uint16_t port = 0;
        const int listener = boundLoopbackTcpSocket(port, 1);
        auto client = std::make_unique<JSONRPC2Client>(false);
        client->connect(IPv4Address("127.0.0.1", port), JSONRPC2Client::kNoPing, 3600000, 5000, nullptr);
        const int accepted = ::accept(listener, nullptr, nullptr);
        while (client->getState() != JSONRPC2Client::CONNECTED) client->update();
        for (int i = 0; i < 16; ++i) client->callRemoteProcedure("fill", {new StringValue(big)}, nullptr, 0, true);
        client->update();
        state.ResumeTiming();
        client.reset();
        state.PauseTiming();
        ::close(accepted);
        ::close(listener);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TCPDestructorWithPeerNotReading)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
