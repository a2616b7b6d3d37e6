// The choose-from-list dialog: a title and one button per entry in a
// scrollable column, sized from the screen and the widest text.
// createChooseFromListDialog builds it and leaves the reaction to the caller
// (EGET_BUTTON_CLICKED from one of the buttons, or EGET_MESSAGEBOX_NO from the
// returned OutsideCancelWindow when the pilot tapped outside);
// startChooseFromListDialog waits in a frame loop of its own for the choice.
#pragma once

#include <SColor.h>

#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; class IGUIWindow; }
}

// buttons receives one button per entry, in entry order; ids must have at
// least as many entries as texts. The list container gets listId, every row
// element itemId. Returns the window to show: the dialog's own, or the
// OutsideCancelWindow around it when cancelOnOutsideTap.
irr::gui::IGUIWindow* createChooseFromListDialog(irr::IrrlichtDevice* device,
                                                 std::vector<irr::gui::IGUIButton*>& buttons,
                                                 const std::vector<int>& ids, const std::vector<std::wstring>& texts,
                                                 const std::wstring& title, int listId, int itemId, bool modal,
                                                 bool cancelOnOutsideTap);

// The position (from 0) of the chosen entry; -1 when the device stopped
// before anything was chosen. Only the GUI is drawn meanwhile, and no event
// reaches the device's own receiver. A screen change rebuilds the dialog once
// the size has been steady for a third of a second.
int startChooseFromListDialog(irr::IrrlichtDevice* device, const std::vector<int>& ids,
                              const std::vector<std::wstring>& texts, const std::wstring& title, int listId,
                              int itemId, irr::video::SColor clear, bool modal);
