// The aircraft setup window over the running cockpit, as the setup list will
// open it: the home's panel layout is shown and the window opened at once.
//
//   quarven-test-driver --full --home DIR [--size W H] AircraftSetup
//
// Says "button <name> <x> <y>" for each of the window's buttons, then runs the
// program's frames (the setup window takes every event after the panels) until
// the window closes: "closed ok" with "profiles <count> current <index>" when
// OK stored the file, "closed cancel" after Cancel. While a profile's data
// form is open (New, Edit) it says once "form name <x> <y>", "form vso <x> <y>"
// and "form ok <x> <y>": the name and Vso boxes and the form's OK.
#include "DriverScenes.h"
#include "SceneElements.h"

#include "aircraft/AircraftManager.h"
#include "core/Context.h"
#include "panels/PanelManager.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

ino_t inodeOf(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

// The data form's rows and OK once it is up; again after it closed and opened anew.
void reportForm(irr::gui::IGUIEnvironment* env, bool& told) {
    std::vector<irr::gui::IGUIElement*> edits, buttons, boxes;
    collect(env->getRootGUIElement(), irr::gui::EGUIET_EDIT_BOX, edits);
    collect(env->getRootGUIElement(), irr::gui::EGUIET_BUTTON, buttons);
    irr::gui::IGUIElement* ok = nullptr;
    const auto screen = env->getRootGUIElement()->getAbsolutePosition().getSize();
    for (irr::gui::IGUIElement* e : edits)
        if (e->getID() == -1 || e->getID() == -3) boxes.push_back(e);
    for (irr::gui::IGUIElement* e : buttons)
        if (std::wstring(e->getText()) == L"Ok" && e->getParent() && e->getParent()->getAbsolutePosition().getSize() == screen)
            ok = e;
    if (boxes.size() < 2 || !ok) {
        told = false;
        return;
    }
    if (told) return;
    told = true;
    const char* names[] = {"name", "vso"};
    for (int i = 0; i < 2; ++i) {
        const auto p = boxes[static_cast<size_t>(i)]->getAbsolutePosition().getCenter();
        driverSay("form %s %d %d", names[i], p.X, p.Y);
    }
    const auto p = ok->getAbsolutePosition().getCenter();
    driverSay("form ok %d %d", p.X, p.Y);
}

}  // namespace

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
    bool formTold = false;
    irr::gui::IGUIEnvironment* env = scene.device->getGUIEnvironment();
    new FrameHook(env, [env, &formTold](int) { reportForm(env, formTold); });
    // OK saves by renaming a new file over the old one: the file's inode tells a save.
    const std::string file = context->getPath("data/aircrafts.ini");
    const ino_t before = inodeOf(file);
    while (scene.device->run() && manager->isSetupVisible()) driverRunProgramFrame(scene);
    const bool okPressed = inodeOf(file) != before;
    if (!okPressed) {
        driverSay("closed cancel");
        return 0;
    }
    IniFile saved(context->getPath("data/aircrafts.ini"));
    driverSay("closed ok");
    driverSay("profiles %s current %s", saved.get("", "aircraftCount").c_str(), saved.get("", "currentAircraft").c_str());
    return 0;
}
