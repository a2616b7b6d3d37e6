// The blocking caller on a null device with a scripted client: the result,
// an error (own handler and the default box), a reply for another caller id
// that does not end the wait, the time-out, a late reply dropped, input kept
// from the GUI during the wait, and the wait image's size.
#include "online/rpc/BlockingProcedureCaller.h"

#include "gui/widgets/CMBox.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <functional>

using namespace irr;

namespace {

// Runs the step of each update in turn (then nothing), noting the device's receiver at every update.
class ScriptedRPC : public IRPC {
public:
    explicit ScriptedRPC(IrrlichtDevice* device) : device(device) {}
    bool callRemoteProcedure(const std::string&, const std::vector<IRPCValue*>&, IRemoteProcedureCaller*, unsigned int,
                             bool) override {
        return true;
    }
    void registerCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
    void unregisterCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
    void removeProcedureCaller(IRemoteProcedureCaller*) override {}
    void update() override {
        receiversSeen.push_back(device->getEventReceiver());
        if (updates < steps.size() && steps[updates]) steps[updates]();
        ++updates;
    }
    IrrlichtDevice* device;
    std::vector<std::function<void()>> steps;
    std::vector<IEventReceiver*> receiversSeen;
    size_t updates = 0;
};

struct AppReceiver : IEventReceiver {
    bool OnEvent(const SEvent&) override { return false; }
};

CMBox* findBox(gui::IGUIElement* element) {
    if (CMBox* box = dynamic_cast<CMBox*>(element)) return box;
    for (gui::IGUIElement* child : element->getChildren())
        if (CMBox* box = findBox(child)) return box;
    return nullptr;
}

}  // namespace

class BlockingProcedureCallerTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        device->setEventReceiver(&app);
        rpc = std::make_unique<ScriptedRPC>(device);
        caller = std::make_unique<BlockingProcedureCaller>(rpc.get(), device, nullptr, nullptr);
    }
    void TearDown() override {
        caller.reset();
        device->setEventReceiver(nullptr);
        NullDeviceTest::TearDown();
    }
    AppReceiver app;
    std::unique_ptr<ScriptedRPC> rpc;
    std::unique_ptr<BlockingProcedureCaller> caller;
};

TEST_F(BlockingProcedureCallerTest, ResultEndsTheWaitWithTheHandlersAnswerAndInputStaysAway) {
    int frames = 0;
    std::vector<std::pair<std::string, unsigned>> seen;
    rpc->steps = {nullptr,
                  // A reply for another caller runs the handlers but does not end the wait.
                  [&] { caller->OnProcedureResult(new StringValue("other"), 4); }, nullptr,
                  [&] { caller->OnProcedureResult(new StringValue("mine"), 5); }};
    const bool answer = caller->blockForResult(
        5,
        [&](IRPCValue* result, unsigned id) {
            seen.push_back({static_cast<StringValue*>(result)->value, id});
            delete result;
            return id == 5;
        },
        [](int, const std::string&, IRPCValue* data, unsigned) {
            delete data;
            return false;
        },
        [&] { ++frames; });
    EXPECT_TRUE(answer);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, unsigned>>{{"other", 4}, {"mine", 5}}));
    EXPECT_EQ(rpc->updates, 4u);
    // The null device's window is never active: no frame is drawn, the client is still updated.
    ASSERT_FALSE(device->isWindowActive());
    EXPECT_EQ(frames, 0);
    for (IEventReceiver* receiver : rpc->receiversSeen) EXPECT_EQ(receiver, nullptr);
    EXPECT_EQ(device->getEventReceiver(), &app);
}

TEST_F(BlockingProcedureCallerTest, ErrorsReachTheErrorHandlerOrTheDefaultBox) {
    rpc->steps = {[&] { caller->OnProcedureError(-32000, "Wrong password", new StringValue("data"), 0); }};
    int code = 0;
    EXPECT_FALSE(caller->blockForResult(
        0, [](IRPCValue* r, unsigned) { delete r; return true; },
        [&](int c, const std::string&, IRPCValue* data, unsigned) {
            code = c;
            delete data;
            return false;
        }));
    EXPECT_EQ(code, -32000);
    EXPECT_EQ(findBox(device->getGUIEnvironment()->getRootGUIElement()), nullptr);

    rpc->updates = 0;
    rpc->steps = {[&] { caller->OnProcedureError(-32603, "Sending of request unsuccessful.", new StringValue("x"), 6); }};
    EXPECT_FALSE(caller->blockForResult(6, [](IRPCValue* r, unsigned) { delete r; return true; }));
    CMBox* box = findBox(device->getGUIEnvironment()->getRootGUIElement());
    ASSERT_NE(box, nullptr) << "the default handler shows the server's message and it stays after the wait";
    EXPECT_EQ(std::wstring(box->getTextElement()->getText()), L"Sending of request unsuccessful.");
}

TEST_F(BlockingProcedureCallerTest, SilentServerEndsInATimeOutAndItsLateReplyIsDropped) {
    caller->setTimeout(0.2);
    int errorCode = 0;
    bool resultRan = false;
    EXPECT_FALSE(caller->blockForResult(
        3,
        [&](IRPCValue* r, unsigned) {
            resultRan = true;
            delete r;
            return true;
        },
        [&](int c, const std::string&, IRPCValue* data, unsigned) {
            errorCode = c;
            delete data;
            return false;
        }));
    EXPECT_EQ(errorCode, -32603);
    EXPECT_GE(rpc->updates, 2u);
    // Outside a wait the reply runs no handler of the ended wait; its value is freed (the leak check sees it).
    caller->OnProcedureResult(new StringValue("late"), 3);
    caller->OnProcedureError(-1, "late", new StringValue("late"), 3);
    EXPECT_FALSE(resultRan);
    EXPECT_EQ(device->getEventReceiver(), &app);
}

TEST(BlockingProcedureCaller, WaitImageSideFollowsTheScreenArea) {
    EXPECT_EQ(BlockingProcedureCaller::waitImageSide(1920, 1080), 71);
    EXPECT_EQ(BlockingProcedureCaller::waitImageSide(1080, 1920), 71);
    EXPECT_EQ(BlockingProcedureCaller::waitImageSide(800, 480), 31);
    EXPECT_EQ(BlockingProcedureCaller::waitImageSide(0, 0), 0);
}
