// The menu's windows over the running cockpit.
//
//   quarven-test-driver --full --home DIR [--size W H] Radios|FlightPlanWindow|Forwarding|Playback [--shot PNG]
//
// opens the window through the menu at once. Says "window <x1> <y1> <x2> <y2>"
// and "button <text> <x> <y>" for each of its shown buttons, then runs the
// cockpit's frames; "window closed" when the window closes. FlightPlanWindow
// first gives an empty plan two direct-to legs (to 11.25 47.25 and 11.5 47.5).
// With --shot the scene saves the screen after some frames as the PNG ("wrote
// <png>") and ends.
//
//   quarven-test-driver --full --home DIR [--size W H] MenuWindows [legs]
//
// runs the cockpit for real taps that open the windows as the pilot does
// ("legs": an empty plan gets the same two direct-to legs first). It says
// where the parts to tap are ("<part> x y", again where one moved, "gone
// <part>" once hidden; PlaceReporter): "bar menu|fpl|calibration", "setup gear",
// "entry <text>" per entry of the setup list; the flight plan window's "fpl
// saved" (its "Saved Flight Plans" button) and "fpl delete", with "fpl distance
// <text>" whenever its distance text changes; the saved plans dialog as
// LoadSaveDialogReport says it; the forwarding window's "method <name>" per
// method row, "forwarding add", and "forwarders <n> <names>" whenever the running
// forwarders change; the flight log's name dialog "namebox" and "nameok"; the UDP
// forwarder's form "udp broadcast" (with "udp broadcast checked 0|1"), "udp
// address", "udp port" and "udp ok"; the general settings form's "general
// distance" (the distance unit's choice box), "choice <text>" per entry of an
// open choice list, "general ok"; the playback window's "playback play" with
// "playback button <text>"; the message boxes (MessageBoxReporter); the text
// boxes and the on-screen keyboard (TextEntryReporter: "namebox", "udpaddress",
// "udpport", "namefield" of the saved plans dialog). Whenever the plan changes: "leg <i> <longitude> <latitude>",
// "current <i>", "legs <n>". Once a second "ownship <longitude> <latitude>"
// of the default position sensor. "menu rebuilt" when the shell holds a new
// menu (its places are then said anew). Ends when the window closes or the
// program is asked to exit (the setup list's "Exit").
#include "DriverScenes.h"
#include "LoadSaveDialogReport.h"
#include "PlaceReporter.h"
#include "TextEntryReporter.h"
#include "TourTree.h"

#include "core/Context.h"
#include "core/StartUp.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/ISensorForwarder.h"
#include "sensors/manager/SensorManager.h"
#include "support/FrameHook.h"
#include "util/ChartPosition.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

using namespace irr;

namespace {

void sayButtons(gui::IGUIElement* element) {
    for (gui::IGUIElement* child : element->getChildren()) {
        if (!child->isVisible()) continue;
        if (child->getType() == gui::EGUIET_BUTTON) {
            const core::position2d<s32> c = child->getAbsolutePosition().getCenter();
            driverSay("button %ls %d %d", child->getText(), c.X, c.Y);
        }
        sayButtons(child);
    }
}

bool writeShot(DriverScene& scene, const std::string& path) {
    const bool written = tour::savePng(scene.device, tour::captureWindow(scene.device), path);
    driverSay(written ? "wrote %s" : "cannot write %s", path.c_str());
    return written;
}

void addTwoLegs(ProcedureManager* plan) {
    if (!plan || plan->getProcedureCount() != 0) return;
    if (plan->getProcedureFactoryCount() == 0) registerProcedureFactories(plan);
    plan->addDirectTo(ChartPosition{11.25, 47.25}, false);
    plan->addDirectTo(ChartPosition{11.5, 47.5}, false);
}

// window: the scene's window of the menu now in the shell (a screen change rebuilds it).
int runMenuWindow(DriverScene& scene, const std::function<void(Menu&)>& open,
                  const std::function<gui::IGUIWindow*(Menu&)>& window) {
    PanelManager* shell = scene.context->panelManager();
    if (!shell || !shell->getMenu()) {
        driverSay("no menu");
        return 1;
    }
    // The window is drawn over a cockpit that has run for a moment.
    for (int i = 0; i < 3 && scene.device->run(); ++i) driverRunProgramFrame(scene);
    open(*shell->getMenu());
    gui::IGUIWindow* shown = window(*shell->getMenu());
    const core::rect<s32> r = shown->getAbsolutePosition();
    driverSay("window %d %d %d %d", r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
              r.LowerRightCorner.Y);
    sayButtons(shown);
    const bool shot = scene.args.size() >= 2 && scene.args[0] == "--shot";
    int frames = 0;
    bool told = false;
    while (scene.device->run()) {
        driverRunProgramFrame(scene);
        if (shot && ++frames == 10) return writeShot(scene, scene.args[1]) ? 0 : 1;
        Menu* menu = shell->getMenu();
        if (!told && (!menu || !window(*menu)->isVisible())) {
            driverSay("window closed");
            told = true;
        }
    }
    return 0;
}

bool trulyVisible(gui::IGUIElement* e) {
    for (; e; e = e->getParent())
        if (!e->isVisible()) return false;
    return true;
}

// The first truly visible element of the tree (depth first) that the test accepts.
gui::IGUIElement* findShown(gui::IGUIElement* e, const std::function<bool(gui::IGUIElement*)>& accept) {
    for (gui::IGUIElement* child : e->getChildren()) {
        if (!child->isVisible()) continue;
        if (accept(child)) return child;
        if (gui::IGUIElement* found = findShown(child, accept)) return found;
    }
    return nullptr;
}

gui::IGUIElement* windowOf(gui::IGUIElement* e) {
    while (e && e->getType() != gui::EGUIET_WINDOW) e = e->getParent();
    return e;
}

bool hasText(gui::IGUIElement* e, const wchar_t* text) { return e->getText() && std::wstring(e->getText()) == text; }

// Says what the pilot's taps need, once per frame, also inside the windows' own loops.
class MenuWindowsReport {
public:
    MenuWindowsReport(Context* context, PanelManager* shell) : context(context), shell(shell) {}

    void frame() {
        gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
        Menu* menu = shell->getMenu();
        if (menu != shownMenu) {
            if (shownMenu) driverSay("menu rebuilt");
            shownMenu = menu;
            places = PlaceReporter();
            shownParts.clear();
            lines.clear();
        }
        if (menu) sayMenu(*menu, env);
        sayForms(env);
        sayPlan();
        boxes.update(env, places);
        textEntry.keyboard(context->inputSystem());
        sayOwnShip();
    }

private:
    // Said while e is on the screen, else gone.
    void show(const std::string& what, gui::IGUIElement* e) {
        if (e && trulyVisible(e)) {
            places.say(what, e);
            shownParts.insert(what);
        } else if (shownParts.erase(what)) {
            places.forget(what);
        }
    }
    // Forgets the parts whose names start with the prefix and that are not in `now`.
    void keepOnly(const std::string& prefix, const std::set<std::string>& now) {
        for (auto it = shownParts.begin(); it != shownParts.end();) {
            if (it->rfind(prefix, 0) == 0 && !now.count(*it)) {
                places.forget(*it);
                it = shownParts.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Says the line whenever it differs from the last one said under the key.
    void sayChanged(const std::string& key, const std::string& line) {
        auto it = lines.find(key);
        if (it != lines.end() && it->second == line) return;
        lines[key] = line;
        driverSay("%s", line.c_str());
    }
    // A list box's rows: "<prefix> <text>" in the middle of each row, once the
    // box has stood still for a frame (a choice list places itself after it opened).
    void showRows(const std::string& prefix, gui::IGUIListBox* list) {
        std::set<std::string> now;
        const core::rect<s32> r = list && trulyVisible(list) ? list->getAbsolutePosition() : core::rect<s32>();
        const bool steady = listRects[prefix] == r;
        listRects[prefix] = r;
        if (!steady) return;
        if (list && trulyVisible(list)) {
            const int h = context->getRecommendedButtonHeight();
            for (u32 i = 0; i < list->getItemCount(); ++i) {
                const std::string what = prefix + " " + convertWStringToUtf8String(list->getListItem(i));
                places.say(what, core::position2di(r.getCenter().X, r.UpperLeftCorner.Y + int(i) * h + h / 2));
                shownParts.insert(what);
                now.insert(what);
            }
        }
        keepOnly(prefix + " ", now);
    }

    void sayMenu(Menu& menu, gui::IGUIEnvironment* env) {
        show("bar menu", menu.barButton(Menu::kMenu));
        show("bar fpl", menu.barButton(Menu::kFlightPlan));
        show("bar calibration", menu.barButton(Menu::kCalibration));
        show("setup gear", menu.setupIcon("bsetup"));
        std::set<std::string> entries;
        for (gui::IGUIButton* entry : menu.setupListButtons()) {
            const std::string what = "entry " + convertWStringToUtf8String(entry->getText());
            show(what, entry);
            entries.insert(what);
        }
        keepOnly("entry ", entries);

        const Menu::FlightPlanControls& plan = menu.flightPlanControls();
        show("fpl saved", plan.savedPlans);
        show("fpl delete", plan.remove);
        if (trulyVisible(plan.distance)) sayChanged("fpl distance", "fpl distance " + sayable(plan.distance->getText()));
        dialogReport.watch(menu.savedPlansDialog(), env);
        if (LoadSaveSettingsDialog* dialog = menu.savedPlansDialog())
            textEntry.box(env, context->inputSystem(), "namefield", dialog->getLayoutElement("eName"));

        const Menu::ForwardingControls& forwarding = menu.forwardingControls();
        showRows("method", forwarding.methods);
        show("forwarding add", forwarding.add);
        if (SensorManager* sensors = context->sensorManager()) {
            std::string names;
            for (int i = 0; i < sensors->getSensorForwarderCount(); ++i)
                names += " " + sensors->getSensorForwarder(i)->getName();
            sayChanged("forwarders", "forwarders " + std::to_string(sensors->getSensorForwarderCount()) + names);
        }

        const Menu::PlaybackControls& playback = menu.playbackControls();
        show("playback play", playback.playPause);
        if (trulyVisible(playback.playPause))
            sayChanged("playback button", "playback button " + sayable(playback.playPause->getText()));
    }

    // The dialogs that run loops of their own: the log's name, the UDP form, the general settings.
    void sayForms(gui::IGUIEnvironment* env) {
        gui::IGUIElement* root = env->getRootGUIElement();
        InputSystem* input = context->inputSystem();
        // The name dialog's box is the one of a name's keyboard in a window with the dialog's Ok.
        gui::IGUIElement* nameBox = findShown(root, [](gui::IGUIElement* e) {
            return e->getType() == gui::EGUIET_EDIT_BOX && e->getID() == -6 && windowOf(e) &&
                   windowOf(e)->getElementFromId(1001, true);
        });
        show("namebox", nameBox);
        show("nameok", nameBox ? windowOf(nameBox)->getElementFromId(1001, true) : nullptr);
        if (nameBox) textEntry.box(env, input, "namebox", nameBox);

        gui::IGUIElement* broadcast = findShown(root, [](gui::IGUIElement* e) {
            return dynamic_cast<BeautifulCheckBox*>(e) && e->getText() &&
                   std::wstring(e->getText()).find(L"broadcast") != std::wstring::npos;
        });
        gui::IGUIElement* udpForm = broadcast ? windowOf(broadcast) : nullptr;
        show("udp broadcast", broadcast);
        if (broadcast)
            sayChanged("udp checked", std::string("udp broadcast checked ") +
                                          (static_cast<BeautifulCheckBox*>(broadcast)->isChecked() ? "1" : "0"));
        const auto editBox = [](gui::IGUIElement* form, s32 id) {
            return form ? findShown(form, [id](gui::IGUIElement* e) {
                return e->getType() == gui::EGUIET_EDIT_BOX && e->getID() == id;
            })
                        : nullptr;
        };
        gui::IGUIElement* address = editBox(udpForm, -3);
        gui::IGUIElement* port = editBox(udpForm, -1);
        show("udp address", address);
        show("udp port", port);
        if (address) textEntry.box(env, input, "udpaddress", address);
        if (port) textEntry.box(env, input, "udpport", port);
        show("udp ok", udpForm ? findShown(udpForm, [](gui::IGUIElement* e) {
            return e->getType() == gui::EGUIET_BUTTON && hasText(e, L"Ok");
        })
                                : nullptr);

        gui::IGUIElement* label = findShown(root, [](gui::IGUIElement* e) { return hasText(e, L"Distance Unit:"); });
        gui::IGUIElement* combo =
            label && label->getParent()
                ? findShown(label->getParent(), [](gui::IGUIElement* e) { return e->getType() == gui::EGUIET_COMBO_BOX; })
                : nullptr;
        show("general distance", combo);
        gui::IGUIElement* general = label ? windowOf(label) : nullptr;
        show("general ok", general ? findShown(general, [](gui::IGUIElement* e) {
            return e->getType() == gui::EGUIET_BUTTON && hasText(e, L"Ok");
        })
                                   : nullptr);
        // An open choice list: its rows under the box.
        auto* list = static_cast<gui::IGUIListBox*>(
            findShown(root, [](gui::IGUIElement* e) {
                return e->getType() == gui::EGUIET_LIST_BOX && e->getParent() &&
                       e->getParent()->getType() == gui::EGUIET_COMBO_BOX;
            }));
        showRows("choice", list);
    }

    void sayPlan() {
        ProcedureManager* plan = context->procedureManager();
        if (!plan) return;
        std::string said;
        int i = 0;
        char line[128];
        for (IProcedure* leg : plan->getProcedures()) {
            std::snprintf(line, sizeof line, "leg %d %.6f %.6f\n", i, leg->locationPosition.longitude,
                          leg->locationPosition.latitude);
            said += line;
            if (leg == plan->getCurrentProcedure()) said += "current " + std::to_string(i) + "\n";
            ++i;
        }
        said += "legs " + std::to_string(i);
        sayChanged("plan", said);
    }

    void sayOwnShip() {
        SensorManager* sensors = context->sensorManager();
        if (!sensors || getSecs() < nextOwnShip) return;
        nextOwnShip = getSecs() + 1.0;
        ISensor* sensor = sensors->getDefaultSensor(ISensorData::POSITION);
        const auto* position = sensor ? dynamic_cast<Position_Data*>(sensor->getData(ISensorData::POSITION)) : nullptr;
        if (position) driverSay("ownship %.6f %.6f", position->longitude, position->latitude);
    }

    Context* context;
    PanelManager* shell;
    Menu* shownMenu = nullptr;
    PlaceReporter places;
    std::set<std::string> shownParts;
    std::map<std::string, std::string> lines;
    std::map<std::string, core::rect<s32>> listRects;
    LoadSaveDialogReport dialogReport;
    MessageBoxReporter boxes;
    TextEntryReporter textEntry;
    double nextOwnShip = 0.0;
};

}  // namespace

QUARVEN_DRIVER_SCENE(Radios) {
    return runMenuWindow(
        scene, [](Menu& menu) { menu.showRadioWindow(); }, [](Menu& menu) { return menu.radioWindow(); });
}

QUARVEN_DRIVER_SCENE(FlightPlanWindow) {
    addTwoLegs(scene.context->procedureManager());
    return runMenuWindow(
        scene, [](Menu& menu) { menu.showFlightPlanWindow(); }, [](Menu& menu) { return menu.flightPlanWindow(); });
}

QUARVEN_DRIVER_SCENE(Forwarding) {
    return runMenuWindow(
        scene, [](Menu& menu) { menu.showForwardingWindow(); }, [](Menu& menu) { return menu.forwardingWindow(); });
}

QUARVEN_DRIVER_SCENE(Playback) {
    return runMenuWindow(
        scene, [](Menu& menu) { menu.showPlaybackGUI(); }, [](Menu& menu) { return menu.playbackWindow(); });
}

QUARVEN_DRIVER_SCENE(MenuWindows) {
    Context* context = scene.context;
    PanelManager* shell = driverLayoutScene(scene);
    if (!shell) return 1;
    if (!scene.args.empty() && scene.args[0] == "legs") addTwoLegs(context->procedureManager());
    MenuWindowsReport report(context, shell);
    auto* hook = new FrameHook(scene.device->getGUIEnvironment(), [&report](int) { report.frame(); });
    while (scene.device->run() && !context->shallExit()) driverRunProgramFrame(scene);
    // The report goes with this function: no later drawing may reach it.
    hook->remove();
    return 0;
}
