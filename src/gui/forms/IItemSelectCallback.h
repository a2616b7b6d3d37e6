// What the file browser reports to its owner. The browser never touches files
// itself: the owner reads or writes the reported path.
#pragma once

#include "gui/forms/IItemOrganizer.h"

#include <string>

class ItemSelectElement;

class IItemSelectCallback {
public:
    enum Action {
        ITEM_SELECTED = 0,      // a file row became the selection: its item and absolute path
        SELECTION_CLEARED = 1,  // no file is selected any more: null, empty path
        SAVE_CHOSEN = 2,        // save mode: the typed name was confirmed; null item, absolute path
        OPEN_CHOSEN = 3,        // open mode: the selected item and its absolute path
        CANCEL_CHOSEN = 4       // null, empty path
    };

    virtual ~IItemSelectCallback() = default;
    // Actions 2 to 4 are final: the browser removes itself right after the
    // call, so the element pointer is valid during the call only. The item
    // points into the organizer's listing and lives until it is rebuilt; the
    // item of OPEN_CHOSEN is a copy that lives during the call only.
    virtual void OnItemSelect(Action action, IItemOrganizer::Item* item, const std::string& path,
                              ItemSelectElement* element, IItemOrganizer* organizer) = 0;
};
