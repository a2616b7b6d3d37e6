// One GET on its own thread against the loopback weather service: the body
// and status arrive, certificates are verified, failures are told apart from
// a reply, and only HTTPS (or HTTP to this machine) is fetched.
#include "online/rpc/URLRetriever.h"

#include "support/LoopbackPorts.h"
#include "support/WeatherServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

// Waits for the download without a time bound of its own: the transfer's limits end it.
URLRetriever::Result* fetch(URLRetriever& retriever, const std::string& url) {
    if (!retriever.execute(nullptr, new URLRetriever::URL(url))) return nullptr;
    return dynamic_cast<URLRetriever::Result*>(retriever.waitForFinish(120.0));
}

URLRetriever::Settings trustingTestCA() {
    URLRetriever::Settings settings;
    settings.caFile = testcerts::caFile();
    return settings;
}

}  // namespace

TEST(URLRetriever, GetsTheBodyOfATrustedServer) {
    WeatherServer server("<response>metars</response>", "");
    ASSERT_TRUE(server.ready()) << server.log();
    URLRetriever retriever(1.0, trustingTestCA());
    URLRetriever::Result* result = fetch(retriever, server.server() + "/x?dataSource=metars&a=b");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->succeeded()) << result->error;
    EXPECT_EQ(result->httpStatus, 200);
    EXPECT_EQ(result->body, "<response>metars</response>");
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/x?dataSource=metars&a=b"});
}

TEST(URLRetriever, FailuresAreNoReply) {
    uint16_t closedPort = 0;
    const int reserved = boundLoopbackSocket(SOCK_STREAM, closedPort); // bound, never listening: refused
    WeatherServer trusted("", "", R"([{"status": 500, "body": "<response/>"}])");
    WeatherServer untrusted("<response/>", "", "", true);
    ASSERT_TRUE(trusted.ready() && untrusted.ready());
    struct Case {
        const char* name;
        std::string url;
        bool transferred;
        long status;
    };
    const Case cases[] = {
        {"server error", trusted.server() + "/?dataSource=metars", true, 500},
        {"not found", trusted.server() + "/?dataSource=tafs", true, 404},
        {"unknown certificate authority", untrusted.server() + "/?dataSource=metars", false, 0},
        {"refused connection", "https://127.0.0.1:" + std::to_string(closedPort) + "/", false, 0},
        {"plain HTTP to another host", "http://192.0.2.1/", false, 0},
        {"another scheme", "file:///etc/passwd", false, 0},
    };
    for (const Case& c : cases) {
        URLRetriever retriever(1.0, trustingTestCA());
        URLRetriever::Result* result = fetch(retriever, c.url);
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_FALSE(result->succeeded()) << c.name;
        EXPECT_EQ(result->transferred, c.transferred) << c.name << ": " << result->error;
        EXPECT_EQ(result->httpStatus, c.status) << c.name;
        EXPECT_FALSE(result->error.empty()) << c.name;
    }
    close(reserved);
}

TEST(URLRetriever, TheSystemBundleDoesNotTrustTheTestCA) {
    WeatherServer server("<response/>", "");
    ASSERT_TRUE(server.ready());
    URLRetriever retriever(1.0, URLRetriever::Settings());
    URLRetriever::Result* result = fetch(retriever, server.server() + "/?dataSource=metars");
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->transferred);
}

TEST(URLRetriever, ATransferOverItsTimeEndsAsTimedOut) {
    WeatherServer server("", "", R"([{"delay": 30, "body": "late"}])");
    ASSERT_TRUE(server.ready());
    URLRetriever::Settings settings = trustingTestCA();
    settings.transferSeconds = 1;
    URLRetriever retriever(1.0, settings);
    URLRetriever::Result* result = fetch(retriever, server.server() + "/?dataSource=metars");
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->succeeded());
    EXPECT_TRUE(result->timedOut) << result->error;
}

TEST(URLRetriever, ASecondStartWhileOneRunsIsRefused) {
    WeatherServer server("", "", R"([{"delay": 2, "body": "slow"}])");
    ASSERT_TRUE(server.ready());
    URLRetriever retriever(1.0, trustingTestCA());
    ASSERT_TRUE(retriever.execute(nullptr, new URLRetriever::URL(server.server() + "/?dataSource=metars")));
    EXPECT_FALSE(retriever.execute(nullptr, new URLRetriever::URL(server.server() + "/?dataSource=tafs")));
    auto* result = dynamic_cast<URLRetriever::Result*>(retriever.waitForFinish(120.0));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->body, "slow");
}

TEST(URLRetriever, AddressesItMayFetch) {
    const std::pair<const char*, bool> cases[] = {
        {"https://aviation.example/adds", true},   {"https://127.0.0.1:4443/x", true},
        {"http://127.0.0.1:8080/x", true},         {"http://localhost/x", true},
        {"http://aviation.example/adds", false},   {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},             {"not a url", false},
    };
    // Test runs may reach this machine only; the remote HTTPS case is then refused too.
    const bool loopbackOnly = std::getenv("QUARVEN_LOOPBACK_ONLY") != nullptr;
    for (const auto& c : cases) {
        const bool remote = std::string(c.first).find("example") != std::string::npos;
        EXPECT_EQ(URLRetriever::addressAllowed(c.first), c.second && !(remote && loopbackOnly)) << c.first;
    }
}
