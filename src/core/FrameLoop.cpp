#include "core/FrameLoop.h"

#include "aircraft/AircraftManager.h"
#include "core/Context.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/InputSystem.h"
#include "navigation/ProcedureManager.h"
#include "online/packages/UpdateManager.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "sensors/manager/SensorManager.h"
#include "util/timing.h"
#include "weather/FISDataManager.h"

#include <irrlicht.h>

#include <cstdlib>

using namespace irr;

namespace {

const video::SColor kBlack(255, 0, 0, 0);
const video::SColor kWhite(255, 255, 255, 255);

void drawFrameRate(IrrlichtDevice* device, int framesPerSecond) {
    gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    if (!font) return;
    const core::stringw text = core::stringw(framesPerSecond) + L" FPS";
    const core::dimension2d<u32> size = font->getDimension(text.c_str());
    const core::rect<s32> box(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
    device->getVideoDriver()->draw2DRectangle(kBlack, box);
    font->draw(text, box, kWhite, true, true);
}

}  // namespace

long frameLimitFromEnvironment() {
    const char* text = std::getenv("QUARVEN_TEST_FRAME_LIMIT");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long limit = std::strtol(text, &end, 10);
    return (end && *end == '\0' && limit > 0) ? limit : 0;
}

CockpitFramePass::CockpitFramePass(IrrlichtDevice* device, Context* context) : device(device), context(context) {}

bool CockpitFramePass::run(u32 nowMillis) {
    // The context never replaces its managers during the loop.
    EventReceiver* events = context->getEventReceiver();
    PanelManager* panels = context->panelManager();
    SensorManager* sensors = context->sensorManager();
    UpdateManager* updates = context->updateManager();
    sensors->Update();
    context->procedureManager()->Update(false);
    updates->Update();
    FrameDrawGate::Changes changes;
    while (events->isEventAvailable()) {
        const SEvent event = events->popEvent();
        changes.input = true;
        panels->processEvent(event);
        context->aircraftManager()->processEvent(event);
        updates->processEvent(event);
    }
    changes.screenChange = context->yieldAndUpdate() != 0;
    if (FISDataManager* weather = context->fisDataManager()) weather->update();
    panels->prepareFrame();

    changes.record = sensors->getRecordArrivals() != seenRecords;
    seenRecords = sensors->getRecordArrivals();
    changes.pageSwitch = panels->shownPageGeneration() != seenPages;
    seenPages = panels->shownPageGeneration();
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    const bool guiChanges = guiWatch.changes(gui->getRootGUIElement(), gui->getFocus());
    // The keyboard's keys light up and its text cursor blinks; a tap's marking fades.
    const InputSystem* input = context->inputSystem();
    const bool inputShown = input && (input->isInputShown() || input->isTapMarkingPending());
    changes.shownChanges = panels->changesOnScreen() || guiChanges || inputShown || updates->changesOnScreen();
    if (!gate.shouldDraw(nowMillis, changes)) return false;
    draw();
    guiWatch.drawn();
    return true;
}

void CockpitFramePass::draw() {
    video::IVideoDriver* driver = device->getVideoDriver();
    PanelManager* panels = context->panelManager();
    // Nothing in the frame draws 3D: every path draws without depth.
    beginSceneClearColor(driver, context->skin() ? context->skin()->getBackgroundColor() : kBlack);
    panels->drawPage();
    device->getGUIEnvironment()->drawAll();
    context->updateManager()->Render();
    panels->RenderAfterGUI();
    if (context->inputSystem()) context->inputSystem()->render();
    if (panels->drawFPS) {
        // The engine's 2D calls follow the viewport.
        driver->setViewPort(core::rect<s32>(core::position2d<s32>(0, 0), driver->getScreenSize()));
        drawFrameRate(device, shownFrameRate);
    }
    driver->endScene();

    const int frameRate = driver->getFPS();
    if (frameRate != shownFrameRate) {
        const core::stringw caption =
            core::stringw(L"Quarven") + L" [" + driver->getName() + L"] FPS:" + core::stringw(frameRate);
        device->setWindowCaption(caption.c_str());
        shownFrameRate = frameRate;
    }
}

void runFrameLoop(IrrlichtDevice* device, Context* context) {
    // Test runs count drawn frames: each of them is a frame on the screen.
    const long frameLimit = frameLimitFromEnvironment();
    long frames = 0;
    CockpitFramePass pass(device, context);
    while (device->run() && !context->shallExit()) {
        const bool drawn = pass.run(static_cast<u32>(getMilliSecs()));
        if (drawn && frameLimit > 0 && ++frames >= frameLimit) context->setShallExit(true);
    }
}
