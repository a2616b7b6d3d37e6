// Opens the built-in manual over the page, on the page named by the first
// argument (default: the index), and waits in its loop until the pilot closes
// it. Says "ok X Y" (the centre of the manual's "Ok" button in window pixels)
// before the loop and "manual closed" after it; exit code 0 when the manual
// was closed.
#include "DriverScenes.h"

#include "core/Context.h"
#include "gui/docs/CHyperTextElement.h"
#include "panels/PanelManager.h"

#include <IGUIButton.h>

#include <string>

QUARVEN_DRIVER_SCENE(Manual) {
    PanelManager* panels = scene.context->panelManager();
    irr::gui::IGUIElement* window = panels->getManual().text() ? panels->getManual().text()->getParent() : nullptr;
    if (!window) return 1;
    irr::gui::IGUIElement* ok = nullptr;
    for (irr::gui::IGUIElement* child : window->getChildren())
        if (child->getType() == irr::gui::EGUIET_BUTTON && std::wstring(child->getText()) == L"Ok") ok = child;
    if (!ok) return 1;
    if (!scene.args.empty()) panels->getManual().text()->gotoFile(scene.args[0], nullptr);
    panels->getManual().show();
    const irr::core::position2d<irr::s32> centre = ok->getAbsolutePosition().getCenter();
    driverSay("ok %d %d", centre.X, centre.Y);
    panels->blockForManualExit();
    if (panels->getManual().isVisible()) return 1;
    driverSay("manual closed");
    return 0;
}
