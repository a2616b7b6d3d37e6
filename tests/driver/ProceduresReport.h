// What the scenes say of the procedures dialog, from a GUI element drawn in
// every frame (so also inside the dialog's own loop): "procedures open" or
// "procedures closed" whenever that changes, and on opening "procedures rect
// <name> <x1> <y1> <x2> <y2>" for its preview box and the two overlays,
// "procedures button <id> <x> <y>" for its buttons, "procedures offer <row>
// <text> <x> <y>" for each offer and "procedures search <text>", then
// "procedures edest <x> <y>" for the search box; "procedures drawn" once the
// dialog has been drawn whole in two frames; whenever the window moves
// (it goes up above the on-screen keyboard) "procedures top <y>" and its
// buttons again; "plan
// <count>" whenever the flight plan's length changes. Of the approach dialog:
// "approach open" or "approach closed" whenever that changes, and on opening
// "approach element <id> <x> <y>" for its layout's elements, "approach
// profile <row> <label> <x> <y>" for each profile and "approach button
// <box><label> <x> <y>" for the step buttons of the "distance" and
// "altitude" boxes.
#pragma once

#include "DriverScenes.h"

#include "gui/widgets/GUI.h"
#include "gui/widgets/NumberEditBox.h"
#include "navigation/ApproachProcedureFactory.h"
#include "navigation/ProcedureManager.h"
#include "navigation/ProceduresDialog.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <algorithm>
#include <string>

class ProceduresReport {
public:
    // rowHeight: the offer list's row height (the recommended button height).
    void update(ProcedureManager* plan, int rowHeight) {
        if (!plan) return;
        updateApproach(plan, rowHeight);
        const int count = plan->getProcedureCount();
        if (count != planCount) driverSay("plan %d", count);
        planCount = count;
        ProceduresDialog* dialog = plan->getProceduresDialog();
        const bool open = dialog && dialog->isVisible() && dialog->getLayout();
        // This report is drawn before the dialog in each frame: in the third frame since it opened, two whole
        // pictures of it (the preview and the overlays drawn in every frame) have been drawn.
        if (open && open == wasOpen && ++framesOpen == kDrawnFrames) driverSay("procedures drawn");
        if (open && open == wasOpen) {
            const int top = dialog->getLayout()->getElement("bcancel")->getParent()->getAbsolutePosition().UpperLeftCorner.Y;
            if (top != windowTop) {
                windowTop = top;
                driverSay("procedures top %d", top);
                sayButtons(dialog->getLayout());
            }
        }
        if (open == wasOpen) return;
        wasOpen = open;
        if (!open) {
            driverSay("procedures closed");
            return;
        }
        driverSay("procedures open");
        framesOpen = 0;
        GUI* layout = dialog->getLayout();
        auto sayRect = [](const char* name, const irr::core::rect<irr::s32>& r) {
            driverSay("procedures rect %s %d %d %d %d", name, r.UpperLeftCorner.X, r.UpperLeftCorner.Y,
                      r.LowerRightCorner.X, r.LowerRightCorner.Y);
        };
        const int width = static_cast<int>(layout->getElement("bcancel")->getParent()->getAbsolutePosition().getWidth());
        sayRect("previewBox", dialog->getPreviewBox());
        sayRect("attitude", ProceduresDialog::attitudeOverlayRect(width));
        sayRect("compass", ProceduresDialog::compassOverlayRect(width));
        sayButtons(layout);
        windowTop = layout->getElement("bcancel")->getParent()->getAbsolutePosition().UpperLeftCorner.Y;
        auto* offers = static_cast<irr::gui::IGUIListBox*>(layout->getElement("lprocedures"));
        const irr::core::rect<irr::s32> list = offers->getAbsolutePosition();
        for (irr::u32 i = 0; i < offers->getItemCount(); ++i)
            driverSay("procedures offer %u %s %d %d", i, convertWStringToUtf8String(offers->getListItem(i)).c_str(),
                      list.getCenter().X, list.UpperLeftCorner.Y + static_cast<int>(i) * rowHeight + rowHeight / 2);
        driverSay("procedures search %s",
                  convertWStringToUtf8String(layout->getElement("edest")->getText()).c_str());
        const irr::core::position2di box = layout->getElement("edest")->getAbsolutePosition().getCenter();
        driverSay("procedures edest %d %d", box.X, box.Y);
    }

private:
    static void sayButtons(GUI* layout) {
        for (const char* id : {"bcancel", "bnext", "bhelp", "bdirect", "bintermediate", "brecent", "bnrst"}) {
            const irr::core::position2di c = layout->getElement(id)->getAbsolutePosition().getCenter();
            driverSay("procedures button %s %d %d", id, c.X, c.Y);
        }
    }
    void updateApproach(ProcedureManager* plan, int buttonHeight) {
        auto* approach = dynamic_cast<ApproachProcedureFactory*>(plan->findProcedureFactorybyType(IProcedure::APPROACH));
        const bool open = approach && approach->getWindow() && approach->getWindow()->isVisible();
        if (open == approachOpen) return;
        approachOpen = open;
        if (!open) {
            driverSay("approach closed");
            return;
        }
        auto sayAt = [](const std::string& what, irr::gui::IGUIElement* e) {
            const irr::core::position2di c = e->getAbsolutePosition().getCenter();
            driverSay("approach %s %d %d", what.c_str(), c.X, c.Y);
        };
        for (const char* id : ApproachProcedureFactory::kIds) sayAt(std::string("element ") + id, approach->getElement(id));
        irr::gui::IGUIListBox* list = approach->getProfileList();
        const irr::core::rect<irr::s32> r = list->getAbsolutePosition();
        // The factory's row height: the larger of its "bnext" and the recommended button height.
        const int row = std::max(approach->getElement("bnext")->getAbsolutePosition().getHeight(), buttonHeight);
        for (irr::u32 i = 0; i < list->getItemCount(); ++i)
            driverSay("approach profile %u %s %d %d", i, convertWStringToUtf8String(list->getListItem(i)).c_str(),
                      r.getCenter().X, r.UpperLeftCorner.Y + static_cast<int>(i) * row + row / 2);
        for (const auto& box : {std::make_pair("distance", approach->getDistanceBox()),
                                std::make_pair("altitude", approach->getAltitudeBox())}) {
            NumberEditBox* b = box.second;
            for (irr::gui::IGUIButton* button : {b->getLargeDecrementButton(), b->getDecrementButton(),
                                                 b->getIncrementButton(), b->getLargeIncrementButton()})
                sayAt(std::string("button ") + box.first + convertWStringToUtf8String(button->getText()), button);
        }
        driverSay("approach open");
    }

    static constexpr int kDrawnFrames = 2;
    int framesOpen = 0;
    bool approachOpen = false;
    bool wasOpen = false;
    int windowTop = 0;
    int planCount = -1;
};
