// The cockpit's frame pass on the demo's layout after a full start-up: once
// nothing changes it stops drawing, and a record, a tap and a page switch each
// draw in the very pass they arrive in; with nothing at all the floor draws.
#include "StartUpFixture.h"

#include "core/EventReceiver.h"
#include "core/FrameLoop.h"
#include "gui/widgets/InputSystem.h"
#include "panels/IPanel.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"
#include "panels/instruments/LiveSources.h"
#include "sensors/manager/SensorManager.h"
#include "support/FixedFlightSensor.h"
#include "support/LoopbackPorts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class CockpitFramesOnChangeTest : public StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        // The gauges' watch over their sources runs on the test's clock: a
        // record goes stale only when the test says so, however slow the machine.
        LiveSources::setDefaultClock([this] { return now / 1000.0; });
        // The demo's layout (gauges, value fields, the map, the profile and the
        // glide panels); its receiver on a free loopback port, not the product's.
        std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home.path("media"));
        std::string demo = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
        const std::string port = "port = 4000\n";
        ASSERT_NE(demo.find(port), std::string::npos);
        demo.replace(demo.find(port), port.size(), "port = " + std::to_string(freeUdpPort()) + "\n");
        writeConfig(demo);
        start(true);
        ASSERT_NE(context->panelManager(), nullptr);
        ASSERT_TRUE(context->panelManager()->isLayoutLoaded());
        ASSERT_GT(context->panelManager()->getPageCount(), 1);
        sensor = installFixedFlightSensor(context->sensorManager());
        ASSERT_NE(sensor, nullptr);
        pass = std::make_unique<CockpitFramePass>(device, context);
    }

    void TearDown() override {
        pass.reset();
        StartUpTest::TearDown();
        LiveSources::setDefaultClock(nullptr);
    }

    // One pass of the loop a paced frame later; true when it drew.
    bool step() {
        now += 36;
        // As if the previous frame ended long ago: the housekeeping does not sleep.
        context->frames().timing().lastFrameMillis -= 1000;
        return pass->run(now);
    }

    // Passes until one draws nothing; false when none did within many.
    bool settle() {
        for (int i = 0; i < 300; ++i)
            if (!step()) return true;
        return false;
    }

    // What says it changes, for a failure's message.
    std::string whatChanges() {
        std::string said;
        PanelManager* panels = context->panelManager();
        for (IPanel* panel : panels->getPanels())
            if (panels->getPanelPage(panel) == panels->getCurrentPage() && panel->changesOnScreen())
                said += panel->getName() + " ";
        if (panels->getMenu() && panels->getMenu()->changesOnScreen()) said += "menu ";
        if (context->messageOverlay() && context->messageOverlay()->changesOnScreen()) said += "message box ";
        if (context->inputSystem() && context->inputSystem()->isInputShown()) said += "keyboard ";
        return said.empty() ? "none of the panels, the menu, the message box or the keyboard" : said;
    }

    void tap(int x, int y) {
        for (irr::EMOUSE_INPUT_EVENT kind : {irr::EMIE_LMOUSE_PRESSED_DOWN, irr::EMIE_LMOUSE_LEFT_UP}) {
            irr::SEvent event{};
            event.EventType = irr::EET_MOUSE_INPUT_EVENT;
            event.MouseInput.Event = kind;
            event.MouseInput.X = x;
            event.MouseInput.Y = y;
            event.MouseInput.ButtonStates = kind == irr::EMIE_LMOUSE_PRESSED_DOWN ? irr::EMBSM_LEFT : 0;
            context->getEventReceiver()->OnEvent(event);
        }
    }

    irr::u32 now = 500000;
    FixedFlightSensor* sensor = nullptr;
    std::unique_ptr<CockpitFramePass> pass;
};

}  // namespace

TEST_F(CockpitFramesOnChangeTest, EachChangeDrawsInThePassItArrivesInAndAStillPageOnlyAtTheFloor) {
    ASSERT_TRUE(settle()) << "the standard page keeps drawing although nothing changes: " << whatChanges();

    struct Change {
        std::string name;
        std::function<void()> make;
    };
    const irr::core::dimension2d<irr::u32> screen = device->getVideoDriver()->getScreenSize();
    const std::vector<Change> changes = {
        {"a sensor record", [&] { sensor->newRecords = true; }},
        // Between the gauges of the left column and the map: a tap any panel may take.
        {"a tap", [&] { tap(static_cast<int>(screen.Width / 3), static_cast<int>(screen.Height / 2)); }},
        {"a page switch", [&] { context->panelManager()->nextPage(); }},
        {"the page switched back", [&] { context->panelManager()->previousPage(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        EXPECT_TRUE(step()) << "not drawn in the pass it arrived in";
        ASSERT_TRUE(settle()) << "the page did not become still again: " << whatChanges();
    }

    // Nothing at all: the floor draws, and not before it.
    const irr::u32 quietSince = now;
    int passes = 0;
    while (!step()) ASSERT_LT(++passes, 100) << "the floor never drew";
    EXPECT_LE(now - quietSince, FrameDrawGate::kFloorMillis + 36);
    EXPECT_GE(now - quietSince + 36, FrameDrawGate::kFloorMillis);
}
