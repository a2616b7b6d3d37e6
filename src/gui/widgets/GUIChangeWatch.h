// Whether the GUI elements (dialogs, windows, the menu bar's buttons) would
// draw something other than in the last drawn frame. The engine's elements
// change by input, which draws anyway, and by code that moves them, shows or
// hides them or sets their texts: a fingerprint of the visible tree catches
// that. A visible window or modal screen (a dialog refreshes its contents
// every frame) and a focused edit box (its cursor blinks) count as changing
// while they are up.
#pragma once

#include <cstddef>

namespace irr { namespace gui { class IGUIElement; } }

class GUIChangeWatch {
public:
    // True when the tree under root differs from the one remembered by the
    // last call that answered true, or holds something that changes while up.
    // Call it once a pass; drawn() then remembers the tree as drawn.
    bool changes(irr::gui::IGUIElement* root, const irr::gui::IGUIElement* focus);
    // The frame was drawn with the tree last looked at.
    void drawn() {
        drawnPrint = lastPrint;
        drawnKnown = lastKnown;
    }

private:
    // Known: the last look took the whole tree's print (a window or an edit
    // box stops it early); a drawing of an unknown tree matches no print.
    std::size_t lastPrint = 0;
    bool lastKnown = false;
    std::size_t drawnPrint = 0;
    bool drawnKnown = false;
};
