// A forwarder added as the menu's forwarder list adds one: the factory's
// dialog, the forwarder made, un-paused and handed to the sensor manager.
#include "core/ForwarderSetup.h"

#include "ContextFixture.h"
#include "sensors/manager/ISensorForwarder.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/SensorManager.h"

namespace {

struct Pauses : ISensorForwarder {
    explicit Pauses(std::vector<std::string>* calls) : calls(calls) {}
    void forward(ISensor*) override {}
    void setForwardPeriod(int) override {}
    std::string getName() override { return "pauses"; }
    void setPause(bool pause) override { calls->push_back(pause ? "pause" : "unpause"); }
    std::vector<std::string>* calls;
};

struct Factory : ISensorForwarderFactory {
    bool setup() override {
        calls.push_back("setup");
        return accept;
    }
    ISensorForwarder* Create() override {
        calls.push_back("create");
        return makes ? new Pauses(&calls) : nullptr;
    }
    std::string getName() override { return "fake"; }
    bool accept = true;
    bool makes = true;
    std::vector<std::string> calls;
};

}  // namespace

class ForwarderSetupTest : public ContextTest {};

TEST_F(ForwarderSetupTest, SetsUpCreatesUnpausesAndAddsTheForwarder) {
    SensorManager* sensors = context->sensorManager;
    auto* factory = new Factory;
    sensors->addSensorForwarderFactory(factory);
    const int position = sensors->getForwarderFactoryCount() - 1;

    ISensorForwarder* added = addForwarderFromFactory(context, position);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(factory->calls, (std::vector<std::string>{"setup", "create", "unpause"}));
    ASSERT_EQ(sensors->getSensorForwarderCount(), 1);
    EXPECT_EQ(sensors->getSensorForwarder(0), added);

    // Declined, or nothing made: nothing added.
    factory->calls.clear();
    factory->accept = false;
    EXPECT_EQ(addForwarderFromFactory(context, position), nullptr);
    EXPECT_EQ(factory->calls, (std::vector<std::string>{"setup"}));
    factory->accept = true;
    factory->makes = false;
    EXPECT_EQ(addForwarderFromFactory(context, position), nullptr);
    EXPECT_EQ(addForwarderFromFactory(context, position + 1), nullptr);
    EXPECT_EQ(addForwarderFromFactory(context, -1), nullptr);
    EXPECT_EQ(sensors->getSensorForwarderCount(), 1);
    sensors->unload();
}
