// The start-up's client statistics against the local account server: one
// "sendClientStats" call carrying the device facts, and its one-shot caller
// gone once the answer came (the leak checker would name it otherwise).
#include "core/Context.h"
#include "core/SystemManager.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "online/rpc/IRemoteProcedureCaller.h"
#include "online/rpc/JSONParser.h"
#include "online/rpc/JSONWriter.h"

#include "support/AcceptedPreferences.h"
#include "support/AccountServer.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

struct Answered : IRemoteProcedureCaller {
    bool done = false;
    void OnProcedureResult(IRPCValue* result, unsigned int) override {
        delete result;
        done = true;
    }
    void OnProcedureError(int, const std::string&, IRPCValue* data, unsigned int) override {
        delete data;
        done = true;
    }
};

class ContextAccountServerTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        ASSERT_TRUE(server.ready()) << "the local account server did not start: " << server.log();
        savedURL = Context::accountServerURL;
        savedCAFile = Context::accountCAFile;
        Context::accountServerURL = server.url();
        Context::accountCAFile = testcerts::caFile();
        home.write("Logs/.keep", "");
        acceptPreferences(home.path());
        program = home.path("quarven");
        context = new Context(device, program.c_str(), false);
    }
    void TearDown() override {
        delete context;
        Context::accountServerURL = savedURL;
        Context::accountCAFile = savedCAFile;
        NullDeviceTest::TearDown();
    }

    AccountServer server;
    TempDir home;
    std::string program;
    std::string savedURL, savedCAFile;
    Context* context = nullptr;
};

TEST_F(ContextAccountServerTest, StartUpSendsTheClientStatisticsOnce) {
    // A later call of our own is answered after the start-up's: when it has
    // its answer, the start-up's caller has had its own.
    Answered marker;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The start-up's two calls, in one POST or two: the client statistics, then the package manager's
    // program-update query.
    while (server.log().find("POST /rpc getUpgradeInfo") == std::string::npos && std::chrono::steady_clock::now() < end) {
        context->rpc()->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    context->rpc()->callRemoteProcedure("getNonce", {}, &marker, 5, true);
    while (!marker.done && std::chrono::steady_clock::now() < end) {
        context->rpc()->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(marker.done);

    // The usage record comes first (the tracker is made before the statistics are sent).
    const std::vector<std::string> posts = server.posts();
    std::vector<std::string> methods;
    std::string statsParams;
    for (const std::string& post : posts) {
        JSONParser each;
        ASSERT_EQ(each.parse(post), 0) << post;
        std::unique_ptr<IRPCValue> entry(each.stealResult());
        auto* all = static_cast<ArrayValue*>(
            getObjectField(static_cast<ObjectValue*>(entry.get()), "requests", IRPCValue::ARRAY_TYPE));
        ASSERT_NE(all, nullptr);
        for (IRPCValue* r : all->elements) {
            auto* request = static_cast<ObjectValue*>(r);
            methods.push_back(
                convertRPCValueToJSONString(*getObjectField(request, "method", IRPCValue::ANY_TYPE), true));
            if (methods.back() != "\"sendClientStats\"") continue;
            auto* params = static_cast<ArrayValue*>(getObjectField(request, "params", IRPCValue::ARRAY_TYPE));
            ASSERT_NE(params, nullptr);
            ASSERT_EQ(params->elements.size(), 1u);
            statsParams = convertRPCValueToJSONString(*params->elements[0], true);
        }
    }
    EXPECT_EQ(methods, (std::vector<std::string>{"\"pushAppTrackerData\"", "\"sendClientStats\"",
                                                 "\"getUpgradeInfo\"", "\"getNonce\""}));
    EXPECT_NE(server.log().find("POST /rpc getUpgradeInfo [\"Linux\"]"), std::string::npos) << server.log();
    SystemManager* system = context->systemManager();
    const std::string expected = "{\"cpuCount\":" + std::to_string(system->getCPUCoreCount()) + ",\"deviceID\":\"" +
                                 system->getDeviceId() + "\",\"memory\":" + std::to_string(system->getSystemMemory()) +
                                 ",\"os\":\"Linux\"}";
    EXPECT_EQ(statsParams, expected);
    EXPECT_NE(server.log().find("POST /rpc sendClientStats"), std::string::npos) << server.log();
}

}  // namespace
