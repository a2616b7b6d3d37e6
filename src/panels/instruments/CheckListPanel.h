// The checklists of one aircraft profile on a page: a combo box chooses the
// profile (at first the one in use), the left list its checklists, the right
// list the chosen checklist's items, one per line, the pilot stepping the
// selection from item to item. New, Edit and Remove change the checklists in
// the profile's checklist editor, and every change is saved at once.
#pragma once

#include "panels/IPanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

class PanelEnvironment;
namespace irr { namespace gui {
class IGUIButton;
class IGUIComboBox;
class IGUIElement;
class IGUIEnvironment;
class IGUIListBox;
class IGUIStaticText;
}}
namespace irr { namespace video { class IVideoDriver; } }

class CheckListPanel : public IPanel {
public:
    explicit CheckListPanel(PanelEnvironment& environment);
    ~CheckListPanel() override;

    void OnPageChange() override { setVisible(false); }
    void render(irr::core::rect<irr::s32> target) override;
    // Mouse events inside the panel go no further (false); the widgets' events are handled.
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "CheckListPanel"; }
    void OnHideGUI() override { setVisible(false); }

    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void fillCheckListBox();
    void fillCheckListViewBox();

    // The nine widgets, for tests and the screen tour.
    irr::gui::IGUIStaticText* getCheckListLabel() const { return checkListLabel; }
    irr::gui::IGUIStaticText* getAircraftLabel() const { return aircraftLabel; }
    irr::gui::IGUIComboBox* getAircraftBox() const { return aircraftBox; }
    irr::gui::IGUIButton* getHelpButton() const { return helpButton; }
    irr::gui::IGUIListBox* getCheckListBox() const { return checkListBox; }
    irr::gui::IGUIButton* getNewButton() const { return newButton; }
    irr::gui::IGUIButton* getEditButton() const { return editButton; }
    irr::gui::IGUIButton* getRemoveButton() const { return removeButton; }
    irr::gui::IGUIListBox* getItemBox() const { return itemBox; }
    // The confirmation of Remove while it is open; only compared with events' callers.
    const irr::gui::IGUIElement* getPendingBox() const { return pendingBox; }

private:
    class Aircraft* chosenProfile() const;
    void saveAndRefresh();
    irr::gui::IGUIElement* widget(int index) const;

    irr::video::IVideoDriver* driver;
    irr::gui::IGUIEnvironment* gui;
    irr::gui::IGUIStaticText* checkListLabel;
    irr::gui::IGUIStaticText* aircraftLabel;
    irr::gui::IGUIComboBox* aircraftBox;
    irr::gui::IGUIButton* helpButton;
    irr::gui::IGUIListBox* checkListBox;
    irr::gui::IGUIButton* newButton;
    irr::gui::IGUIButton* editButton;
    irr::gui::IGUIButton* removeButton;
    irr::gui::IGUIListBox* itemBox;
    irr::gui::IGUIElement* pendingBox = nullptr;
    irr::core::rect<irr::s32> area{0, 0, 0, 0};
};

class CheckListPanelFactory : public InstrumentPanelFactory {
public:
    explicit CheckListPanelFactory(PanelEnvironment& environment);
    // No settings: "SensorCount" = "0".
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    // "media/checkPreview.png" stretched over the rectangle.
    void renderPreview(irr::core::rect<irr::s32> target) override { renderStretchedPreview(target); }
};
