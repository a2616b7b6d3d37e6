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

struct Managers {
    EventReceiver* events;
    PanelManager* panels;
    SensorManager* sensors;
    ProcedureManager* procedures;
    AircraftManager* aircraft;
    UpdateManager* updates;
};

}  // namespace

long frameLimitFromEnvironment() {
    const char* text = std::getenv("QUARVEN_TEST_FRAME_LIMIT");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long limit = std::strtol(text, &end, 10);
    return (end && *end == '\0' && limit > 0) ? limit : 0;
}

void runFrameLoop(IrrlichtDevice* device, Context* context) {
    video::IVideoDriver* driver = device->getVideoDriver();
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    // The context never replaces these during the loop.
    const Managers m{context->getEventReceiver(),   context->panelManager(),    context->sensorManager(),
                     context->procedureManager(), context->aircraftManager(), context->updateManager()};
    const long frameLimit = frameLimitFromEnvironment();
    long frames = 0;
    int shownFrameRate = -1;

    while (device->run() && !context->shallExit()) {
        m.sensors->Update();
        m.procedures->Update(false);
        m.updates->Update();
        while (m.events->isEventAvailable()) {
            const SEvent event = m.events->popEvent();
            m.panels->processEvent(event);
            m.aircraft->processEvent(event);
            m.updates->processEvent(event);
        }
        context->yieldAndUpdate();
        if (FISDataManager* weather = context->fisDataManager()) weather->update();

        // Nothing in the frame draws 3D: every path draws without depth.
        beginSceneClearColor(driver, context->skin() ? context->skin()->getBackgroundColor() : kBlack);
        m.panels->Render();
        gui->drawAll();
        m.updates->Render();
        m.panels->RenderAfterGUI();
        if (context->inputSystem()) context->inputSystem()->render();
        if (m.panels->drawFPS) {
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
        if (frameLimit > 0 && ++frames >= frameLimit) context->setShallExit(true);
    }
}
