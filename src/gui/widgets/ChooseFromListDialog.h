// The choose-from-list dialog: a title and one button per entry in a
// scrollable column, sized from the screen and the widest text. An entry of
// several lines gets a row as high as its lines need; a one-line entry the
// usual one unit.
// createChooseFromListDialog builds it and leaves the reaction to the caller
// (EGET_BUTTON_CLICKED from one of the buttons, or EGET_MESSAGEBOX_NO from the
// returned OutsideCancelWindow when the pilot tapped outside);
// startChooseFromListDialog waits in a frame loop of its own for the choice.
#pragma once

#include <SColor.h>
#include <position2d.h>
#include <rect.h>

#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; class IGUIWindow; }
}

// Where a dialog goes instead of the middle of the screen: inside `area`
// (screen pixels), its corner at `near` and turned away from the area's edges.
// A dialog taller than the area is cut to it (its list scrolls); one wider
// than the area stays in the middle of the screen.
struct ChooseFromListPlacement {
    irr::core::rect<irr::s32> area;
    irr::core::position2d<irr::s32> near;
};

// buttons receives one button per entry, in entry order; ids must have at
// least as many entries as texts. The list container gets listId, every row
// element itemId. Returns the window to show: the dialog's own, or the
// OutsideCancelWindow around it when cancelOnOutsideTap. Without a placement
// the dialog is centred on the screen, and no taller than the screen.
irr::gui::IGUIWindow* createChooseFromListDialog(irr::IrrlichtDevice* device,
                                                 std::vector<irr::gui::IGUIButton*>& buttons,
                                                 const std::vector<int>& ids, const std::vector<std::wstring>& texts,
                                                 const std::wstring& title, int listId, int itemId, bool modal,
                                                 bool cancelOnOutsideTap,
                                                 const ChooseFromListPlacement* placement = nullptr);

// The position (from 0) of the chosen entry; -1 when the device stopped
// before anything was chosen. Only the GUI is drawn meanwhile, and no event
// reaches the device's own receiver. A screen change rebuilds the dialog once
// the size has been steady for a third of a second.
int startChooseFromListDialog(irr::IrrlichtDevice* device, const std::vector<int>& ids,
                              const std::vector<std::wstring>& texts, const std::wstring& title, int listId,
                              int itemId, irr::video::SColor clear, bool modal);
