// The 2D map's long-tap menu: a choose-from-list dialog of the chart elements
// under a long press. It runs no frame loop of its own: the program's frames
// go on behind it, so the instruments stay drawn and live while it is open.
// It lies on the map beside the press, where it fits, and hides no gauge.
// While it is open it covers the screen for pointer input; a tap outside the
// dialog closes it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ChooseFromListPlacement;
namespace irr {
class IrrlichtDevice;
struct SEvent;
namespace gui { class IGUIButton; class IGUIElement; }
}

class LongTapMenu {
public:
    explicit LongTapMenu(irr::IrrlichtDevice* device) : device(device) {}
    ~LongTapMenu() { close(); }
    LongTapMenu(const LongTapMenu&) = delete;
    LongTapMenu& operator=(const LongTapMenu&) = delete;

    // Shows one entry per (element id, text) where the placement puts it; an open menu is replaced.
    void open(const std::vector<std::pair<int, std::wstring>>& entries, const ChooseFromListPlacement& placement);
    void close();
    bool isOpen() const { return window != nullptr; }

    // Takes the menu's own GUI events: a tapped entry closes the menu and gives
    // its element id in chosen, a tap outside or the Escape key (taken on its
    // release) closes it and leaves chosen as it was. False for every other event.
    bool takeEvent(const irr::SEvent& event, int& chosen);

    // While open: the element that holds the dialog and the entries' buttons, in entry order.
    irr::gui::IGUIElement* getWindow() const { return window; }
    const std::vector<irr::gui::IGUIButton*>& getButtons() const { return buttons; }

private:
    irr::IrrlichtDevice* device;
    irr::gui::IGUIElement* window = nullptr;  // grabbed while open
    std::vector<irr::gui::IGUIButton*> buttons;
    std::vector<int> ids;
};
