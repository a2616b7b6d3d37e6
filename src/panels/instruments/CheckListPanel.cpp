#include "panels/instruments/CheckListPanel.h"

#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IGUIStaticText.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ComboBoxItemHeight.h"
#include "gui/widgets/ICommonAppContext.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "util/IniFile.h"
#include "util/utf8.h"

using namespace irr;

namespace {

int buttonHeight(PanelEnvironment& environment) {
    ICommonAppContext* app = environment.appContext();
    return app ? app->getRecommendedButtonHeight() : 30;
}

}  // namespace

CheckListPanel::CheckListPanel(PanelEnvironment& environmentIn)
    : IPanel(environmentIn),
      driver(environment.getIrrlichtDevice()->getVideoDriver()),
      gui(environment.getIrrlichtDevice()->getGUIEnvironment()) {
    const core::rect<s32> place(0, 0, 1, 1);
    const int bh = buttonHeight(environment);
    checkListLabel = gui->addStaticText(L"Checklist: ", place, false, false, nullptr, -1, false);
    aircraftLabel = gui->addStaticText(L"for aircraft: ", place, false, false, nullptr, -1, false);
    for (gui::IGUIStaticText* label : {checkListLabel, aircraftLabel})
        label->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    aircraftBox = gui->addComboBox(place, nullptr, -1);
    setComboBoxItemHeight(gui, aircraftBox, bh);
    helpButton = gui->addButton(place, nullptr, -1, L"Help");
    checkListBox = gui->addListBox(place, nullptr, -1, true);
    checkListBox->setItemHeight(bh);
    newButton = gui->addButton(place, nullptr, -1, L"New");
    editButton = gui->addButton(place, nullptr, -1, L"Edit");
    removeButton = gui->addButton(place, nullptr, -1, L"Remove");
    itemBox = gui->addListBox(place, nullptr, -1, true);
    itemBox->setItemHeight(bh);
    setVisible(false);

    if (AircraftManager* profiles = environment.aircraftManager()) {
        for (int i = 0; i < profiles->getAircraftCount(); ++i)
            if (Aircraft* profile = profiles->getAircraft(i))
                aircraftBox->addItem(convertUtf8ToWString(profile->name).c_str(), 0);
        aircraftBox->setSelected(profiles->getCurrentAircraftIndex());
    }
    fillCheckListBox();
    fillCheckListViewBox();
}

CheckListPanel::~CheckListPanel() {
    for (int i = 0; i < 9; ++i) widget(i)->remove();
}

gui::IGUIElement* CheckListPanel::widget(int index) const {
    gui::IGUIElement* const all[9] = {checkListLabel, aircraftLabel, aircraftBox, helpButton, checkListBox,
                                      newButton,      editButton,    removeButton, itemBox};
    return all[index];
}

void CheckListPanel::setVisible(bool visible) {
    for (int i = 0; i < 9; ++i) widget(i)->setVisible(visible);
}

void CheckListPanel::setEnabled(bool enabled) {
    for (int i = 0; i < 9; ++i) widget(i)->setEnabled(enabled);
}

Aircraft* CheckListPanel::chosenProfile() const {
    AircraftManager* profiles = environment.aircraftManager();
    const int chosen = aircraftBox->getSelected();
    return profiles && chosen >= 0 ? profiles->getAircraft(chosen) : nullptr;
}

void CheckListPanel::fillCheckListBox() {
    checkListBox->clear();
    Aircraft* profile = chosenProfile();
    // Shown only with the panel: a panel of another page, never laid out yet, would leave them at the origin.
    const bool shown = checkListBox->isVisible();
    for (gui::IGUIButton* button : {newButton, editButton, removeButton}) button->setVisible(shown && profile != nullptr);
    if (!profile) return;
    for (int i = 0; i < profile->getCheckListCount(); ++i)
        checkListBox->addItem(convertUtf8ToWString(profile->getCheckList(i)->name).c_str());
    if (checkListBox->getItemCount() > 0) checkListBox->setSelected(0);
}

void CheckListPanel::fillCheckListViewBox() {
    itemBox->clear();
    Aircraft* profile = chosenProfile();
    if (!profile || checkListBox->getSelected() < 0) return;
    CheckList* list = profile->getCheckList(checkListBox->getSelected());
    if (!list) return;
    for (const std::string& item : list->items) itemBox->addItem(convertUtf8ToWString(item).c_str());
    if (itemBox->getItemCount() > 0) itemBox->setSelected(0);
}

void CheckListPanel::render(core::rect<s32> target) {
    Skin* skin = environment.skin();
    driver->draw2DRectangle(skin ? skin->getBackgroundColor() : video::SColor(255, 0, 0, 0), target);
    area = target;
    const s32 x1 = target.UpperLeftCorner.X, y1 = target.UpperLeftCorner.Y;
    const s32 x2 = target.LowerRightCorner.X, y2 = target.LowerRightCorner.Y;
    const double w = x2 - x1;
    const int bh = buttonHeight(environment);
    const s32 q1 = static_cast<s32>(x1 + 0.25 * w), q2 = static_cast<s32>(x1 + 0.5 * w),
              q3 = static_cast<s32>(x1 + 0.75 * w);
    checkListLabel->setRelativePosition(core::rect<s32>(x1 + 1, y1 + 1, q1, y1 + bh + 1));
    aircraftLabel->setRelativePosition(core::rect<s32>(q1, y1 + 1, q2, y1 + bh + 1));
    aircraftBox->setRelativePosition(core::rect<s32>(q2, y1 + 1, q3, y1 + bh + 1));
    helpButton->setRelativePosition(core::rect<s32>(static_cast<s32>(x1 + 0.75 * w + 10), y1 + 2, x2 - 1, y1 + bh + 2));
    checkListBox->setRelativePosition(core::rect<s32>(x1 + 1, y1 + bh + 5, q1, y2 - 3 * bh - 15));
    newButton->setRelativePosition(core::rect<s32>(x1 + 1, y2 - 3 * bh - 10, q1, y2 - 2 * bh - 10));
    editButton->setRelativePosition(core::rect<s32>(x1 + 1, y2 - 2 * bh - 5, q1, y2 - bh - 5));
    removeButton->setRelativePosition(core::rect<s32>(x1 + 1, y2 - bh, q1, y2 - 1));
    itemBox->setRelativePosition(core::rect<s32>(static_cast<s32>(x1 + 0.25 * w + 5), y1 + bh + 5, x2 - 1, y2 - 1));
    setVisible(true);
}

void CheckListPanel::saveAndRefresh() {
    AircraftManager* profiles = environment.aircraftManager();
    if (profiles) profiles->saveAircrafts(true);
    const int chosen = aircraftBox->getSelected();
    fillCheckListBox();
    fillCheckListViewBox();
    aircraftBox->setSelected(chosen);
}

bool CheckListPanel::processEvent(SEvent event) {
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const s32 x = event.MouseInput.X, y = event.MouseInput.Y;
        return !(area.UpperLeftCorner.X <= x && x <= area.LowerRightCorner.X && area.UpperLeftCorner.Y <= y &&
                 y <= area.LowerRightCorner.Y);
    }
    if (event.EventType != EET_GUI_EVENT) return true;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
    case gui::EGET_BUTTON_CLICKED:
        if (caller == newButton) {
            if (Aircraft* profile = chosenProfile()) {
                const int index = profile->createCheckList();
                if (profile->editCheckList(index))
                    saveAndRefresh();
                else
                    profile->removeCheckList(index);  // a cancelled new checklist leaves nothing behind
            }
        } else if (caller == editButton) {
            if (Aircraft* profile = chosenProfile())
                if (profile->editCheckList(checkListBox->getSelected())) saveAndRefresh();
        } else if (caller == helpButton) {
            environment.showManualPageAndWait("Checklists.hti");
        } else if (caller == removeButton) {
            pendingBox = new CMBox(environment.getIrrlichtDevice(), L"Do you really want to delete the selected Checklist?",
                                   0.75f, 0.75f, L"Yes", L"No", -1, -1, true, gui::EGUIA_UPPERLEFT,
                                   gui::EGUIA_UPPERLEFT);
        }
        break;
    case gui::EGET_MESSAGEBOX_YES:
        if (caller && caller == pendingBox) {
            pendingBox = nullptr;
            Aircraft* profile = chosenProfile();
            if (profile && checkListBox->getSelected() >= 0) {
                profile->removeCheckList(checkListBox->getSelected());
                if (AircraftManager* profiles = environment.aircraftManager()) profiles->saveAircrafts(true);
                fillCheckListBox();
                fillCheckListViewBox();
            }
        }
        break;
    case gui::EGET_MESSAGEBOX_NO:
        if (caller && caller == pendingBox) pendingBox = nullptr;
        break;
    case gui::EGET_LISTBOX_CHANGED:
        if (caller == checkListBox) fillCheckListViewBox();
        break;
    case gui::EGET_COMBO_BOX_CHANGED:
        if (caller == aircraftBox) {
            fillCheckListBox();
            fillCheckListViewBox();
        }
        break;
    default:
        break;
    }
    return true;
}

CheckListPanelFactory::CheckListPanelFactory(PanelEnvironment& environment)
    : InstrumentPanelFactory(environment, "media/checkPreview.png", "CheckListPanel") {}

bool CheckListPanelFactory::setup(IniFile* config, std::string section) {
    config->set(section, "SensorCount", "0");
    return true;
}

IPanel* CheckListPanelFactory::Create() { return created(new CheckListPanel(panelEnvironment())); }
