// The aircraft setup window, the profile's data form and checklist editor and
// the engine sensor configurator over the program's own host on a null
// device: button events posted to the window, the forms driven by FormRobot
// inside their frame loops, the file on disk after OK and Cancel, and a screen
// change during each loop with overlay messages given back.
#include "panels/PanelTestSupport.h"

#include <filesystem>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "aircraft/EngineSensorsConfigurator.h"
#include "core/ContextAircraftHost.h"
#include "core/EventReceiver.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/forms/CommonIniEditor.h"
#include "gui/forms/IniEditorGUIElement.h"
#include "gui/widgets/CMBox.h"
#include "panels/ManualWindow.h"
#include "panels/MessageOverlay.h"
#include "support/FormRobot.h"
#include "util/IniFile.h"
#include "util/utf8.h"

namespace {

irr::SEvent guiEvent(irr::gui::EGUI_EVENT_TYPE type, irr::gui::IGUIElement* caller) {
    irr::SEvent e{};
    e.EventType = irr::EET_GUI_EVENT;
    e.GUIEvent.EventType = type;
    e.GUIEvent.Caller = caller;
    return e;
}
irr::SEvent clickOf(irr::gui::IGUIElement* caller) { return guiEvent(irr::gui::EGET_BUTTON_CLICKED, caller); }

// The program's host, whose housekeeping can report a waiting screen change
// from a chosen pass on, as a resize of the window during a form would.
class ScreenChangeHost : public ContextAircraftHost {
public:
    using ContextAircraftHost::ContextAircraftHost;
    // A null device has no window to focus; the loops draw (and the robot steps) only with it.
    bool isWindowActive() override { return true; }
    int yieldAndUpdate() override {
        if (changeAfter >= 0 && passes++ >= changeAfter) return 2;
        return ContextAircraftHost::yieldAndUpdate();
    }
    int changeAfter = -1;
    int passes = 0;
};

class AircraftSetupWindowTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        // The configurator's layout and the manual's pages come from the product's media.
        if (!std::filesystem::exists(context->getPath("media/GUI")))
            std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", context->getPath("media"));
        path = context->getPath("data/aircrafts.ini");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/three-profiles.ini", path,
                                   std::filesystem::copy_options::overwrite_existing);
        before = TempDir::read(path);
        auto made = std::make_unique<ScreenChangeHost>(context);
        host = made.get();
        manager = std::make_unique<AircraftManager>(std::move(made));
        manager->setSetupVisible();
    }
    void TearDown() override {
        manager.reset();
        PanelShellTest::TearDown();
    }

    // Puts the text into the form's row of the key (a tap would open the on-screen keyboard over the form).
    static void retype(FormRobot& r, const std::wstring& shown, const std::wstring& text) {
        for (irr::gui::IGUIElement* box : r.visible(irr::gui::EGUIET_EDIT_BOX))
            if (shown == box->getText()) {
                box->setText(text.c_str());
                return;
            }
        ADD_FAILURE() << "no box shows " << std::string(shown.begin(), shown.end());
    }

    // The robots of earlier rows, which have nothing left to do.
    void removeRobots() {
        std::vector<irr::gui::IGUIElement*> robots;
        for (irr::gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            if (dynamic_cast<FormRobot*>(child)) robots.push_back(child);
        for (irr::gui::IGUIElement* robot : robots) robot->remove();
    }

    std::string path;
    std::string before;
    ScreenChangeHost* host = nullptr;
    std::unique_ptr<AircraftManager> manager;
};

}  // namespace

TEST_F(AircraftSetupWindowTest, NewWithOkOrCancelInTheFormThenTheWindowsOkOrCancel) {
    const struct {
        bool formOk;
        bool windowOk;
        int profiles;
        int current;
    } table[] = {{true, true, 4, 3}, {true, false, 3, 2}, {false, true, 3, 2}, {false, false, 3, 2}};
    for (const auto& row : table) {
        manager.reset();
        // Events of the last row name elements that went with its manager.
        while (context->getEventReceiver()->isEventAvailable()) context->getEventReceiver()->popEvent();
        std::filesystem::copy_file(std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/three-profiles.ini", path,
                                   std::filesystem::copy_options::overwrite_existing);
        auto made = std::make_unique<ScreenChangeHost>(context);
        host = made.get();
        manager = std::make_unique<AircraftManager>(std::move(made));
        ASSERT_EQ(manager->getAircraftCount(), 3);
        manager->setSetupVisible();
        (new FormRobot(device))
            ->then([&](FormRobot& r) { retype(r, L"new aircraft", L"D-ENEW"); })
            .then([](FormRobot& r) { retype(r, L"55", L"47"); })
            .then([&](FormRobot& r) {  r.click(r.formButton(row.formOk ? L"Ok" : L"Cancel")); });
        manager->processEvent(clickOf(manager->getButtons().create));
        EXPECT_EQ(manager->getAircraftCount(), row.formOk ? 4 : 3) << row.formOk << row.windowOk;
        if (row.formOk) {
            EXPECT_EQ(manager->getCurrentAircraftIndex(), 3);
            EXPECT_EQ(manager->getAircraft(3)->name, "D-ENEW");
            EXPECT_EQ(manager->getAircraft(3)->Vso, 47);
            EXPECT_EQ(manager->getAircraft(3)->Vs, 58);  // untouched rows keep the new profile's defaults
            EXPECT_EQ(manager->getComboBox()->getSelected(), 3);
        }
        EXPECT_EQ(TempDir::read(path), before);  // nothing on disk before the window's OK
        manager->processEvent(clickOf(row.windowOk ? manager->getButtons().ok : manager->getButtons().cancel));
        EXPECT_FALSE(manager->isSetupVisible());
        EXPECT_EQ(manager->getAircraftCount(), row.profiles) << row.formOk << row.windowOk;
        EXPECT_EQ(manager->getCurrentAircraftIndex(), row.current) << row.formOk << row.windowOk;
        if (row.formOk && row.windowOk) {
            IniFile saved(path);
            EXPECT_EQ(saved.get("", "aircraftCount"), "4");
            EXPECT_EQ(saved.get("A3", "Name"), "D-ENEW");
            EXPECT_EQ(saved.get("A3", "Vso"), "47");
            const std::string link = saved.get("A3", "engineSensorLink");
            EXPECT_TRUE(saved.isSectionAvailable(link + ".CounterSensor0")) << link;
        } else if (row.windowOk) {
            EXPECT_EQ(IniFile(path).get("", "aircraftCount"), "3");
        } else {
            EXPECT_EQ(TempDir::read(path), before);
        }
        removeRobots();
    }
}

TEST_F(AircraftSetupWindowTest, EditChangesTheProfileAndCancelOfTheWindowRestoresEverything) {
    manager->getComboBox()->setSelected(1);
    manager->processEvent(guiEvent(irr::gui::EGET_COMBO_BOX_CHANGED, manager->getComboBox()));
    EXPECT_EQ(manager->getCurrentAircraftIndex(), 1);  // a choice takes effect at once
    (new FormRobot(device))
        ->then([](FormRobot& r) { retype(r, L"50", L"52"); })
        .then([](FormRobot& r) { retype(r, L"D-EBBB", L"D-EBBB renamed"); })
        .then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    manager->processEvent(clickOf(manager->getButtons().edit));
    EXPECT_EQ(manager->getAircraft(1)->name, "D-EBBB renamed");
    EXPECT_EQ(manager->getAircraft(1)->Vso, 52);
    EXPECT_EQ(manager->getAircraft(1)->engineSensorLink, "200");
    EXPECT_EQ(manager->getComboBox()->getSelected(), 1);
    EXPECT_EQ(std::wstring(manager->getComboBox()->getItem(1)), L"D-EBBB renamed");
    manager->processEvent(clickOf(manager->getButtons().cancel));
    EXPECT_EQ(TempDir::read(path), before);
    EXPECT_EQ(manager->getCurrentAircraftIndex(), 2);
    EXPECT_EQ(manager->getAircraft(1)->name, "D-EBBB");
    EXPECT_EQ(manager->getAircraft(1)->Vso, 50);
}

TEST_F(AircraftSetupWindowTest, DeleteAsksAndRefusesTheLastProfile) {
    manager->getComboBox()->setSelected(1);
    manager->processEvent(clickOf(manager->getButtons().deleteButton));
    CMBox* question = manager->getOpenBox();
    ASSERT_NE(question, nullptr);
    manager->processEvent(guiEvent(irr::gui::EGET_MESSAGEBOX_NO, question));
    EXPECT_EQ(manager->getAircraftCount(), 3);
    EXPECT_EQ(manager->getOpenBox(), nullptr);
    for (int left : {2, 1}) {
        manager->getComboBox()->setSelected(left == 2 ? 1 : 0);
        manager->processEvent(clickOf(manager->getButtons().deleteButton));
        ASSERT_NE(manager->getOpenBox(), nullptr);
        manager->processEvent(guiEvent(irr::gui::EGET_MESSAGEBOX_YES, manager->getOpenBox()));
        EXPECT_EQ(manager->getAircraftCount(), left);
        EXPECT_EQ(manager->getCurrentAircraftIndex(), 0);
    }
    EXPECT_EQ(manager->getAircraft(0)->name, "D-KCCC");
    // The last one: an error box and no question.
    manager->processEvent(clickOf(manager->getButtons().deleteButton));
    EXPECT_EQ(manager->getOpenBox(), nullptr);
    EXPECT_EQ(manager->getAircraftCount(), 1);
    manager->processEvent(clickOf(manager->getButtons().ok));
    IniFile saved(path);
    EXPECT_EQ(saved.get("", "aircraftCount"), "1");
    EXPECT_EQ(saved.get("A0", "Name"), "D-KCCC");
    EXPECT_FALSE(saved.isSectionAvailable("A1"));
    EXPECT_FALSE(saved.isSectionAvailable("100.CounterSensor0"));
    EXPECT_FALSE(saved.isSectionAvailable("200.CounterSensor0"));
    EXPECT_TRUE(saved.isSectionAvailable("300.CounterSensor0"));
}

TEST_F(AircraftSetupWindowTest, AScreenChangeDuringEachLoopEndsItAsCancelAndGivesMessagesBack) {
    for (bool accepting : {true, false}) {
        messages->setAcceptMessagesEnabled(accepting);
        // The data form: a rename typed, then the screen changes before OK.
        host->passes = 0;
        host->changeAfter = 3;
        (new FormRobot(device))->then([](FormRobot& r) { retype(r, L"D-EAAA", L"lost"); });
        Aircraft* profile = manager->getAircraft(0);
        EXPECT_FALSE(profile->edit(manager->getFile(), "A0"));
        EXPECT_EQ(profile->name, "D-EAAA");
        EXPECT_EQ(manager->getFile()->get("A0", "Name"), "D-EAAA");
        EXPECT_EQ(messages->isAcceptMessagesEnabled(), accepting);
        // The checklist editor.
        host->passes = 0;
        host->changeAfter = 2;
        (new FormRobot(device))->then([&](FormRobot&) { profile->getCheckListItemsBox()->setText(L"lost item"); });
        EXPECT_FALSE(profile->editCheckList(0));
        EXPECT_EQ(profile->checkLists[0].items, (std::vector<std::string>{"Fuel on", "Master on"}));
        EXPECT_FALSE(profile->getCheckListWindow()->isVisible());
        EXPECT_EQ(messages->isAcceptMessagesEnabled(), accepting);
        host->changeAfter = -1;
        removeRobots();
    }
    // The window itself is rebuilt at the new size and stays open.
    manager->OnScreenChanged();
    EXPECT_TRUE(manager->isSetupVisible());
    EXPECT_EQ(manager->getAircraftCount(), 3);
}

TEST_F(AircraftSetupWindowTest, TheChecklistEditorAddsRenamesAndDeletesListsAndItems) {
    Aircraft* profile = manager->getAircraft(1);
    // It opens with one line per item and an empty last line.
    std::wstring shown;
    (new FormRobot(device))->then([&](FormRobot& r) {
        shown = profile->getCheckListItemsBox()->getText();
        r.click(profile->getCheckListCancelButton());
    });
    EXPECT_FALSE(profile->editCheckList(1));
    EXPECT_EQ(shown, L"Flaps\nGear\n");

    const struct {
        const wchar_t* name;
        const wchar_t* items;
        std::vector<std::string> expected;
    } table[] = {
        {L"Approach", L"Fuel on\n\nMixture rich\n", {"Fuel on", "Mixture rich"}},
        {L"Empty", L"", {}},
        {L"Bars", L"a|b\nc\\d", {"a|b", "c\\d"}},
    };
    for (const auto& row : table) {
        const int index = profile->createCheckList();
        (new FormRobot(device))->then([&](FormRobot& r) {
            profile->getCheckListNameBox()->setText(row.name);
            profile->getCheckListItemsBox()->setText(row.items);
            r.click(profile->getCheckListOkButton());
        });
        EXPECT_TRUE(profile->editCheckList(index));
        EXPECT_EQ(profile->getCheckList(index)->name, convertWStringToUtf8String(row.name));
        EXPECT_EQ(profile->getCheckList(index)->items, row.expected);
    }
    profile->removeCheckList(0);
    EXPECT_FALSE(profile->editCheckList(99));
    manager->processEvent(clickOf(manager->getButtons().ok));
    IniFile saved(path);
    EXPECT_EQ(saved.get("A1", "ListCount"), "4");
    EXPECT_EQ(saved.get("A1", "L0.Name"), "Landing");
    EXPECT_EQ(saved.get("A1", "L1"), "Fuel on|Mixture rich");
    EXPECT_EQ(saved.get("A1", "L3"), "a\\|b|c\\\\d");
    auto again = std::make_unique<AircraftManager>(std::make_unique<ContextAircraftHost>(context));
    EXPECT_EQ(again->getAircraft(1)->getCheckList(3)->items, (std::vector<std::string>{"a|b", "c\\d"}));
}

TEST_F(AircraftSetupWindowTest, HelpInTheChecklistEditorShowsItsPageAndClosesTheEditor) {
    Aircraft* profile = manager->getAircraft(0);
    bool manualShown = false;
    (new FormRobot(device))
        ->then([&](FormRobot&) { profile->getCheckListItemsBox()->setText(L"changed"); })
        .then([&](FormRobot& r) { r.click(profile->getCheckListHelpButton()); })
        .then([&](FormRobot& r) {
            manualShown = pm->getManual().isVisible();
            for (irr::gui::IGUIElement* b : r.visible(irr::gui::EGUIET_BUTTON))
                if (b->getParent() == pm->getManual().text()->getParent() && std::wstring(b->getText()) == L"Ok") r.click(b);
        });
    EXPECT_FALSE(profile->editCheckList(0));
    EXPECT_TRUE(manualShown);
    EXPECT_EQ(profile->checkLists[0].items, (std::vector<std::string>{"Fuel on", "Master on"}));
}

TEST_F(AircraftSetupWindowTest, EachConfiguratorButtonOpensItsProfilesSection) {
    for (int index : {0, 1}) {
        manager->getComboBox()->setSelected(index);
        manager->processEvent(clickOf(manager->getButtons().engineSensors));
        EngineSensorsConfigurator* c = manager->getConfigurator();
        ASSERT_TRUE(c->isVisible());
        EXPECT_EQ(std::wstring(c->getTitle()->getText()),
                  L"Engine Sensor Configuration for Aircraft: " + convertUtf8ToWString(manager->getAircraft(index)->name));
        for (unsigned int i = 0; i < EngineSensorsConfigurator::kButtonCount; ++i) {
            ASSERT_NE(c->getButton(i), nullptr) << i;
            c->OnEvent(clickOf(c->getButton(i)));
            IniEditorGUIElement* form = nullptr;
            for (irr::gui::IGUIElement* child : c->getChildren())
                if (auto* f = dynamic_cast<IniEditorGUIElement*>(child)) form = f;
            ASSERT_NE(form, nullptr) << i;
            EXPECT_FALSE(c->getWindow()->isVisible());
            EXPECT_EQ(form->getEditor()->getSectionName(),
                      manager->getAircraft(index)->getSectionForEngineSensorIndication(i)) << i;
            form->OnEvent(clickOf(form->getEditor()->getCancelButton()));
            EXPECT_TRUE(c->getWindow()->isVisible()) << i;
        }
        c->OnEvent(clickOf(c->getCloseButton()));
        EXPECT_FALSE(c->isVisible());
    }
    // The sections of analog channel 2 differ between the two profiles.
    EXPECT_NE(manager->getAircraft(0)->getSectionForEngineSensorIndication(2),
              manager->getAircraft(1)->getSectionForEngineSensorIndication(2));
}
