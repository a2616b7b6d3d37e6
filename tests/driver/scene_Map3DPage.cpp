// The demo layout (full start-up) run frame after frame as the program runs
// it, for real clicks on its 3D page reached with the menu bar's page button.
//
//   quarven-test-driver --full --home DIR [--size W H] Map3DPage
//
// Says at the start "window <X11 id>". Then, from a GUI element drawn in every
// frame, whenever it changes: "page <n>"; "bar next <x> <y>" (the menu bar's
// next-page button); "altimeter open|closed" (the menu's altimeter window);
// and for the first 3D view of the shown page: "3d panel <x1> <y1> <x2> <y2>",
// "3d buttons shown|hidden" with "3d button <text> <x> <y>" for each of its
// six buttons while shown, "3d view <mode> fov <degrees>" (0 chase, 1
// cockpit, 2 zoomed; the field of view rounded to whole degrees) and "3d yaw
// <degrees>" (the chase camera's committed turn, to a tenth).
#include "DriverScenes.h"

#include "core/Context.h"
#include "map3d/Map3D.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

using namespace irr;

namespace {

void say3DButton(gui::IGUIElement* e) {
    const core::position2di c = e->getAbsolutePosition().getCenter();
    // The QNH button's text holds a line break: its first word names it.
    std::string text = convertWStringToUtf8String(e->getText());
    text = text.substr(0, text.find_first_of(" \n"));
    driverSay("3d button %s %d %d", text.c_str(), c.X, c.Y);
}

// Tells what the clicks changed; takes no space and no events.
class Map3DPageReporter : public gui::IGUIElement {
public:
    Map3DPageReporter(gui::IGUIEnvironment* env, PanelManager* shell)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, core::rect<s32>(-10, -10, -9, -9)),
          shell(shell) {}

    bool isPointInside(const core::position2d<s32>&) const override { return false; }

    void draw() override {
        say(pageLine, "page " + std::to_string(shell->getCurrentPage()));
        if (Menu* bar = shell->getMenu()) {
            if (gui::IGUIElement* next = bar->barButton(Menu::kNextPage)) {
                const core::position2di c = next->getAbsolutePosition().getCenter();
                say(nextLine, "bar next " + std::to_string(c.X) + " " + std::to_string(c.Y));
            }
            say(altimeterLine, bar->altimeterWindow()->isVisible() ? "altimeter open" : "altimeter closed");
        }
        Map3D* view = nullptr;
        core::rect<s32> area;
        const std::vector<IPanel*>& list = shell->getPanels();
        for (size_t i = 0; i < list.size() && !view; ++i)
            if (shell->getPanelPage(list[i]) == shell->getCurrentPage() && (view = dynamic_cast<Map3D*>(list[i])))
                area = shell->getPanelRectangles()[i];
        if (!view) return;
        say(panelLine, "3d panel " + std::to_string(area.UpperLeftCorner.X) + " " + std::to_string(area.UpperLeftCorner.Y) +
                           " " + std::to_string(area.LowerRightCorner.X) + " " + std::to_string(area.LowerRightCorner.Y));
        const bool shown = view->plusButton->isVisible();
        say(buttonsLine, shown ? "3d buttons shown" : "3d buttons hidden", [&] {
            if (!shown) return;
            for (gui::IGUIElement* b : {view->qnhButton, view->plusButton, view->centerButton, view->minusButton,
                                        view->optionsButton, view->helpButton})
                say3DButton(b);
        });
        say(viewLine, "3d view " + std::to_string(view->viewMode) + " fov " +
                          std::to_string(int(std::lround(view->fieldOfView * 57.29577950560105))));
        char yaw[32];
        std::snprintf(yaw, sizeof yaw, "3d yaw %.1f", double(view->chaseYaw));
        say(yawLine, yaw);
    }

    PanelManager* shell;

private:
    // Says the line when it differs from the last one said there, then the extra lines.
    void say(std::string& last, const std::string& line, const std::function<void()>& more = {}) {
        if (line == last) return;
        last = line;
        driverSay("%s", line.c_str());
        if (more) more();
    }
    std::string pageLine, nextLine, altimeterLine, panelLine, buttonsLine, viewLine, yawLine;
};

} // namespace

QUARVEN_DRIVER_SCENE(Map3DPage) {
    Context* context = scene.context;
    PanelManager* panels = driverLayoutScene(scene);
    if (!panels) return 1;
    auto* reporter = new Map3DPageReporter(scene.device->getGUIEnvironment(), panels);
    reporter->drop(); // the GUI root holds it
    while (scene.device->run() && !context->shallExit()) driverRunProgramFrame(scene);
    return 0;
}
