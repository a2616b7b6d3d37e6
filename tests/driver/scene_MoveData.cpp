// The package manager's move-data screen for real clicks.
//
//   quarven-test-driver [--home DIR] MoveData <account> <password>
//
// The screen is built but no button shows it (the updates window keeps its
// "moveData" button hidden): the scene presses that button for the pilot and
// runs the updates window as the menu opens it, with the given account (the
// package list comes from the account server of QUARVEN_ACCOUNT_URL). Says
// "move source <folder>" (the terrain folder in use), "move open|closed",
// "move state <n>" (the manager's update state, 1 while the package list is
// asked for),
// "move terrain <x> <y>" (its check box), "move list <x> <y>" (the location
// box), "move button Move <x> <y>"; while the location box's list is open
// "move location <index> <x> <y> <name>" for each row; "move chosen <name>"
// for the location the box holds; for each box "box text
// <text>" (line ends as "\n") with "box button Yes|No|OK <x> <y>", and "box
// closed". Ends when the updates window closes.
#include "DriverScenes.h"
#include "PlaceReporter.h"
#include "SceneElements.h"

#include "core/Context.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "online/packages/UpdateManager.h"
#include "support/InputEvents.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <sys/stat.h>

#include <string>

using namespace irr;

namespace {

// Drawn in every frame of the manager's own loop: says what the screen shows whenever it changes.
class MoveReport : public gui::IGUIElement {
public:
    MoveReport(gui::IGUIEnvironment* environment, UpdateManager* packages)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, environment, environment->getRootGUIElement(), -1,
                           core::rect<s32>(0, 0, 0, 0)),
          packages(packages) {}

    void draw() override {
        const bool open = packages->getMoveWindow() && trulyVisible(packages->getMoveWindow());
        if (open != wasOpen) {
            wasOpen = open;
            driverSay(open ? "move open" : "move closed");
            if (open) sayPlaces();
        }
        if (packages->getUpdateState() != saidState) {
            saidState = packages->getUpdateState();
            driverSay("move state %d", saidState);
        }
        sayLocations();
        sayBox();
    }

private:
    void sayPlaces() {
        GUI* layout = packages->getMoveGUI();
        places.say("move terrain", layout->getElement("TerrainC"));
        places.say("move list", layout->getElement("cLocList"));
        places.say("move button Move", layout->getElement("Move"));
    }
    // The rows of the location box's list while it is open, found where the list says they are.
    void sayLocations() {
        gui::IGUIElement* combo = packages->getMoveGUI() ? packages->getMoveGUI()->getElement("cLocList") : nullptr;
        gui::IGUIListBox* list = nullptr;
        if (combo)
            for (gui::IGUIElement* child : combo->getChildren())
                if (child->getType() == gui::EGUIET_LIST_BOX && child->isVisible()) list = static_cast<gui::IGUIListBox*>(child);
        if (combo) {
            auto* box = static_cast<gui::IGUIComboBox*>(combo);
            if (box->getSelected() != saidChosen) {
                saidChosen = box->getSelected();
                driverSay("move chosen %s", saidChosen >= 0 ? convertWStringToUtf8String(box->getItem(saidChosen)).c_str() : "");
            }
        }
        // Said from the list's second frame on: its rows take their height just before it is first drawn,
        // after this element.
        if (list != seenList) {
            seenList = list;
            return;
        }
        if (list == saidList) return;
        saidList = list;
        if (!list) return;
        const core::rect<s32> r = list->getAbsolutePosition();
        for (u32 i = 0; i < list->getItemCount(); ++i) {
            s32 top = -1, bottom = -1;
            for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
                if (list->getItemAt(r.getCenter().X, y) == static_cast<s32>(i)) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            if (top < 0) continue;  // scrolled out of the list
            driverSay("move location %u %d %d %s", i, r.getCenter().X, (top + bottom) / 2,
                      convertWStringToUtf8String(list->getListItem(i)).c_str());
        }
    }
    void sayBox() {
        CMBox* box = nullptr;
        collectBoxes(Environment->getRootGUIElement(), box);
        if (box == saidBox) return;
        saidBox = box;
        if (!box) {
            driverSay("box closed");
            return;
        }
        driverSay("box text %s", sayable(box->getTextElement()->getText()).c_str());
        for (gui::IGUIButton* button : {box->getPositiveButton(), box->getNegativeButton()})
            if (button) {
                const core::position2d<s32> p = button->getAbsolutePosition().getCenter();
                driverSay("box button %s %d %d", convertWStringToUtf8String(button->getText()).c_str(), p.X, p.Y);
            }
    }
    static void collectBoxes(gui::IGUIElement* e, CMBox*& last) {
        for (gui::IGUIElement* child : e->getChildren()) {
            if (!child->isVisible()) continue;
            if (auto* box = dynamic_cast<CMBox*>(child)) last = box;
            collectBoxes(child, last);
        }
    }

    UpdateManager* packages;
    PlaceReporter places;
    bool wasOpen = false;
    int saidState = -1;
    gui::IGUIListBox* seenList = nullptr;
    gui::IGUIListBox* saidList = nullptr;
    s32 saidChosen = -2;
    CMBox* saidBox = nullptr;
};

}  // namespace

QUARVEN_DRIVER_SCENE(MoveData) {
    if (scene.args.size() != 2) return 2;
    Context* context = scene.context;
    UpdateManager* packages = context->updateManager();
    if (!packages) {
        driverSay("no package manager");
        return 1;
    }
    packages->subId = scene.args[0];
    packages->password = scene.args[1];
    packages->initScreenRelated();
    gui::IGUIEnvironment* environment = scene.device->getGUIEnvironment();
    driverSay("move source %s", context->getPath("Terrain/").c_str());
    MoveReport* report = new MoveReport(environment, packages);
    report->drop();  // the root holds it
    // The press of the hidden button, queued as the engine queues a click: the window's loop takes it first.
    scene.device->postEventFromUser(buttonClickEvent(packages->getUpdatesGUI()->getElement("moveData")));
    packages->startGUI();
    report->remove();
    return 0;
}
