// The GDL90 receiver's settings as the sensor set-up will open them: the
// receiver "S1" listening on the UDP port given as the first argument is
// written into the home's configuration and loaded; then its factory's set-up
// form runs. The scene says where the port box, a place beside the boxes and
// Ok are ("port x y", "away x y", "ok x y"); on Ok it saves "data/config.ini" ("saved port <port>" as the file
// holds it), reloads the sensors and says "listening on <port>" (and before the
// form "listening before <port>"), then "connected" once a datagram has reached the receiver. In every frame
// it says what the port box shows and whether it takes keys, and where the keypad is ("ready port",
// "text port <digits>", "keyboard hidden": TextEntryReporter), so a test types and taps at the form's pace.
#include "DriverScenes.h"
#include "TextEntryReporter.h"

#include "core/Context.h"
#include "gui/draw/EngineCompat.h"
#include "sensors/links/GDL90Sensor.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "support/FormRobot.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <memory>
#include <string>

namespace {

GDL90Sensor* loadReceiver(Context* context, IniFile& config) {
    SensorManager* sensors = context->sensorManager();
    sensors->unload();
    sensors->loadSensorSettingsFromIni(&config, false);
    for (int i = 0; i < sensors->getSensorInterfaceCount(); ++i)
        if (auto* receiver = dynamic_cast<GDL90Sensor*>(sensors->getSensorInterface(i))) return receiver;
    return nullptr;
}

}  // namespace

QUARVEN_DRIVER_SCENE(GDL90Setup) {
    if (scene.args.empty() || !scene.context->sensorManager()) return 2;
    SensorManager* sensors = scene.context->sensorManager();
    int index = -1;
    for (size_t i = 0; i < sensors->getSensorFactories().size(); ++i)
        if (sensors->getSensorFactories()[i]->getName() == GDL90SensorFactory::name) index = static_cast<int>(i);
    if (index < 0) return 4;
    ISensorFactory* factory = sensors->getSensorFactories()[static_cast<size_t>(index)];

    const std::string path = scene.context->getPath("data/config.ini");
    IniFile config(path);
    config.set("", "SensorCount", "2");
    config.set("S1", "FactoryIndex", std::to_string(index));
    config.set("S1", "port", scene.args[0]);
    config.set("S1", "useSerial", "0");
    config.save(path);
    if (GDL90Sensor* before = loadReceiver(scene.context, config))
        driverSay("listening before %u", static_cast<unsigned>(before->getLocalPort(0)));

    // The robot only says the places; the test's real pointer does the rest, at its own pace.
    auto* robot = new FormRobot(scene.device);
    robot->givesUp = false;
    // Owned by the robot's step, which outlives this scene's frame loops. The port box is the one the
    // first frame shows (the form's first whole-number row), held so that it stays readable after the form.
    struct PortEntry {
        TextEntryReporter entries;
        irr::gui::IGUIElement* box = nullptr;
        ~PortEntry() {
            if (box) box->drop();
        }
    };
    auto port = std::make_shared<PortEntry>();
    robot->eachFrame([port, env = scene.device->getGUIEnvironment(), input = scene.context->inputSystem()](FormRobot& r) {
        if (!port->box)
            for (irr::gui::IGUIElement* box : r.visible(irr::gui::EGUIET_EDIT_BOX))
                if (box->getID() == -1) {
                    port->box = box;
                    box->grab();
                    break;
                }
        port->entries.box(env, input, "port", port->box);
        port->entries.keyboard(input);
    });
    robot->then([](FormRobot& r) {
        for (irr::gui::IGUIElement* box : r.visible(irr::gui::EGUIET_EDIT_BOX)) {
            if (box->getID() != -1) continue;
            const auto p = box->getAbsolutePosition().getCenter();
            driverSay("port %d %d", p.X, p.Y);
            break;
        }
        // On the flavor row's label: a tap there takes the focus from a box, and the keypad goes.
        for (irr::gui::IGUIElement* combo : r.visible(irr::gui::EGUIET_COMBO_BOX)) {
            const irr::core::rect<irr::s32> c = combo->getAbsolutePosition();
            driverSay("away %d %d", c.UpperLeftCorner.X - 50, c.getCenter().Y);
        }
        const auto ok = r.formButton(L"Ok")->getAbsolutePosition().getCenter();
        driverSay("ok %d %d", ok.X, ok.Y);
    });
    if (!factory->setup(&config, "S1")) {
        driverSay("cancelled");
        return 0;
    }
    config.save(path);
    driverSay("saved port %s", IniFile(path).get("S1", "port").c_str());
    GDL90Sensor* receiver = loadReceiver(scene.context, config);
    if (!receiver) return 5;
    driverSay("listening on %u", static_cast<unsigned>(receiver->getLocalPort(0)));
    bool said = false;
    while (scene.device->run() && !scene.context->shallExit()) {
        sensors->Update();
        const std::string details = receiver->getSensorDetails();
        if (!said && details.size() >= 10 && details.compare(details.size() - 10, 10, " connected") == 0) {
            driverSay("connected");
            said = true;
        }
        scene.context->yieldAndUpdate();
        beginSceneClearColorAndDepth(scene.device->getVideoDriver(), irr::video::SColor(255, 0, 0, 0));
        scene.device->getGUIEnvironment()->drawAll();
        scene.device->getVideoDriver()->endScene();
        if (said) break;
    }
    return said ? 0 : 1;
}
