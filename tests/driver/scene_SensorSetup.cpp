// The sensor set-up window over the home's configuration, as the "Custom"
// preset opens it (run with --full). After Ok the scene saves and reloads the
// set-up as the chooser does; after Cancel it says whether the file and the
// loaded set-up stayed as they were.
//
//   quarven-test-driver --full --size 1024 600 SensorSetup
//
// Says "gdl90 <row>" and "udp <row>" (the rows of the GDL90 receiver and of the
// receiver of forwarded data among the sensor kinds), then,
// whenever they change: "<id> x y" for the window's buttons, "kind <row> x y"
// and "row <type> x y" for every row in view of the sensor kinds and the data
// types, "kinds x y" and "list x y" (the middles of the two lists, to scroll them), "entry <n> x y" for the source box's entries once it is opened,
// "formOk x y" while a sensor's form is open ("gone <place>" when a place is no longer there), "message <text>" and "messageOk x y"
// for a message box. At the end: "accepted" or "cancelled"; after Ok "saved
// SensorCount=<n> D15=<k> S<k>=<factory name>" and "listening on <port>" once the
// reloaded receiver listens; after Cancel "file unchanged"/"file changed" and "sensors <n>".
// A reloaded receiver of forwarded data says "udp listening on <port>", then
// "forwarded <type>" for each type of the first datagrams that reach it
// within 30 seconds ("nothing forwarded" when none does).
#include "DriverScenes.h"
#include "PlaceReporter.h"

#include "core/Context.h"
#include "gui/widgets/CMBox.h"
#include "sensors/links/GDL90Sensor.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/links/UDPSensor.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "sensors/manager/SensorManager.h"
#include "support/FrameHook.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace irr;

namespace {

bool trulyVisible(gui::IGUIElement* e) {
    for (; e; e = e->getParent())
        if (!e->isVisible()) return false;
    return true;
}

// The visible elements of a kind below e, in tree order.
void collect(gui::IGUIElement* e, gui::EGUI_ELEMENT_TYPE type, std::vector<gui::IGUIElement*>& out) {
    for (gui::IGUIElement* child : e->getChildren()) {
        if (!child->isVisible()) continue;
        if (child->getType() == type) out.push_back(child);
        collect(child, type, out);
    }
}

// The engine's list boxes draw row i at the top plus i row heights less the scroll position.
core::position2di rowCentre(gui::IGUIListBox* list, s32 row, s32 rowHeight) {
    const core::rect<s32> r = list->getAbsolutePosition();
    gui::IGUIScrollBar* bar = nullptr;
    for (gui::IGUIElement* child : list->getChildren())
        if (child->getType() == gui::EGUIET_SCROLL_BAR) bar = static_cast<gui::IGUIScrollBar*>(child);
    const s32 scroll = bar ? bar->getPos() : 0;
    return {r.UpperLeftCorner.X + r.getWidth() / 3, r.UpperLeftCorner.Y + row * rowHeight - scroll + rowHeight / 2};
}

// "<name> <row> x y" for the rows wholly in view; rows that left the view are forgotten.
void sayRowsInView(PlaceReporter& places, const std::string& name, gui::IGUIListBox* list, s32 rowHeight) {
    const core::rect<s32> box = list->getAbsolutePosition();
    for (s32 row = 0; row < static_cast<s32>(list->getItemCount()); ++row) {
        const core::position2di p = rowCentre(list, row, rowHeight);
        const std::string what = name + " " + std::to_string(row);
        if (p.Y - rowHeight / 2 >= box.UpperLeftCorner.Y && p.Y + rowHeight / 2 <= box.LowerRightCorner.Y)
            places.say(what, p);
        else
            places.forget(what);
    }
}

}  // namespace

QUARVEN_DRIVER_SCENE(SensorSetup) {
    SensorManager* sensors = scene.context->sensorManager();
    int gdl90 = -1, udp = -1;
    for (size_t i = 0; i < sensors->getSensorFactories().size(); ++i) {
        const std::string name = sensors->getSensorFactories()[i]->getName();
        if (name == GDL90SensorFactory::name) gdl90 = static_cast<int>(i);
        if (name == sensor_factory_names::kUDP) udp = static_cast<int>(i);
    }
    if (gdl90 < 0 || udp < 0) return 4;
    driverSay("gdl90 %d", gdl90);
    driverSay("udp %d", udp);
    const std::string path = scene.context->getPath("data/config.ini");
    const std::string before = TempDir::read(path);
    IniFile config(path);
    const int sensorsBefore = sensors->getSensorInterfaceCount();

    PlaceReporter places;
    bool formOpen = false;
    CMBox* message = nullptr;
    new FrameHook(scene.device->getGUIEnvironment(), [&](int) {
        gui::IGUIWindow* window = sensors->getSetupWindow();
        gui::IGUIEnvironment* env = scene.device->getGUIEnvironment();
        if (!window || !window->isVisible()) {
            // A sensor's form over the whole screen: its port box, a place beside its boxes, its Ok.
            std::vector<gui::IGUIElement*> buttons, boxes, combos;
            collect(env->getRootGUIElement(), gui::EGUIET_BUTTON, buttons);
            collect(env->getRootGUIElement(), gui::EGUIET_EDIT_BOX, boxes);
            collect(env->getRootGUIElement(), gui::EGUIET_COMBO_BOX, combos);
            for (gui::IGUIElement* b : buttons)
                if (std::wstring(b->getText()) == L"Ok" && trulyVisible(b)) {
                    places.say("formOk", b);
                    formOpen = true;
                }
            gui::IGUIElement* port = nullptr;
            for (gui::IGUIElement* b : boxes)
                if (b->getID() == -1 && trulyVisible(b)) {
                    places.say("port", b);
                    port = b;
                    break;
                }
            // Beside the first combo box, or beside the port box in a form without one.
            gui::IGUIElement* beside = port;
            for (gui::IGUIElement* c : combos)
                if (trulyVisible(c)) {
                    beside = c;
                    break;
                }
            if (beside) {
                const core::rect<s32> r = beside->getAbsolutePosition();
                places.say("away", core::position2di(r.UpperLeftCorner.X - 50, r.getCenter().Y));
            }
            return;
        }
        if (formOpen) {
            formOpen = false;
            for (const char* gone : {"formOk", "port", "away"}) places.forget(gone);
        }
        for (const char* id : {"beadvanced", "badd", "bok", "bcancel"})
            if (sensors->getSetupElement(id)->isVisible()) places.say(id, sensors->getSetupElement(id));
        auto* kinds = static_cast<gui::IGUIListBox*>(sensors->getSetupElement("lsens"));
        auto* types = static_cast<gui::IGUIListBox*>(sensors->getSetupElement("lsensdata"));
        auto* source = static_cast<gui::IGUIComboBox*>(sensors->getSetupElement("cdefsens"));
        const s32 rowHeight = sensors->getSetupElement("bok")->getAbsolutePosition().getHeight() >
                                      scene.context->getRecommendedButtonHeight()
                                  ? sensors->getSetupElement("bok")->getAbsolutePosition().getHeight()
                                  : scene.context->getRecommendedButtonHeight();
        sayRowsInView(places, "kind", kinds, rowHeight);
        places.say("kinds", kinds);
        if (types->isVisible()) {
            places.say("list", types);
            places.say("source", source);
            sayRowsInView(places, "row", types, rowHeight);
            // The open box lists its entries below itself.
            const core::rect<s32> s = source->getAbsolutePosition();
            for (u32 n = 0; n < source->getItemCount(); ++n)
                places.say("entry " + std::to_string(n),
                           core::position2di(s.getCenter().X, s.LowerRightCorner.Y + n * rowHeight + rowHeight / 2));
        }
        CMBox* open = nullptr;
        for (gui::IGUIElement* child : env->getRootGUIElement()->getChildren())
            if (auto* box = dynamic_cast<CMBox*>(child)) open = box;
        if (open && open != message) {
            message = open;
            driverSay("message %ls", open->getTextElement()->getText());
            places.say("messageOk", open->getPositiveButton());
        }
    });

    if (!sensors->selectSensorSettings(&config)) {
        driverSay("cancelled");
        driverSay(TempDir::read(path) == before ? "file unchanged" : "file changed");
        driverSay("sensors %d", sensors->getSensorInterfaceCount() == sensorsBefore ? sensorsBefore : -1);
        return 0;
    }
    driverSay("accepted");
    // As the chooser does after a preset: save, then build the sensors from the object.
    config.save(path);
    const IniFile saved(path);
    const std::string d15 = saved.get("", "D15");
    driverSay("saved SensorCount=%s D15=%s S%s=%s", saved.get("", "SensorCount").c_str(), d15.c_str(), d15.c_str(),
              saved.get("S" + d15, "FactoryName").c_str());
    sensors->unload();
    sensors->loadSensorSettingsFromIni(&config, false);
    UDPSensor* forwarded = nullptr;
    for (int i = 0; i < sensors->getSensorInterfaceCount(); ++i) {
        if (auto* receiver = dynamic_cast<GDL90Sensor*>(sensors->getSensorInterface(i)))
            driverSay("listening on %u", static_cast<unsigned>(receiver->getLocalPort(0)));
        if (auto* receiver = dynamic_cast<UDPSensor*>(sensors->getSensorInterface(i))) forwarded = receiver;
    }
    if (!forwarded) return 0;
    // Its first Update binds the socket; the frames after it read what arrives.
    sensors->Update();
    driverSay("udp listening on %u", static_cast<unsigned>(forwarded->getLocalPort()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        sensors->Update();
        bool any = false;
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            if (forwarded->lastTimeUpdated(static_cast<ISensorData::Type>(t))) {
                driverSay("forwarded %d", t);
                any = true;
            }
        if (any) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    driverSay("nothing forwarded");
    return 0;
}
