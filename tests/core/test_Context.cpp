#include "ContextFixture.h"

#include "core/LanguageManager.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/InputSystem.h"
#include "sensors/devices/WifiControl.h"
#include "util/timing.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIStaticText.h>
#include <IVideoDriver.h>

#include <chrono>
#include <vector>

TEST_F(ContextTest, PartialStartUpCreatesTheManagersAndTheirGlobals) {
    EXPECT_NE(context->fontManager(), nullptr);
    EXPECT_NE(context->getDrawer(), nullptr);
    EXPECT_NE(context->systemManager(), nullptr);
    EXPECT_NE(context->panelManager(), nullptr);
    EXPECT_NE(context->sensorManager(), nullptr);
    EXPECT_NE(context->procedureManager(), nullptr);
    EXPECT_NE(context->getEventReceiver(), nullptr);
    EXPECT_NE(context->inputSystem(), nullptr);
    EXPECT_NE(context->updateManager(), nullptr);
    EXPECT_NE(context->rpc(), nullptr);
    EXPECT_EQ(lmgr, context->languageManager());
    EXPECT_EQ(logger, context->appLogger());
    EXPECT_EQ(device->getEventReceiver(), context->getEventReceiver());
    EXPECT_EQ(context->getStyle2D(), IChartElementRenderer::STYLE_DARK);
    EXPECT_FALSE(context->shallExit());
    context->setShallExit(true);
    EXPECT_TRUE(context->shallExit());

    const std::string log = logText();
    EXPECT_EQ(log.rfind(logFolder, 0), 0u) << log;
    EXPECT_NE(log.find("cpp: Create Managers"), std::string::npos);
    EXPECT_NE(log.find("cpp: Set Up Factories"), std::string::npos);
}

TEST_F(ContextTest, DestructionClearsTheGlobalsAndTheEngineReceiver) {
    delete context;
    context = nullptr;
    EXPECT_EQ(lmgr, nullptr);
    EXPECT_EQ(logger, nullptr);
    EXPECT_EQ(device->getEventReceiver(), nullptr);
    writeLog(std::string("after shutdown"), Logger::kToBoth, 0);  // must not reach a deleted logger
}

TEST_F(ContextTest, PathsLieBelowTheApplicationHomeWhateverTheWorkingDirectory) {
    EXPECT_EQ(context->getPath("data/config.ini"), home.path("data/config.ini"));
    EXPECT_EQ(context->getPath(""), home.path(""));
    EXPECT_EQ(context->getPath("/etc/x"), "/etc/x");
}

TEST_F(ContextTest, ScreenDependentSizes) {
    const struct {
        irr::u32 w, h;
        int buttonW, buttonH, wide;
        bool portrait;
        double keypadMargin;
    } cases[] = {
        {1920, 1080, 182, 71, 546, false, 2.0},
        {1080, 1920, 182, 71, 546, true, 1.0},
        {1280, 720, 121, 47, 364, false, 2.0},
    };
    for (const auto& c : cases) {
        driver->OnResize(irr::core::dimension2d<irr::u32>(c.w, c.h));
        context->calculateScreenDependentParams();
        EXPECT_EQ(context->getScreenMetrics().size, irr::core::dimension2d<irr::u32>(c.w, c.h));
        EXPECT_EQ(context->getScreenMetrics().pixels, static_cast<int>(c.w * c.h));
        EXPECT_EQ(context->getRecommendedButtonWidth(), c.buttonW) << c.w << "x" << c.h;
        EXPECT_EQ(context->getRecommendedButtonHeight(), c.buttonH) << c.w << "x" << c.h;
        EXPECT_EQ(context->getScreenMetrics().wideWidth, c.wide) << c.w << "x" << c.h;
        EXPECT_EQ(context->isPortrait(), c.portrait);
        EXPECT_EQ(keyBoardDefs[1].sideMargin, c.keypadMargin);
        EXPECT_EQ(keyBoardDefs[0].sideMargin, 0.0);
    }
}

TEST_F(ContextTest, ResizeCallbackKeysAreReusedOldestFirst) {
    std::vector<int> keys;
    for (int i = 0; i < 3; ++i) keys.push_back(context->frames().addResizeCallback([] {}));
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 2}));
    context->frames().removeResizeCallback(1);
    context->frames().removeResizeCallback(0);
    context->frames().removeResizeCallback(7);  // not registered: frees nothing
    context->frames().removeResizeCallback(1);  // already removed: not freed twice
    EXPECT_EQ(context->frames().addResizeCallback([] {}), 1);
    EXPECT_EQ(context->frames().addResizeCallback([] {}), 0);
    EXPECT_EQ(context->frames().addResizeCallback([] {}), 3);
}

TEST(FramePacing, WaitsForTheRestOfThirtySixMilliseconds) {
    const struct {
        irr::u32 now, last;
        unsigned int wait;
    } cases[] = {
        {1010, 1000, 26}, {1050, 1000, 0}, {1036, 1000, 0}, {1035, 1000, 1},
        {1000, 1000, 36}, {5, 0xFFFFFFFBu, 26},  // the 32-bit clock wrapped
    };
    for (const auto& c : cases) EXPECT_EQ(framePacingDelay(c.now, c.last), c.wait) << c.now << " " << c.last;
}

TEST_F(ContextTest, HousekeepingCallsAreAtLeastOneFrameApart) {
    context->yieldAndUpdate();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(context->yieldAndUpdate(), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The millisecond clock truncates, so the floor is 36 ms less up to 1 ms.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count(), 35000);
}

TEST_F(ContextTest, ScreenChangeIsProcessedAfterOneStableSecond) {
    int calls = 0;
    context->frames().addResizeCallback([&calls] { ++calls; });
    InputSystem* oldInput = context->inputSystem();

    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 0);
    driver->OnResize(irr::core::dimension2d<irr::u32>(1000, 700));
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 2);
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 2) << "less than a second has passed";
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(context->getScreenMetrics().size.Width, 1280u) << "sizes change only when the change is processed";

    context->frames().timing().screenChangeTime -= 1.01;  // a second has passed
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(context->getScreenMetrics().size, irr::core::dimension2d<irr::u32>(1000, 700));
    EXPECT_NE(context->inputSystem(), nullptr);
    (void)oldInput;  // rebuilt; the old object is gone
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 0);

    const std::string log = logText();
    EXPECT_NE(log.find("screen change detected"), std::string::npos);
    EXPECT_NE(log.find("processing screen change"), std::string::npos);
}

TEST_F(ContextTest, ANewSizeWhilePendingRestartsTheSecond) {
    driver->OnResize(irr::core::dimension2d<irr::u32>(1000, 700));
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 2);
    context->frames().timing().screenChangeTime -= 0.9;
    driver->OnResize(irr::core::dimension2d<irr::u32>(900, 700));
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 2);
    context->frames().timing().screenChangeTime -= 0.5;  // 1.4 s after the first change, 0.5 s after the second
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 2);
    context->frames().timing().screenChangeTime -= 0.6;
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 1);
    EXPECT_EQ(context->getScreenMetrics().size.Width, 900u);
}

TEST_F(ContextTest, ResizeLockHoldsTheChangeUntilDropped) {
    int calls = 0;
    context->frames().addResizeCallback([&calls] { ++calls; });
    context->grabResizeLock();
    EXPECT_TRUE(context->isResizeLocked());
    driver->OnResize(irr::core::dimension2d<irr::u32>(1000, 700));
    for (int i = 0; i < 3; ++i) {
        context->frames().timing().screenChangeTime -= 5.0;  // many seconds pass
        skipPacing();
        EXPECT_EQ(context->yieldAndUpdate(), 2);
    }
    EXPECT_EQ(calls, 0);
    context->dropResizeLock();
    EXPECT_FALSE(context->isResizeLocked());
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ContextTest, ResizeCallbacksRunInKeyOrderAndMayChangeTheList) {
    std::vector<int> order;
    int third = -1;
    context->frames().addResizeCallback([&] { order.push_back(0); });
    const int second = context->frames().addResizeCallback([&] { order.push_back(1); });
    context->frames().addResizeCallback(std::function<void()>());  // empty: skipped
    third = context->frames().addResizeCallback([&] { order.push_back(3); });
    // The first callback removes the last one and adds one more while they run.
    context->frames().removeResizeCallback(second);
    context->frames().addResizeCallback([&] {
        order.push_back(10);
        context->frames().removeResizeCallback(third);
        context->frames().addResizeCallback([&] { order.push_back(99); });
    });
    driver->OnResize(irr::core::dimension2d<irr::u32>(1000, 700));
    skipPacing();
    context->yieldAndUpdate();
    context->frames().timing().screenChangeTime -= 2.0;
    skipPacing();
    EXPECT_EQ(context->yieldAndUpdate(), 1);
    // Key 1 went to the remover (the freed key), so it runs second; it removes
    // key 3 before its turn, and the callback it adds takes over the freed key 3,
    // so what runs at key 3 is the new callback, not the removed one.
    EXPECT_EQ(order, (std::vector<int>{0, 10, 99}));
}

// This platform cannot open its Wi-Fi settings: the pilot is told to go
// there by hand, in a box that stays until "OK", and the call returns at once.
TEST_F(ContextTest, WifiSettingsHandOffOpensTheBoxAndReturns) {
    ASSERT_NE(context->wifiControl(), nullptr);
    EXPECT_EQ(context->wifiControl()->getIpv4WifiBroadcastAddress(), "255.255.255.255");
    context->wifiControl()->gotoWifiSettings();
    std::vector<CMBox*> boxes;
    for (irr::gui::IGUIElement* e : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
        if (auto* box = dynamic_cast<CMBox*>(e)) boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::wstring(boxes[0]->getTextElement()->getText()),
              L"Not supported on your operating system.\nPlease go to wifi settings manually.");
    ASSERT_NE(boxes[0]->getPositiveButton(), nullptr);
    EXPECT_EQ(std::wstring(boxes[0]->getPositiveButton()->getText()), L"OK");
    EXPECT_EQ(boxes[0]->getNegativeButton(), nullptr);
    EXPECT_TRUE(boxes[0]->isVisible());
}
