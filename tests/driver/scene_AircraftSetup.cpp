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
//
//   ... AircraftSetup probe <knots>...
//
// first shows the page of the layout's airspeed gauge and, for each speed, says
// "speed <knots> <x0> <y0> <x1> <y1>": the window points at 0.6 and 1.0 of the
// dial's radius on the line from the dial's centre through that speed, where
// the colour arcs lie. Then "probe before" and, once the test has made the file
// "probed-before" in the home, the setup window opens. After its OK (panels
// rebuilt) the same is said again with "probe after", and the scene ends when
// "probed-after" appears.
#include "DriverScenes.h"
#include "SceneElements.h"

#include "aircraft/AircraftManager.h"
#include "core/Context.h"
#include "panels/PanelManager.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/SpeedIndicator.h"
#include "support/FrameHook.h"
#include "util/angles.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <sys/stat.h>

#include <cmath>

#include "TextEntryReporter.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

ino_t inodeOf(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

// The data form's rows and OK once it is up, "form closed" when it went; again
// after it opened anew. The name and Vso boxes' text, focus and the on-screen
// keyboard as TextEntryReporter tells them ("ready name", "text vso 49", ...).
struct FormSeen {
    bool told = false;
    // The name and Vso boxes as found when the form opened: the on-screen keyboard adds boxes of its own.
    irr::gui::IGUIElement* name = nullptr;
    irr::gui::IGUIElement* vso = nullptr;
};

void reportForm(irr::gui::IGUIEnvironment* env, const InputSystem* input, TextEntryReporter& entry, FormSeen& form) {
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
        if (form.told) driverSay("form closed");
        form = FormSeen();
        entry.keyboard(input);
        return;
    }
    if (!form.told) form.name = boxes[0], form.vso = boxes[1];
    // Only boxes still in the tree are read (compared, never followed, until found there).
    const auto present = [&edits](irr::gui::IGUIElement* e) { return std::find(edits.begin(), edits.end(), e) != edits.end(); };
    if (present(form.name)) entry.box(env, input, "name", form.name);
    if (present(form.vso)) entry.box(env, input, "vso", form.vso);
    entry.keyboard(input);
    if (form.told) return;
    form.told = true;
    const char* names[] = {"name", "vso"};
    for (int i = 0; i < 2; ++i) {
        const auto p = (i == 0 ? form.name : form.vso)->getAbsolutePosition().getCenter();
        driverSay("form %s %d %d", names[i], p.X, p.Y);
    }
    const auto p = ok->getAbsolutePosition().getCenter();
    driverSay("form ok %d %d", p.X, p.Y);
}

// The panel manager's page that holds the airspeed gauge shown, a few frames
// drawn, the probe lines said; then frames until the test's file is there.
// False when the layout has no airspeed gauge.
bool probeSpeedGauge(DriverScene& scene, const std::string& when) {
    PanelManager* panels = scene.context->panelManager();
    SpeedIndicator* gauge = nullptr;
    irr::core::rect<irr::s32> target;
    for (size_t i = 0; i < panels->getPanels().size(); ++i)
        if (auto* found = dynamic_cast<SpeedIndicator*>(panels->getPanels()[i])) {
            gauge = found;
            target = panels->getPanelRectangles()[i];
            break;
        }
    if (!gauge) return false;
    for (int turn = 0; turn < panels->getPageCount() && panels->getCurrentPage() != panels->getPanelPage(gauge); ++turn)
        panels->nextPage();
    if (panels->getCurrentPage() != panels->getPanelPage(gauge)) return false;
    for (int frame = 0; frame < 5 && scene.device->run(); ++frame) driverRunProgramFrame(scene);
    const GaugeGeometry geometry(target);
    const double cx = geometry.square.UpperLeftCorner.X + geometry.centre.X;
    const double cy = geometry.square.UpperLeftCorner.Y + geometry.centre.Y;
    const double radius = geometry.dialSize.Width / 2.0;
    for (size_t i = 1; i < scene.args.size(); ++i) {
        const int knots = std::stoi(scene.args[i]);
        const double a = gauge->alpha(knots) * kExactRadiansPerDegree;
        auto at = [&](double share, double along, double centre) {
            return static_cast<int>(std::lround(centre + share * radius * along));
        };
        driverSay("speed %d %d %d %d %d", knots, at(0.6, std::sin(a), cx), at(0.6, -std::cos(a), cy),
                  at(1.0, std::sin(a), cx), at(1.0, -std::cos(a), cy));
    }
    driverSay("probe %s", when.c_str());
    const std::string done = scene.home + "probed-" + when;
    struct stat s {};
    while (scene.device->run() && ::stat(done.c_str(), &s) != 0) driverRunProgramFrame(scene);
    return true;
}

}  // namespace

QUARVEN_DRIVER_SCENE(AircraftSetup) {
    Context* context = scene.context;
    AircraftManager* manager = context->aircraftManager();
    if (!manager || !context->panelManager()) return 2;
    const bool probe = !scene.args.empty() && scene.args[0] == "probe";
    if (probe && !probeSpeedGauge(scene, "before")) return 5;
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
    FormSeen formSeen;
    irr::gui::IGUIEnvironment* env = scene.device->getGUIEnvironment();
    TextEntryReporter entry;
    const InputSystem* input = context->inputSystem();
    new FrameHook(env, [env, input, &entry, &formSeen](int) { reportForm(env, input, entry, formSeen); });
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
    if (probe && !probeSpeedGauge(scene, "after")) return 5;
    return 0;
}
