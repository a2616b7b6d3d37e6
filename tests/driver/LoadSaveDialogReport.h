// For driver scenes with a record store dialog: called once per frame, says
// what changed since the last frame. Whenever the dialog's rows are rebuilt it
// says them with a generation number after the frame that laid them out
// ("list <g>", "row <g> <text> x y", "move <g> <text> x y", "button <g> <id> x y",
// "namefield <g> x y"), and the parts of a name dialog ("namebox", "nameok")
// and of a file browser ("browserok") when they appear; "browser closed" when the browser has gone.
#pragma once

#include "DriverScenes.h"

#include "gui/forms/ItemSelectElement.h"
#include "gui/forms/LoadSaveSettingsDialog.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/EditBoxDialog.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIElement.h>
#include <IGUIEnvironment.h>

#include <string>

class LoadSaveDialogReport {
public:
    // dialog: the open dialog, null while none is open.
    void watch(LoadSaveSettingsDialog* dialog, irr::gui::IGUIEnvironment* env) {
        // A rebuilt list is laid out when drawn: its rows are said after the next frame.
        AggregateGUIElement* current = dialog ? dialog->getList() : nullptr;
        if (current && current != shownList) {
            if (current == drawnList) sayRows(*dialog);
            drawnList = current;
        }
        EditBoxDialog* nameDialog = dialog ? dialog->getPendingNameDialog() : nullptr;
        if (nameDialog && nameDialog != shownNameDialog) {
            sayAt("namebox", nameDialog->getEditBox());
            sayAt("nameok", nameDialog->getOkButton());
        }
        shownNameDialog = nameDialog;
        ItemSelectElement* browser = nullptr;
        for (irr::gui::IGUIElement* child : env->getRootGUIElement()->getChildren())
            if (auto* b = dynamic_cast<ItemSelectElement*>(child)) browser = b;
        if (browser && browser != shownBrowser) sayAt("browserok", browser->getOkButton());
        if (!browser && shownBrowser) driverSay("browser closed");
        shownBrowser = browser;
    }

private:
    static void sayAt(const std::string& part, irr::gui::IGUIElement* element) {
        const irr::core::position2d<irr::s32> p = element->getAbsolutePosition().getCenter();
        driverSay("%s %d %d", part.c_str(), p.X, p.Y);
    }

    void sayRows(LoadSaveSettingsDialog& dialog) {
        shownList = dialog.getList();
        ++generation;
        const std::string g = std::to_string(generation);
        for (const char* id : {"bcancel", "bsaveload", "bload", "bexport", "bcreatefolder"})
            sayAt("button " + g + " " + id, dialog.getLayoutElement(id));
        sayAt("namefield " + g, dialog.getLayoutElement("eName"));
        for (irr::u32 i = 0; i < shownList->getSubElementCount(); ++i) {
            auto* row = static_cast<AggregateGUIElement*>(shownList->getSubElement(i));
            const std::string text = convertWStringToUtf8String(row->getSubElement(3)->getText());
            sayAt("row " + g + " " + text, row);
            if (irr::gui::IGUIElement* move = getFirstGUIElementChild(row->getSubElement(4)))
                sayAt("move " + g + " " + text, move);
        }
        driverSay("list %d", generation);
    }

    AggregateGUIElement* shownList = nullptr;
    AggregateGUIElement* drawnList = nullptr;
    EditBoxDialog* shownNameDialog = nullptr;
    ItemSelectElement* shownBrowser = nullptr;
    int generation = 0;
};
