// The start-up's client statistics against the local account server: one
// "sendClientStats" call carrying the device facts, and its one-shot caller
// gone once the answer came (the leak checker would name it otherwise).
#include "core/Context.h"
#include "core/SystemManager.h"
#include "gui/widgets/EditBoxDialog.h"
#include "online/stats/RateMeGUIElement.h"
#include "online/stats/RateMeManager.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "online/rpc/IRemoteProcedureCaller.h"
#include "online/rpc/JSONParser.h"
#include "online/rpc/JSONWriter.h"

#include "support/AcceptedPreferences.h"
#include "support/AccountServer.h"
#include "support/EngineFixtures.h"
#include "support/InputEvents.h"
#include "support/TempDir.h"

#include <IGUIEditBox.h>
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

// One request of a POST the server recorded: its method and first parameter as JSON texts.
struct Request {
    std::string method;
    std::string firstParam;
    size_t paramCount = 0;
};

std::vector<Request> requestsOf(const std::vector<std::string>& posts) {
    std::vector<Request> found;
    for (const std::string& post : posts) {
        JSONParser each;
        if (each.parse(post) != 0) {
            ADD_FAILURE() << post;
            continue;
        }
        std::unique_ptr<IRPCValue> entry(each.stealResult());
        auto* all = static_cast<ArrayValue*>(
            getObjectField(static_cast<ObjectValue*>(entry.get()), "requests", IRPCValue::ARRAY_TYPE));
        if (!all) {
            ADD_FAILURE() << post;
            continue;
        }
        for (IRPCValue* r : all->elements) {
            auto* request = static_cast<ObjectValue*>(r);
            Request one;
            one.method = convertRPCValueToJSONString(*getObjectField(request, "method", IRPCValue::ANY_TYPE), true);
            if (auto* params = static_cast<ArrayValue*>(getObjectField(request, "params", IRPCValue::ARRAY_TYPE))) {
                one.paramCount = params->elements.size();
                if (!params->elements.empty()) one.firstParam = convertRPCValueToJSONString(*params->elements[0], true);
            }
            found.push_back(one);
        }
    }
    return found;
}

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
    std::vector<std::string> methods;
    std::string statsParams;
    for (const Request& request : requestsOf(server.posts())) {
        methods.push_back(request.method);
        if (request.method != "\"sendClientStats\"") continue;
        ASSERT_EQ(request.paramCount, 1u);
        statsParams = request.firstParam;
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

// The help list's feedback box sends through the context's blocking caller:
// the two lines the pilot typed reach the server as one string, the line
// break intact, and the success notice follows.
TEST_F(ContextAccountServerTest, FeedbackFromTheBoxReachesTheServerWithItsLineBreak) {
    ASSERT_NE(context->rateMeManager(), nullptr);
    context->rateMeManager()->showProvideFeedback(nullptr);
    RateMeGUIElement* prompt = nullptr;
    for (irr::gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
        if (auto* found = dynamic_cast<RateMeGUIElement*>(child)) prompt = found;
    ASSERT_NE(prompt, nullptr);
    EditBoxDialog* box = prompt->getFeedbackBox();
    ASSERT_NE(box, nullptr);
    box->getEditBox()->setText(L"The map froze once,\nafter the weather dialog. \"Quoted\" \\ too");
    box->OnEvent(buttonClickEvent(box->getOkButton()));  // waits for the server's answer
    ASSERT_NE(prompt->getSuccessBox(), nullptr) << server.log();

    std::vector<std::string> feedback;
    for (const Request& request : requestsOf(server.posts())) {
        if (request.method != "\"sendFeedback\"") continue;
        EXPECT_EQ(request.paramCount, 1u);
        feedback.push_back(request.firstParam);
    }
    const StringValue typed("The map froze once,\nafter the weather dialog. \"Quoted\" \\ too");
    EXPECT_EQ(feedback, std::vector<std::string>{convertRPCValueToJSONString(typed, true)});
}

}  // namespace
