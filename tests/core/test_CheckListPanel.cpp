// The checklist panel over the program's aircraft manager on a null device:
// its nine widgets and their places, stepping through profiles, lists and
// items by posted events, New then Cancel in the real checklist editor (driven
// by FormRobot inside its loop), Remove then Yes saving "data/aircrafts.ini",
// a profile without checklists, mouse routing, and its factory at position 13.
#include "panels/PanelTestSupport.h"

#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIListBox.h>

#include <filesystem>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "core/ContextAircraftHost.h"
#include "core/PanelFactories.h"
#include "panels/instruments/CheckListPanel.h"
#include "support/FormRobot.h"
#include "gui/widgets/DialogTestSupport.h"
#include "util/IniFile.h"

namespace {

irr::SEvent mouseAt(int x, int y) { return mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y, 1); }

// A null device has no window to focus; the editor's loop draws (and the robot steps) only with it.
class ActiveHost : public ContextAircraftHost {
public:
    using ContextAircraftHost::ContextAircraftHost;
    bool isWindowActive() override { return true; }
};

std::vector<std::wstring> itemsOf(irr::gui::IGUIListBox* box) {
    std::vector<std::wstring> out;
    for (irr::u32 i = 0; i < box->getItemCount(); ++i) out.push_back(box->getListItem(i));
    return out;
}

class CheckListPanelTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        path = context->getPath("data/aircrafts.ini");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/three-profiles.ini", path,
                                   std::filesystem::copy_options::overwrite_existing);
        before = TempDir::read(path);
        context->setAircraftManager(std::make_unique<AircraftManager>(std::make_unique<ActiveHost>(context)));
        profiles = context->aircraftManager();
        factory = std::make_unique<CheckListPanelFactory>(context->panelEnvironment());
        panel.reset(static_cast<CheckListPanel*>(factory->Create()));
        panel->render(area);
    }
    void TearDown() override {
        panel.reset();
        factory.reset();
        PanelShellTest::TearDown();
    }
    void choose(int profile, int list = -1) {
        panel->getAircraftBox()->setSelected(profile);
        panel->processEvent(guiEvent(irr::gui::EGET_COMBO_BOX_CHANGED, panel->getAircraftBox()));
        if (list < 0) return;
        panel->getCheckListBox()->setSelected(list);
        panel->processEvent(guiEvent(irr::gui::EGET_LISTBOX_CHANGED, panel->getCheckListBox()));
    }

    const irr::core::rect<irr::s32> area{100, 50, 740, 450};
    std::string path, before;
    AircraftManager* profiles = nullptr;
    std::unique_ptr<CheckListPanelFactory> factory;
    std::unique_ptr<CheckListPanel> panel;
};

TEST_F(CheckListPanelTest, NineRootWidgetsAtTheirPlacesShownByRenderHiddenByAPageChange) {
    std::vector<irr::gui::IGUIElement*> widgets = {
        panel->getCheckListLabel(), panel->getAircraftLabel(), panel->getAircraftBox(),
        panel->getHelpButton(),     panel->getCheckListBox(),  panel->getNewButton(),
        panel->getEditButton(),     panel->getRemoveButton(),  panel->getItemBox()};
    const int bh = context->getRecommendedButtonHeight();
    // W = 640: quarters at 260, 420, 580.
    const std::vector<irr::core::rect<irr::s32>> places = {
        {101, 51, 260, 51 + bh},           {260, 51, 420, 51 + bh},          {420, 51, 580, 51 + bh},
        {590, 52, 739, 52 + bh},           {101, 55 + bh, 260, 435 - 3 * bh}, {101, 440 - 3 * bh, 260, 440 - 2 * bh},
        {101, 445 - 2 * bh, 260, 445 - bh}, {101, 450 - bh, 260, 449},         {265, 55 + bh, 739, 449}};
    // Made for a page not shown yet, it shows nothing: its buttons once stood at the origin of every page.
    {
        std::unique_ptr<CheckListPanel> unseen(static_cast<CheckListPanel*>(factory->Create()));
        EXPECT_FALSE(unseen->getNewButton()->isVisible());
        EXPECT_FALSE(unseen->getEditButton()->isVisible());
        EXPECT_FALSE(unseen->getRemoveButton()->isVisible());
    }
    for (size_t i = 0; i < widgets.size(); ++i) {
        EXPECT_EQ(widgets[i]->getParent(), device->getGUIEnvironment()->getRootGUIElement()) << i;
        EXPECT_EQ(widgets[i]->getID(), -1) << i;
        EXPECT_TRUE(widgets[i]->isVisible()) << i;
        EXPECT_EQ(widgets[i]->getAbsolutePosition(), places[i]) << i;
    }
    EXPECT_EQ(std::wstring(panel->getCheckListLabel()->getText()), L"Checklist: ");
    EXPECT_EQ(std::wstring(panel->getHelpButton()->getText()), L"Help");
    panel->OnPageChange();
    for (auto* w : widgets) EXPECT_FALSE(w->isVisible());
    // Removing the panel removes its widgets.
    const size_t children = device->getGUIEnvironment()->getRootGUIElement()->getChildren().size();
    panel.reset();
    EXPECT_EQ(device->getGUIEnvironment()->getRootGUIElement()->getChildren().size(), children - 9);
}

TEST_F(CheckListPanelTest, StepsThroughProfilesListsAndItems) {
    auto* combo = panel->getAircraftBox();
    ASSERT_EQ(combo->getItemCount(), 3u);
    EXPECT_EQ(std::wstring(combo->getItem(1)), L"D-EBBB");
    EXPECT_EQ(combo->getSelected(), 2) << "the profile in use first";
    EXPECT_TRUE(itemsOf(panel->getCheckListBox()).empty()) << "D-KCCC has no checklists";
    EXPECT_TRUE(itemsOf(panel->getItemBox()).empty());
    // Edit with no checklist does nothing (the editor refuses the index, no loop runs).
    panel->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, panel->getEditButton()));
    EXPECT_EQ(TempDir::read(path), before);

    choose(1);
    EXPECT_EQ(itemsOf(panel->getCheckListBox()), (std::vector<std::wstring>{L"Start", L"Landing"}));
    EXPECT_EQ(panel->getCheckListBox()->getSelected(), 0);
    EXPECT_EQ(itemsOf(panel->getItemBox()), std::vector<std::wstring>{L"Brakes"});
    choose(1, 1);
    EXPECT_EQ(itemsOf(panel->getItemBox()), (std::vector<std::wstring>{L"Flaps", L"Gear"}));
    EXPECT_EQ(panel->getItemBox()->getSelected(), 0) << "the first item is chosen whenever the list is filled";
    EXPECT_EQ(profiles->getCurrentAircraftIndex(), 2) << "choosing in the panel does not change the profile in use";
}

TEST_F(CheckListPanelTest, NewThenCancelLeavesNothingBehind) {
    choose(0);
    Aircraft* profile = profiles->getAircraft(0);
    (new FormRobot(device))->then([&](FormRobot& r) {
        profile->getCheckListNameBox()->setText(L"never");
        r.click(profile->getCheckListCancelButton());
    });
    panel->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, panel->getNewButton()));
    EXPECT_EQ(profile->getCheckListCount(), 1);
    EXPECT_EQ(itemsOf(panel->getCheckListBox()), std::vector<std::wstring>{L"Start"});
    EXPECT_EQ(TempDir::read(path), before);
    // New then OK saves and shows it.
    (new FormRobot(device))->then([&](FormRobot& r) {
        profile->getCheckListNameBox()->setText(L"Landing");
        profile->getCheckListItemsBox()->setText(L"Flaps\nLights\n");
        r.click(profile->getCheckListOkButton());
    });
    panel->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, panel->getNewButton()));
    EXPECT_EQ(itemsOf(panel->getCheckListBox()), (std::vector<std::wstring>{L"Start", L"Landing"}));
    EXPECT_EQ(IniFile(path).get("A0", "L1"), "Flaps|Lights");
    EXPECT_EQ(panel->getAircraftBox()->getSelected(), 0);
}

TEST_F(CheckListPanelTest, RemoveThenYesSavesTheFileAndNoKeepsIt) {
    choose(1, 0);
    panel->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, panel->getRemoveButton()));
    auto* box = const_cast<irr::gui::IGUIElement*>(panel->getPendingBox());
    ASSERT_NE(box, nullptr);
    panel->processEvent(guiEvent(irr::gui::EGET_MESSAGEBOX_NO, box));
    EXPECT_EQ(panel->getPendingBox(), nullptr);
    EXPECT_EQ(TempDir::read(path), before);
    // An answer from another box is not the panel's.
    panel->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, panel->getRemoveButton()));
    box = const_cast<irr::gui::IGUIElement*>(panel->getPendingBox());
    panel->processEvent(guiEvent(irr::gui::EGET_MESSAGEBOX_YES, panel->getHelpButton()));
    EXPECT_EQ(profiles->getAircraft(1)->getCheckListCount(), 2);
    panel->processEvent(guiEvent(irr::gui::EGET_MESSAGEBOX_YES, box));
    EXPECT_EQ(itemsOf(panel->getCheckListBox()), std::vector<std::wstring>{L"Landing"});
    EXPECT_EQ(itemsOf(panel->getItemBox()), (std::vector<std::wstring>{L"Flaps", L"Gear"}));
    IniFile saved(path);
    EXPECT_EQ(saved.get("A1", "ListCount"), "1");
    EXPECT_EQ(saved.get("A1", "L0.Name"), "Landing");
}

TEST_F(CheckListPanelTest, MouseInsideStopsOutsidePassesAndTheFactoryIsAtThirteen) {
    EXPECT_FALSE(panel->processEvent(mouseAt(100, 50)));
    EXPECT_FALSE(panel->processEvent(mouseAt(740, 450)));
    EXPECT_TRUE(panel->processEvent(mouseAt(741, 300)));
    EXPECT_TRUE(panel->processEvent(mouseAt(300, 49)));
    IniFile layout;
    EXPECT_TRUE(factory->setup(&layout, "P1"));
    EXPECT_EQ(layout.get("P1", "SensorCount"), "0");
    EXPECT_EQ(factory->getName(), "CheckListPanel");
    if (pm->getPanelFactories().empty()) registerPanelFactories(pm, context);
    ASSERT_GT(pm->getPanelFactories().size(), 13u);
    EXPECT_EQ(pm->getPanelFactories()[13]->getName(), "CheckListPanel");
}

}  // namespace
