// What the screen tour checks, taken from the running cockpit: the window's
// pixels, the GUI element tree and what the panels of the shown page draw
// themselves, as the screen checks' tree (tests/tour/ScreenChecks.h).
#pragma once

#include "ScreenChecks.h"

#include "gui/draw/TextDrawRecorder.h"

#include <string>
#include <vector>

class Context;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIElement; }
}

namespace tour {

// The window's pixels as the X server holds them: the last frame shown.
screen::Picture captureWindow(irr::IrrlichtDevice* device);
bool savePng(irr::IrrlichtDevice* device, const screen::Picture& picture, const std::string& path);

// The visible GUI elements below the environment's root. Windows, modal
// screens, message boxes and menus are overlays: they lie over what is there.
screen::Widget guiTree(Context* context);
// The panels of the shown page (with what they draw that can be placed: the
// altimeter's setting text in the dial's free middle, the slip strip's turn
// rate text, the map's labels) and the message box, which is no overlay: it
// must find a place that hides no panel (see layers).
screen::Widget pageTree(Context* context);
// What lies over the page and the GUI: the message box and the on-screen
// keyboard, each of which must leave the top window's controls in sight (and,
// as the page's children, its primary instruments).
std::vector<screen::Widget> layers(Context* context);
// A screen drawn without the GUI (a full-screen message): its drawn texts under one area.
screen::Widget drawnScreen(const std::string& name, const screen::Rect& area, const std::vector<DrawnText>& texts);
// The shown page's panels, for the look behind a dialog.
std::vector<screen::Panel> pagePanels(Context* context);
// The union of the visible windows that do not cover the whole screen; empty when there is none.
screen::Rect dialogRectangle(Context* context);

// A finding the product keeps on purpose, with the reason (the one table of them
// is in TourTree.cpp); null for a finding that is a fault.
const char* exemption(const std::string& screen, const screen::Finding& finding);

// A visible window over the whole screen that paints its background (a dialog's own backdrop).
bool backdropShown(Context* context);

// Shows or hides the GUI elements of the widgets (their handles).
void setVisible(const std::vector<const screen::Widget*>& widgets, bool visible);

}  // namespace tour
