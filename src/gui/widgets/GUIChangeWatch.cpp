#include "gui/widgets/GUIChangeWatch.h"

#include <IGUIElement.h>

#include <functional>
#include <string_view>

using namespace irr;

namespace gui_change_watch {

void mix(std::size_t& print, std::size_t value) { print ^= value + 0x9e3779b97f4a7c15ull + (print << 6) + (print >> 2); }

// False when an element of the tree changes while it is up.
bool fingerprint(gui::IGUIElement* element, std::size_t& print) {
    for (gui::IGUIElement* child : element->getChildren()) {
        if (!child->isVisible()) continue;
        const gui::EGUI_ELEMENT_TYPE type = child->getType();
        if (type == gui::EGUIET_WINDOW || type == gui::EGUIET_MODAL_SCREEN || type == gui::EGUIET_MESSAGE_BOX ||
            type == gui::EGUIET_FILE_OPEN_DIALOG || type == gui::EGUIET_COLOR_SELECT_DIALOG)
            return false;
        mix(print, std::hash<const void*>()(child));
        mix(print, static_cast<std::size_t>(type));
        const core::rect<s32>& at = child->getAbsolutePosition();
        mix(print, static_cast<std::size_t>(static_cast<u32>(at.UpperLeftCorner.X)) << 32 |
                       static_cast<u32>(at.UpperLeftCorner.Y));
        mix(print, static_cast<std::size_t>(static_cast<u32>(at.LowerRightCorner.X)) << 32 |
                       static_cast<u32>(at.LowerRightCorner.Y));
        mix(print, child->isEnabled() ? 1u : 2u);
        const wchar_t* text = child->getText();
        mix(print, text ? std::hash<std::wstring_view>()(std::wstring_view(text)) : 0u);
        if (!fingerprint(child, print)) return false;
    }
    return true;
}

}  // namespace gui_change_watch

bool GUIChangeWatch::changes(gui::IGUIElement* root, const gui::IGUIElement* focus) {
    lastKnown = false;
    if (focus && focus->isVisible() && focus->getType() == gui::EGUIET_EDIT_BOX) return true;
    std::size_t print = 0x51ed270b;
    if (root && !gui_change_watch::fingerprint(root, print)) return true;
    lastPrint = print;
    lastKnown = true;
    return !drawnKnown || print != drawnPrint;
}
