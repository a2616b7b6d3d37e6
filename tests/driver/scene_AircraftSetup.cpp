// The aircraft setup window over the running cockpit, as the setup list will
// open it: the home's panel layout is shown and the window opened at once.
//
//   quarven-test-driver --full --home DIR [--size W H] AircraftSetup
//
// Says "button <name> <x> <y>" for each of the window's buttons, then runs the
// program's frames (the setup window takes every event after the panels) until
// the window closes: "closed ok" with "profiles <count> current <index>" when
// OK stored the file, "closed cancel" after Cancel.
#include "DriverScenes.h"

#include "aircraft/AircraftManager.h"
#include "core/Context.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "gui/widgets/InputSystem.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <utility>

QUARVEN_DRIVER_SCENE(AircraftSetup) {
    Context* context = scene.context;
    AircraftManager* manager = context->aircraftManager();
    if (!manager || !context->panelManager()) return 2;
    manager->setSetupVisible();
    if (!manager->isSetupVisible()) return 4;
    const AircraftManager::Buttons& b = manager->getButtons();
    const std::pair<const char*, irr::gui::IGUIElement*> named[] = {
        {"delete", b.deleteButton}, {"edit", b.edit}, {"new", b.create}, {"engine", b.engineSensors},
        {"import-merge", b.importMerge}, {"import-replace", b.importReplace}, {"export", b.exportButton},
        {"cancel", b.cancel}, {"help", b.help}, {"ok", b.ok}};
    for (const auto& n : named) {
        const auto p = n.second->getAbsolutePosition().getCenter();
        driverSay("button %s %d %d", n.first, p.X, p.Y);
    }
    bool okPressed = false;
    while (scene.device->run() && manager->isSetupVisible()) {
        context->sensorManager()->Update();
        EventReceiver* events = context->getEventReceiver();
        while (events->isEventAvailable()) {
            const irr::SEvent event = events->popEvent();
            context->panelManager()->processEvent(event);
            if (event.EventType == irr::EET_GUI_EVENT && event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED &&
                event.GUIEvent.Caller == manager->getButtons().ok)
                okPressed = true;
            manager->processEvent(event);
        }
        context->yieldAndUpdate();
        irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
        beginSceneClearColor(driver, context->skin()->getBackgroundColor());
        context->panelManager()->Render();
        scene.device->getGUIEnvironment()->drawAll();
        context->panelManager()->RenderAfterGUI();
        if (context->inputSystem()) context->inputSystem()->render();
        driver->endScene();
    }
    if (!okPressed) {
        driverSay("closed cancel");
        return 0;
    }
    IniFile saved(context->getPath("data/aircrafts.ini"));
    driverSay("closed ok");
    driverSay("profiles %s current %s", saved.get("", "aircraftCount").c_str(), saved.get("", "currentAircraft").c_str());
    return 0;
}
