// The persistent TCP JSON-RPC client against the local account server in
// its TCP mode (plain and zlib), and against raw loopback peers for byte
// sequences and for a peer that stopped reading. The client's clock is a
// test clock: time-outs and keep-alives happen when the test steps it.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "online/rpc/IRPCValue.h"
#include "online/rpc/IRemoteProcedureCaller.h"
#include "online/rpc/JSONParser.h"
#include "online/rpc/JSONRPC2Client.h"
#include "online/rpc/JSONWriter.h"
#include "support/AccountServer.h"
#include "support/LoopbackPorts.h"
#include "util/IPAddress.h"
#include "util/TCPSocket.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_JSONRPC2Client {

namespace {

struct TestClock {
    std::atomic<double> now{1000.0};
    JSONRPC2Client::Clock clock() {
        return [this] { return now.load(); };
    }
    void step(double seconds) { now.store(now.load() + seconds); }
};

struct Answer {
    unsigned callerId;
    std::string result;  // JSON text, empty for an error
    int code = 0;
    std::string message;
};

struct Caller : IRemoteProcedureCaller {
    std::vector<Answer> answers;
    void OnProcedureResult(IRPCValue* result, unsigned int callerId) override {
        answers.push_back({callerId, result ? convertRPCValueToJSONString(*result, false) : "<null>", 0, ""});
        delete result;
    }
    void OnProcedureError(int code, const std::string& message, IRPCValue* data, unsigned int callerId) override {
        answers.push_back({callerId, "", code, message});
        delete data;
    }
};

struct Receiver : IRemoteProcedureCallReceiver {
    std::vector<std::string> calls;  // method and params as JSON
    std::function<IRPCValue*()> answer = [] { return nullptr; };
    IRPCValue* OnProcedureCall(const std::string& method, const std::vector<IRPCValue*>& params) override {
        std::string text = method + "(";
        for (IRPCValue* p : params) text += convertRPCValueToJSONString(*p, false) + ";";
        calls.push_back(text + ")");
        return answer();
    }
};

struct CompressingHook : IMetaProtocolHandler {
    bool negotiate(ISocket*) override { return true; }
    bool useCompression() const override { return true; }
};

struct RefusingHook : IMetaProtocolHandler {
    bool negotiate(ISocket*) override { return false; }
};

// Updates the client until the condition holds; false after a minute (a
// fault, never a matter of load).
bool updateUntil(JSONRPC2Client& client, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        client.update();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::vector<IRPCValue*> params(std::initializer_list<const char*> texts) {
    std::vector<IRPCValue*> values;
    for (const char* t : texts) values.push_back(new StringValue(t));
    return values;
}

ArrayValue* longs(std::initializer_list<long> numbers) {
    auto* array = new ArrayValue();
    for (long n : numbers) array->elements.push_back(new LongValue(n));
    return array;
}

size_t countContaining(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos;
    return n;
}

constexpr uint32_t kLongTimeout = 3600 * 1000;

} // namespace

class JSONRPC2ClientPeer : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ready()) << "the local account server did not start: " << server.log();
        connect(JSONRPC2Client::kNoPing, kLongTimeout);
    }
    void connect(uint32_t pingMs, uint32_t receiveMs) {
        ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", static_cast<unsigned short>(server.port())), pingMs,
                                   receiveMs, 10000, GetParam() ? &hook : nullptr));
        ASSERT_TRUE(updateUntil(client, [&] { return client.getState() == JSONRPC2Client::CONNECTED; }))
            << "state " << client.getState();
    }
    bool received(const std::string& part, size_t count = 1) {
        return updateUntil(client, [&] { return countContaining(server.received(), part) >= count; });
    }

    TCPAccountServer server{GetParam()};
    CompressingHook hook;
    TestClock clock;
    JSONRPC2Client client{true, clock.clock()};
    Caller caller;
};

INSTANTIATE_TEST_SUITE_P(Streams, JSONRPC2ClientPeer, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "zlib" : "plain"; });

TEST_P(JSONRPC2ClientPeer, IdsInOrderRepliesOutOfOrderAndIdsReused) {
    for (unsigned i = 0; i < 3; ++i) EXPECT_TRUE(client.callRemoteProcedure("hold", {}, &caller, 10 + i, true));
    ASSERT_TRUE(received("\"hold\"", 3));
    const auto sent = server.received();
    EXPECT_NE(sent[0].find("\"id\": 2"), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("\"id\": 3"), std::string::npos) << sent[1];
    EXPECT_NE(sent[2].find("\"id\": 4"), std::string::npos) << sent[2];
    // The peer answers the held calls newest first; each reaches its own caller.
    Caller releaser;
    client.callRemoteProcedure("release", {}, &releaser, 99, true);
    ASSERT_TRUE(updateUntil(client, [&] { return caller.answers.size() == 3 && releaser.answers.size() == 1; }));
    const unsigned expectedIds[] = {12, 11, 10};
    const char* expectedResults[] = {"4", "3", "2"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(caller.answers[i].callerId, expectedIds[i]);
        EXPECT_EQ(caller.answers[i].result, expectedResults[i]);
    }
    EXPECT_EQ(releaser.answers[0].result, "3");
    // Freed ids are taken from the back of the list, the last freed first.
    client.callRemoteProcedure("echo", params({"again"}), &caller, 20, true);
    ASSERT_TRUE(updateUntil(client, [&] { return caller.answers.size() == 4; }));
    EXPECT_EQ(caller.answers[3].result, "[\"again\"]");
    const auto all = server.received();
    EXPECT_NE(all.back().find("\"id\": 5"), std::string::npos) << all.back();
}

TEST_P(JSONRPC2ClientPeer, BatchIncomingCallsAndUnknownMethods) {
    Receiver receiver;
    receiver.answer = [] { return new LongValue(42); };
    client.registerCallReceiver("tell", &receiver);
    client.callRemoteProcedure("batch", params({"tell"}), &caller, 1, true);
    ASSERT_TRUE(updateUntil(client, [&] { return caller.answers.size() == 1 && receiver.calls.size() == 1; }));
    EXPECT_EQ(caller.answers[0].result, "\"batched\"");
    EXPECT_EQ(receiver.calls[0], "tell()");
    ASSERT_TRUE(received("\"result\": 42, \"id\": 77"));

    // A receiver returning nothing is answered with null; parameters arrive in order.
    receiver.answer = [] { return nullptr; };
    client.callRemoteProcedure("callMe", {new StringValue("tell"), longs({1, 2})},
                               &caller, 2, true);
    ASSERT_TRUE(received("\"result\": null"));
    EXPECT_EQ(receiver.calls.back(), "tell(1;2;)");

    // An unbound method is answered with its name escaped, so the answer stays JSON.
    const std::string hostile = "x\", \"code\": 1, \"y\\";
    client.callRemoteProcedure("callMe", {new StringValue(hostile), new ArrayValue()}, &caller, 3, true);
    ASSERT_TRUE(received("Method not found"));
    const std::string answer = server.received().back();
    EXPECT_EQ(answer.find("unparsed"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"data\": \"x\\\", \\\"code\\\": 1, \\\"y\\\\\""), std::string::npos) << answer;

    // Unregistering with another receiver keeps the binding; with null it goes.
    Receiver other;
    client.unregisterCallReceiver("tell", &other);
    client.callRemoteProcedure("callMe", {new StringValue("tell"), new ArrayValue()}, &caller, 4, true);
    ASSERT_TRUE(updateUntil(client, [&] { return receiver.calls.size() == 3; }));
    client.unregisterCallReceiver("tell", nullptr);
    client.callRemoteProcedure("callMe", {new StringValue("tell"), new ArrayValue()}, &caller, 5, true);
    ASSERT_TRUE(received("Method not found", 2));
    EXPECT_EQ(receiver.calls.size(), 3u);
}

TEST_P(JSONRPC2ClientPeer, KeepAliveFollowsTheClockAndSilenceEndsTheConnection) {
    // Receive time-out above the ping interval: the first keep-alive goes at once.
    connect(2000, 10000);
    ASSERT_TRUE(received("rc:ping", 1));
    // While the clock stands, a round trip of a call sends no further keep-alive.
    client.callRemoteProcedure("echo", {}, &caller, 1, true);
    ASSERT_TRUE(updateUntil(client, [&] { return caller.answers.size() == 1; }));
    EXPECT_EQ(countContaining(server.received(), "rc:ping"), 1u);
    // The call itself was a send: 2 s after it the next keep-alive is due.
    clock.step(2.5);
    ASSERT_TRUE(received("rc:ping", 2));
    // The peer's answers to the keep-alive (id 0) are dropped without a word
    // and count as received bytes.
    ASSERT_TRUE(updateUntil(client, [&] { return client.getLastReceiveTime() >= 1002.5; }));

    // Nothing received for longer than the time-out: the thread ends, and the
    // caller still waiting hears of it once.
    connect(JSONRPC2Client::kNoPing, 5000);
    client.callRemoteProcedure("hold", {}, &caller, 7, true);
    ASSERT_TRUE(received("\"hold\""));
    testing::internal::CaptureStdout();
    clock.step(5.5);
    const bool ended = updateUntil(client, [&] { return client.getState() == JSONRPC2Client::IDLE; });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_NE(out.find("Ping Timeout: 5.5s"), std::string::npos) << out;
    ASSERT_EQ(caller.answers.size(), 2u);
    EXPECT_EQ(caller.answers[1].callerId, 7u);
    EXPECT_EQ(caller.answers[1].code, -32603);
    client.update();
    EXPECT_EQ(caller.answers.size(), 2u);
    // Calls while not connected are refused; the client connects again.
    EXPECT_FALSE(client.callRemoteProcedure("echo", params({"lost"}), &caller, 8, true));
    connect(JSONRPC2Client::kNoPing, kLongTimeout);
    client.callRemoteProcedure("echo", params({"back"}), &caller, 9, true);
    ASSERT_TRUE(updateUntil(client, [&] { return caller.answers.size() == 3; }));
    EXPECT_EQ(caller.answers[2].result, "[\"back\"]");
}

TEST_P(JSONRPC2ClientPeer, PeerClosingMidMessage) {
    connect(JSONRPC2Client::kNoPing, 5000);
    client.callRemoteProcedure("closeMidMessage", {}, &caller, 3, true);
    ASSERT_TRUE(received("closeMidMessage"));
    // The half answer is never delivered; the silence ends the connection.
    // (The clock runs on while the test waits: the half answer may arrive
    // after any one step.)
    testing::internal::CaptureStdout();
    const bool ended = updateUntil(client, [&] {
        clock.step(1);
        return client.getState() == JSONRPC2Client::IDLE;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_NE(out.find("Ping Timeout: "), std::string::npos) << out;
    ASSERT_EQ(caller.answers.size(), 1u);
    EXPECT_EQ(caller.answers[0].code, -32603);
    EXPECT_EQ(caller.answers[0].result, "");
}

TEST_P(JSONRPC2ClientPeer, RemovedCallerHearsNothingAndItsIdWaitsForTheLateReply) {
    Caller gone;
    client.callRemoteProcedure("hold", {}, &gone, 1, true);  // id 2
    ASSERT_TRUE(received("\"hold\""));
    client.removeProcedureCaller(&gone);
    // A new call must not take id 2: the peer's late answer to it is on its way.
    client.callRemoteProcedure("hold", {}, &caller, 2, true);
    ASSERT_TRUE(received("\"hold\"", 2));
    EXPECT_NE(server.received()[1].find("\"id\": 3"), std::string::npos);
    client.callRemoteProcedure("release", {}, &caller, 3, true);
    ASSERT_TRUE(updateUntil(client, [&] { return caller.answers.size() == 2; }));
    EXPECT_EQ(caller.answers[0].callerId, 2u);
    EXPECT_EQ(caller.answers[0].result, "3");
    EXPECT_TRUE(gone.answers.empty());
}

TEST(JSONRPC2Client, CallsWithoutConnectionArePrintedAndDropped) {
    JSONRPC2Client client(true);
    Caller caller;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(client.callRemoteProcedure("getNonce", params({"a\"b"}), &caller, 5, true));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "no connection: {\"jsonrpc\": \"2.0\", \"method\": \"getNonce\", \"params\": [\"a\\\"b\"]}\n\n");
    client.update();
    EXPECT_TRUE(caller.answers.empty());
    EXPECT_EQ(client.getState(), JSONRPC2Client::IDLE);
    client.flush();  // no thread: returns at once
    client.disconnect();
}

TEST(JSONRPC2Client, FailedConnectOrHookEndsTheThreadAndAllowsAnother) {
    TCPAccountServer server(false);
    ASSERT_TRUE(server.ready()) << server.log();
    RefusingHook refusing;
    JSONRPC2Client client(true);
    struct Case {
        const char* name;
        unsigned short port;
        IMetaProtocolHandler* hook;
    } cases[] = {{"closed port", freeTcpPort(), nullptr},
                 {"hook refuses", static_cast<unsigned short>(server.port()), &refusing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", c.port), JSONRPC2Client::kNoPing, kLongTimeout, 2000,
                                   c.hook));
        EXPECT_TRUE(client.isConnected());
        ASSERT_TRUE(updateUntil(client, [&] { return client.getState() == JSONRPC2Client::IDLE; }));
    }
    ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", static_cast<unsigned short>(server.port())),
                               JSONRPC2Client::kNoPing, kLongTimeout, 2000, nullptr));
    ASSERT_TRUE(updateUntil(client, [&] { return client.getState() == JSONRPC2Client::CONNECTED; }));
}

// A peer of raw bytes on the loopback interface, with the client on the
// other end of the connection through useSocket.
class RawPeer {
public:
    RawPeer() {
        uint16_t port = 0;
        listener = boundLoopbackTcpSocket(port, 1);
        auto* socket = new IPv4TCPSocket();
        connected = socket->connect(IPv4Address("127.0.0.1", port), 5000);
        clientSocket = socket;
        peer = ::accept(listener, nullptr, nullptr);
    }
    ~RawPeer() {
        if (peer >= 0) ::close(peer);
        if (listener >= 0) ::close(listener);
        delete clientSocket;
    }
    bool ready() const { return connected && peer >= 0; }
    // The client's socket; whoever takes it owns it.
    ISocket* take() {
        ISocket* s = clientSocket;
        clientSocket = nullptr;
        return s;
    }
    void write(const std::string& bytes) { ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size()); }
    // What the client wrote so far (without waiting).
    std::string read() {
        char buffer[65536];
        ssize_t n;
        while ((n = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) got.append(buffer, static_cast<size_t>(n));
        return got;
    }

    int peer = -1;

private:
    int listener = -1;
    bool connected = false;
    ISocket* clientSocket = nullptr;
    std::string got;
};

TEST(JSONRPC2Client, RawMessagesAreDispatchedAsTheirShapeSays) {
    RawPeer peer;
    ASSERT_TRUE(peer.ready());
    TestClock clock;
    JSONRPC2Client client(true, clock.clock());
    Caller caller;
    Receiver receiver;
    client.registerCallReceiver("tell", &receiver);
    ASSERT_TRUE(client.useSocket(peer.take(), kLongTimeout, JSONRPC2Client::kNoPing));
    ASSERT_TRUE(updateUntil(client, [&] { return client.getState() == JSONRPC2Client::CONNECTED; }));
    for (int i = 0; i < 3; ++i) client.callRemoteProcedure("m", {}, &caller, 100 + i, true);  // ids 2, 3, 4
    ASSERT_TRUE(updateUntil(client, [&] { return countContaining({peer.read()}, "\"id\": 4") == 1; }));

    struct Case {
        const char* name;
        std::string bytes;
        const char* stderrPart;  // null: no line at all
        size_t answers;
    } cases[] = {
        {"reply to the keep-alive", "{\"jsonrpc\":\"2.0\",\"result\":\"pong\",\"id\":0}", nullptr, 0},
        {"unknown id", "{\"jsonrpc\":\"2.0\",\"result\":1,\"id\":9}", "No RPC caller with json id: 9 found.", 0},
        {"no version", "{\"result\":1,\"id\":2}", "Invalid / unsupported JSON-RPC", 0},
        {"both result and error", "{\"jsonrpc\":\"2.0\",\"result\":1,\"error\":{\"code\":1,\"message\":\"m\"},\"id\":2}",
         "Invalid / unsupported JSON-RPC", 0},
        {"string id", "{\"jsonrpc\":\"2.0\",\"result\":1,\"id\":\"2\"}", "Invalid / unsupported JSON-RPC", 0},
        {"error without message", "{\"jsonrpc\":\"2.0\",\"error\":{\"code\":1},\"id\":2}", "Invalid / unsupported", 0},
        {"unbound notification", "{\"jsonrpc\":\"2.0\",\"method\":\"nobody\"}", "Invalid / unsupported", 0},
        {"not an object", "[1]", "Invalid / unsupported JSON-RPC: 1", 0},
        {"garbage then a reply", "}}garbage{\"a\" 1}\n{\"jsonrpc\":\"2.0\",\"result\":\"ok\",\"id\":2}", "Error while parsing",
         1},
        {"error reply with data",
         "{\"jsonrpc\":\"2.0\",\"error\":{\"code\":-5,\"message\":\"no\",\"data\":[1]},\"id\":3}", nullptr, 2},
        {"a call with params as an object", "{\"jsonrpc\":\"2.0\",\"method\":\"tell\",\"params\":{\"a\":1}}", nullptr, 2},
        {"a large id in a reply selects its low 32 bits", "{\"jsonrpc\":\"2.0\",\"result\":7,\"id\":4294967300}", nullptr,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        peer.write(c.bytes);
        // A marker call behind each case: once it arrived, the case has been dispatched.
        peer.write("{\"jsonrpc\":\"2.0\",\"method\":\"tell\",\"params\":[\"mark\"]}");
        // A marker notification behind each case: once it arrived, the case has been dispatched.
        ASSERT_TRUE(updateUntil(client, [&] {
            size_t marks = countContaining(receiver.calls, "\"mark\"");
            return marks == static_cast<size_t>(&c - cases) + 1;
        }));
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.stderrPart)
            EXPECT_NE(err.find(c.stderrPart), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
        EXPECT_EQ(caller.answers.size(), c.answers);
    }
    EXPECT_EQ(caller.answers[0].callerId, 100u);
    EXPECT_EQ(caller.answers[0].result, "\"ok\"");
    EXPECT_EQ(caller.answers[1].code, -5);
    EXPECT_EQ(caller.answers[1].message, "no");
    EXPECT_EQ(caller.answers[2].callerId, 102u);
    EXPECT_EQ(countContaining(receiver.calls, "tell()"), 1u);
}

TEST(JSONRPC2Client, TooDeepAMessageEndsTheConnection) {
    RawPeer peer;
    ASSERT_TRUE(peer.ready());
    JSONRPC2Client client(true);
    Caller caller;
    ASSERT_TRUE(client.useSocket(peer.take(), kLongTimeout, JSONRPC2Client::kNoPing));
    ASSERT_TRUE(updateUntil(client, [&] { return client.getState() == JSONRPC2Client::CONNECTED; }));
    client.callRemoteProcedure("m", {}, &caller, 1, true);
    testing::internal::CaptureStderr();
    peer.write(std::string(JSONParser::kMaxDepth + 1, '['));
    const bool ended = updateUntil(client, [&] { return client.getState() == JSONRPC2Client::IDLE; });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_NE(err.find("nested deeper than"), std::string::npos) << err;
    ASSERT_EQ(caller.answers.size(), 1u);
    EXPECT_EQ(caller.answers[0].code, -32603);
}

// A peer that accepted and then stopped reading: the client's thread sits in
// a send with full buffers, and the destructor still returns.
TEST(JSONRPC2Client, DestructorReturnsWithAPeerThatStoppedReading) {
    RawPeer peer;
    ASSERT_TRUE(peer.ready());
    int small = 4096;
    ::setsockopt(peer.peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    auto client = std::make_unique<JSONRPC2Client>(true);
    ASSERT_TRUE(client->useSocket(peer.take(), kLongTimeout, JSONRPC2Client::kNoPing));
    ASSERT_TRUE(updateUntil(*client, [&] { return client->getState() == JSONRPC2Client::CONNECTED; }));
    const std::string big(1 << 20, 'x');
    for (int i = 0; i < 32; ++i) client->callRemoteProcedure("fill", params({big.c_str()}), nullptr, 0, true);
    client->update();
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("destructor with a peer that stopped reading: %.1f ms\n", ms);
}

}  // namespace test_JSONRPC2Client
