// The usage record reaching the local account server through the real
// JSON-RPC client, as the program sends it.
#include "online/rpc/CURLRequestSender.h"
#include "online/rpc/RequestBasedJSONRPC2Client.h"
#include "online/stats/QuarvenAppTracker.h"

#include "TrackerFakes.h"
#include "support/AccountServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

TEST(TrackerPush, TheRecordReachesTheConfiguredServerAsANotification) {
    AccountServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    CURLRequestSender sender(server.url(), false, false, false);
    ASSERT_TRUE(sender.addTrustedCAFile(testcerts::caFile()));
    RequestBasedJSONRPC2Client client(&sender, 1, false);
    TempDir dir;
    SteppedClock clock;
    clock.active = false;
    QuarvenAppTracker tracker(&client, nullptr, dir.path("statistics.ini"), "dev-7", clock.clock());

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.posts().empty() && std::chrono::steady_clock::now() < end) {
        client.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::vector<std::string> posts = server.posts();
    ASSERT_EQ(posts.size(), 1u) << server.log();
    // The server's parse of the body: a notification (no id) whose one
    // parameter carries the record's ten members in byte-wise name order.
    EXPECT_NE(posts[0].find("\"requests\": [{\"jsonrpc\": \"2.0\", \"method\": \"pushAppTrackerData\", \"params\": "
                            "[{\"additionalFields\": [], \"appVersion\": \"Quarven-3.2\", \"id\": \"dev-7\", "
                            "\"lastUsageTime\": \""),
              std::string::npos)
        << posts[0];
    EXPECT_NE(posts[0].find("\"lastUsageUnixTime\": 1000000, \"lastVisibleGUIElements\": \"\", "
                            "\"longestUsageTime\": 0, \"os\": \"Linux\", \"startCount\": 1, \"totalUsageTime\": 0}]}]"),
              std::string::npos)
        << posts[0];
    EXPECT_EQ(posts[0].find("\"id\": 0"), std::string::npos) << "a notification has no id";
}

}  // namespace
