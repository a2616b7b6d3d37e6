// The autopilot settings form of a GDL90 receiver, opened as the sensors that
// drive an autopilot open it: hosted in the GUI over the program's frame loop.
// The scene says where the Send box and the period box of the first sentence,
// Ok and Cancel are ("send x y", "period x y", "ok x y", "cancel x y"); Ok
// saves "data/autopilotConfig.ini" and says "settings ok" and what the file
// holds for GPRMC ("saved GPRMC.enabled=..., GPRMC.sendPeriod=..."); Cancel
// says "settings cancelled". The scene ends after either.
#include "DriverScenes.h"

#include "core/Context.h"
#include "core/ContextSensorManagerHost.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "sensors/links/GDL90Sensor.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void collect(irr::gui::IGUIElement* e, std::vector<irr::gui::IGUIElement*>& out) {
    for (irr::gui::IGUIElement* child : e->getChildren()) {
        if (!child->isVisible()) continue;
        out.push_back(child);
        collect(child, out);
    }
}

void sayCentre(const char* part, irr::gui::IGUIElement* e) {
    if (!e) return;
    const irr::core::position2d<irr::s32> c = e->getAbsolutePosition().getCenter();
    driverSay("%s %d %d", part, c.X, c.Y);
}

} // namespace

QUARVEN_DRIVER_SCENE(AutopilotSettings) {
    SensorManager* sensors = scene.context->sensorManager();
    if (!sensors) return 2;
    LinkEnvironment env = linkEnvironmentOf(scene.context);
    env.bindAddress = "127.0.0.1"; // the receiver hears nothing from the network
    GDL90SensorFactory factory(sensors, env);
    GDL90Sensor::Source source;
    source.port = 0;
    GDL90Sensor receiver(source, &factory, sensors, GDL90Sensor::GENERIC, env);

    bool done = false;
    const std::string path = scene.context->getPath("data/autopilotConfig.ini");
    receiver.editAutopilotSettings(
        [&] {
            const IniFile saved(path);
            driverSay("settings ok");
            driverSay("saved GPRMC.enabled=%s, GPRMC.sendPeriod=%s",
                      saved.get(GDL90SensorFactory::name, "GPRMC.enabled").c_str(),
                      saved.get(GDL90SensorFactory::name, "GPRMC.sendPeriod").c_str());
            done = true;
        },
        [&] {
            driverSay("settings cancelled");
            done = true;
        });
    driverRunFrame(scene);
    driverRunFrame(scene);

    std::vector<irr::gui::IGUIElement*> all;
    collect(scene.device->getGUIEnvironment()->getRootGUIElement(), all);
    irr::gui::IGUIElement *send = nullptr, *period = nullptr, *ok = nullptr, *cancel = nullptr;
    for (irr::gui::IGUIElement* e : all) {
        if (!send && dynamic_cast<BeautifulCheckBox*>(e)) send = e;
        if (!period && e->getType() == irr::gui::EGUIET_EDIT_BOX && e->getID() == -2) period = e;
        if (e->getType() == irr::gui::EGUIET_BUTTON && std::wstring(e->getText()) == L"Ok") ok = e;
        if (e->getType() == irr::gui::EGUIET_BUTTON && std::wstring(e->getText()) == L"Cancel") cancel = e;
    }
    if (send) {
        // The box itself sits at the row's left, a button height wide.
        const irr::core::rect<irr::s32> r = send->getAbsolutePosition();
        const irr::s32 bh = scene.context->getRecommendedButtonHeight();
        driverSay("send %d %d", r.UpperLeftCorner.X + bh / 2, r.getCenter().Y);
    }
    sayCentre("period", period);
    sayCentre("ok", ok);
    sayCentre("cancel", cancel);
    driverSay("form open");

    while (!done && scene.device->run()) driverRunFrame(scene);
    for (int i = 0; i < 3 && scene.device->run(); ++i) driverRunFrame(scene);
    return done ? 0 : 1;
}
