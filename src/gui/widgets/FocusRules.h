// Which GUI element counts as focused, and which may hold the focus of the
// external input device. The device walks the focus and the focus frame marks
// it; both must agree on these rules, or the frame would mark an element the
// walk cannot reach.
#pragma once

#include <irrlicht.h>

#include "gui/draw/EngineCompat.h"

// The kinds the device can focus: button, check box, combo box, edit box, list box.
bool isFocusableKind(irr::gui::EGUI_ELEMENT_TYPE type);

// The focused element when it is truly visible and lies under the GUI root;
// null otherwise (no focus, hidden, detached, or the root itself).
irr::gui::IGUIElement* getTrueFocus(irr::gui::IGUIEnvironment* environment);

// Whether the element can hold the device's focus: not a part inside a list
// box (its grandparent is none), truly visible, enabled by the engine's rule,
// of a focusable kind, overlapping every ancestor by a positive area (touching
// edges do not count), and a proper descendant of root.
bool isAcceptableFocus(irr::gui::IGUIElement* element, irr::gui::IGUIElement* root);
