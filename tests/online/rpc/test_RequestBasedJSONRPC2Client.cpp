// The HTTPS JSON-RPC client with its real sender against the local account
// server (a port from bind-to-0 and a certificate of the test CA): batching,
// reply order, ids, repetitions, bad answers, time-outs and trust.
#include "online/rpc/CURLRequestSender.h"
#include "online/rpc/IRPCValue.h"
#include "online/rpc/IRemoteProcedureCaller.h"
#include "online/rpc/JSONWriter.h"
#include "online/rpc/RequestBasedJSONRPC2Client.h"
#include "online/rpc/URLLibrary.h"

#include "support/AccountServer.h"
#include "support/LoopbackPorts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_RequestBasedJSONRPC2Client {

namespace {

struct Answer {
    unsigned int callerId;
    bool isError;
    int code;
    std::string text;  // the result as JSON, or the error message
    std::string data;  // the error data as JSON
};

struct RecordingCaller : IRemoteProcedureCaller {
    std::vector<Answer> answers;
    void OnProcedureResult(IRPCValue* result, unsigned int callerId) override {
        std::unique_ptr<IRPCValue> owned(result);
        answers.push_back({callerId, false, 0, owned ? convertRPCValueToJSONString(*owned, true) : "<null>", ""});
    }
    void OnProcedureError(int code, const std::string& message, IRPCValue* data, unsigned int callerId) override {
        std::unique_ptr<IRPCValue> owned(data);
        answers.push_back({callerId, true, code, message, owned ? convertRPCValueToJSONString(*owned, true) : ""});
    }
};

struct URLLibrary {
    URLLibrary() { initURLLibraryGlobally(); }
    ~URLLibrary() { cleanupURLLibraryGlobally(); }
};

class RPCClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library = new URLLibrary(); }
    static void TearDownTestSuite() { delete library; }

    // A client over a sender for the URL that trusts the test CA.
    void connect(const std::string& url, long lowSpeedSeconds = 30) {
        ASSERT_FALSE(testcerts::folder().empty()) << "openssl could not make the test certificates";
        sender = std::make_unique<CURLRequestSender>(url, false, false, false);
        ASSERT_TRUE(sender->addTrustedCAFile(testcerts::caFile()));
        sender->setTimeouts(10, lowSpeedSeconds);
        client = std::make_unique<RequestBasedJSONRPC2Client>(sender.get(), 1, false);
    }
    void connect(AccountServer& server, long lowSpeedSeconds = 30) {
        ASSERT_TRUE(server.ready()) << server.log();
        connect(server.url(), lowSpeedSeconds);
    }

    // Frames until the callers have that many answers in all (or a minute has passed).
    void updateUntil(size_t count, const std::vector<RecordingCaller*>& callers) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto total = [&] {
            size_t n = 0;
            for (RecordingCaller* c : callers) n += c->answers.size();
            return n;
        };
        while (total() < count && std::chrono::steady_clock::now() < end) {
            client->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(total(), count);
    }
    void call(const std::string& method, RecordingCaller* caller, unsigned int callerId,
              std::vector<IRPCValue*> params = {}) {
        EXPECT_TRUE(client->callRemoteProcedure(method, params, caller, callerId, true));
    }

    static URLLibrary* library;
    std::unique_ptr<CURLRequestSender> sender;
    std::unique_ptr<RequestBasedJSONRPC2Client> client;
};

URLLibrary* RPCClientTest::library = nullptr;

TEST_F(RPCClientTest, CallsOfOneFrameTravelInOnePostAndAnswersComeLater) {
    AccountServer server;
    connect(server);
    RecordingCaller caller;
    call("getNonce", &caller, 5);
    call("sendClientStats", &caller, 9, {new LongValue(1)});
    call("noSuchMethod", &caller, 4, {createRPCValue(std::string("line\nfeed\0nul"))});
    client->update();
    EXPECT_TRUE(caller.answers.empty()) << "never inside the frame that made the calls";
    updateUntil(3, {&caller});
    EXPECT_EQ(caller.answers[0].callerId, 5u);
    EXPECT_FALSE(caller.answers[0].isError);
    EXPECT_EQ(caller.answers[0].text.size(), 34u) << "a nonce string";
    EXPECT_EQ(caller.answers[1].callerId, 9u);
    EXPECT_EQ(caller.answers[1].text, "true");
    EXPECT_TRUE(caller.answers[2].isError);
    EXPECT_EQ(caller.answers[2].code, -32601);
    EXPECT_EQ(caller.answers[2].text, "Method not found");
    EXPECT_EQ(caller.answers[2].data, "\"noSuchMethod\"");
    const std::vector<std::string> posts = server.posts();
    ASSERT_EQ(posts.size(), 1u);
    // Three lines: the line feed inside the parameter was escaped.
    EXPECT_NE(posts[0].find("\"body\": \"{\\\"jsonrpc\\\": \\\"2.0\\\", \\\"method\\\": \\\"getNonce\\\", "
                            "\\\"params\\\": [], \\\"id\\\": 0}\\n{"),
              std::string::npos)
        << posts[0];
    EXPECT_NE(posts[0].find("\"params\": [\"line\\nfeed\"]"), std::string::npos)
        << "the server read the parameter back whole: " << posts[0];
}

TEST_F(RPCClientTest, AnswersInBodyOrderAndIdsReused) {
    // Answers in the reverse order of the calls, then the default answers.
    AccountServer server(R"([{"body": "{\"jsonrpc\": \"2.0\", \"id\": 1, \"result\": \"second\"}\n{\"jsonrpc\": \"2.0\", \"id\": 0, \"result\": \"first\"}"}])");
    connect(server);
    RecordingCaller first, second;
    call("a", &first, 1);
    call("b", &second, 2);
    updateUntil(2, {&first, &second});
    ASSERT_EQ(first.answers.size(), 1u);
    ASSERT_EQ(second.answers.size(), 1u);
    EXPECT_EQ(first.answers[0].text, "\"first\"");
    EXPECT_EQ(second.answers[0].text, "\"second\"");
    // Both ids are free again: the next calls get them back, oldest first.
    call("sendClientStats", &first, 1);
    updateUntil(3, {&first, &second});
    const std::vector<std::string> posts = server.posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[1].find("\\\"id\\\": 1}"), std::string::npos) << posts[1];
}

TEST_F(RPCClientTest, FailuresReachEveryCallerOfTheBatchOnce) {
    const struct {
        const char* what;
        std::string script;
        size_t posts;
        const char* message;
    } cases[] = {
        {"a dropped connection is tried twice", R"([{"close": true}, {"close": true}])", 2,
         "Sending of request unsuccessful."},
        {"another content type is final at once",
         R"([{"content_type": "text/html", "body": "{\"jsonrpc\": \"2.0\", \"id\": 0, \"result\": 1}"}])", 1,
         "Bad response from server."},
        {"answers nobody can use",
         R"([{"body": "[1]{\"jsonrpc\": \"2.0\", \"result\": 1}{\"jsonrpc\": \"1.0\", \"id\": 0, \"result\": 1}{\"jsonrpc\": \"2.0\", \"id\": 1, \"result\": 1, \"error\": {\"code\": 1, \"message\": \"m\"}}{\"jsonrpc\": \"2.0\", \"id\": 77, \"result\": 1}{\"jsonrpc\": \"2.0\", \"id\": 0, \"error\": {\"code\": \"x\"}}{\"unfinished\": "}])",
         1, "Bad response from server."},
        {"an HTTP error status with a text body", R"([{"status": 500, "content_type": "text/plain", "body": "oops"}])",
         1, "Bad response from server."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AccountServer server(c.script);
        connect(server);
        RecordingCaller caller;
        call("getNonce", &caller, 5);
        call("getNonce", &caller, 6);
        EXPECT_TRUE(client->callRemoteProcedure("pushAppTrackerData", {}, nullptr, 0, true));
        updateUntil(2, {&caller});
        for (const Answer& answer : caller.answers) {
            EXPECT_TRUE(answer.isError);
            EXPECT_EQ(answer.code, -32603);
            EXPECT_EQ(answer.text, c.message);
            EXPECT_EQ(answer.data, "");
        }
        EXPECT_EQ(caller.answers[0].callerId, 5u);
        EXPECT_EQ(caller.answers[1].callerId, 6u);
        EXPECT_EQ(server.posts().size(), c.posts);
        // The ids were released: the client goes on working.
        call("sendClientStats", &caller, 9);
        updateUntil(3, {&caller});
        EXPECT_EQ(caller.answers[2].text, "true");
    }
}

TEST_F(RPCClientTest, UnreachableServer) {
    connect("https://127.0.0.1:" + std::to_string(freeLoopbackPort(SOCK_STREAM)) + "/rpc");
    RecordingCaller caller;
    call("getNonce", &caller, 5);
    updateUntil(1, {&caller});
    EXPECT_TRUE(caller.answers[0].isError);
    EXPECT_EQ(caller.answers[0].code, -32603);
    EXPECT_EQ(caller.answers[0].text, "Sending of request unsuccessful.");
}

TEST_F(RPCClientTest, AnAnswerNeverSentEndsAfterTheTimeOut) {
    AccountServer server(R"([{"delay": 20}, {"delay": 20}])");
    connect(server, 1);
    RecordingCaller caller;
    call("getNonce", &caller, 5);
    updateUntil(1, {&caller});
    EXPECT_EQ(caller.answers[0].code, -32603);
    EXPECT_EQ(caller.answers[0].text, "Sending of request unsuccessful.");
}

TEST_F(RPCClientTest, AnUntrustedCertificateIsATransportFailure) {
    AccountServer server("", true);
    connect(server);
    RecordingCaller caller;
    call("getNonce", &caller, 5);
    updateUntil(1, {&caller});
    EXPECT_EQ(caller.answers[0].code, -32603);
    EXPECT_EQ(caller.answers[0].text, "Sending of request unsuccessful.");
    EXPECT_TRUE(server.posts().empty()) << "nothing was sent to it";
}

TEST_F(RPCClientTest, NotificationsAreNeverAnswered) {
    AccountServer server;
    connect(server);
    RecordingCaller caller;
    EXPECT_TRUE(client->callRemoteProcedure("pushAppTrackerData", {new LongValue(3)}, nullptr, 0, true));
    call("sendClientStats", &caller, 9);
    updateUntil(1, {&caller});
    EXPECT_EQ(caller.answers[0].callerId, 9u);
    const std::vector<std::string> posts = server.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find("{\\\"jsonrpc\\\": \\\"2.0\\\", \\\"method\\\": \\\"pushAppTrackerData\\\", "
                            "\\\"params\\\": [3]}\\n"),
              std::string::npos)
        << posts[0];
}

TEST_F(RPCClientTest, ARemovedCallersIdIsNotGivenAwayBeforeItsAnswer) {
    // The first answer, for id 0, arrives late: after the second call was made.
    AccountServer server(R"([{"delay": 1, "body": "{\"jsonrpc\": \"2.0\", \"id\": 0, \"result\": \"late\"}"}])");
    connect(server);
    RecordingCaller removed, later;
    call("getNonce", &removed, 5);
    client->update();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server.posts().empty() && std::chrono::steady_clock::now() < end) client->update();
    client->removeProcedureCaller(&removed);
    call("sendClientStats", &later, 9);
    updateUntil(1, {&removed, &later});
    ASSERT_EQ(later.answers.size(), 1u);
    EXPECT_EQ(later.answers[0].text, "true") << "the late answer to id 0 did not reach the new caller";
    EXPECT_TRUE(removed.answers.empty());
    const std::vector<std::string> posts = server.posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[1].find("\\\"id\\\": 1}"), std::string::npos) << "a fresh id, not the held one: " << posts[1];
}

TEST_F(RPCClientTest, DestroyedWithCallsInFlight) {
    AccountServer server(R"([{"delay": 0.2}])");
    connect(server);
    RecordingCaller caller;
    for (int i = 0; i < 5; ++i) call("getNonce", &caller, 5, {createRPCValue(std::string("p"))});
    client->update();
    for (int i = 0; i < 3; ++i) call("getNonce", &caller, 5, {new ObjectValue()});
    client.reset();  // the parameters still queued are freed (the leak checker watches)
    EXPECT_TRUE(caller.answers.empty());
}

TEST(RPCClient, ReceiversAreRefusedWithALine) {
    struct NoSender : IRequestSender {
        unsigned int sendRequest(const std::string&, std::string&) override { return SEND_FAILED; }
    } sender;
    RequestBasedJSONRPC2Client client(&sender, 0, false);
    testing::internal::CaptureStderr();
    client.registerCallReceiver("rc:ping", nullptr);
    client.unregisterCallReceiver("rc:ping", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to receive calls with request based JSON-RPC: rc:ping\n"
              "Unable to receive calls with request based JSON-RPC: rc:ping\n");
}

TEST(RPCClient, SendersForOtherHostsFailInTestRuns) {
    ASSERT_NE(std::getenv("QUARVEN_LOOPBACK_ONLY"), nullptr) << "the test environment sets it";
    EXPECT_FALSE(CURLRequestSender::hostAllowed("https://account.quarven.example.com/rpc"));
    EXPECT_FALSE(CURLRequestSender::hostAllowed("https://127.0.0.1.example.com/rpc"));
    EXPECT_TRUE(CURLRequestSender::hostAllowed("https://127.0.0.1:4443/rpc"));
    EXPECT_TRUE(CURLRequestSender::hostAllowed("https://localhost/rpc"));
    CURLRequestSender sender("https://account.quarven.example.com/rpc", false, false, false);
    std::string reply;
    EXPECT_EQ(sender.sendRequest("{}", reply), IRequestSender::SEND_FAILED);
}

}  // namespace

}  // namespace test_RequestBasedJSONRPC2Client
