// The forwarding window over the cockpit's sensor manager with fake forwarder
// factories: the method list, Add through the factory (declined, confirmed, a
// screen change in its dialog), the stored section, and Remove with its question.
#include "panels/PanelTestSupport.h"
#include "panels/RecordingMenuHost.h"
#include "support/InputEvents.h"
#include "sensors/manager/SensorManagerTestSupport.h"

#include "gui/widgets/CMBox.h"
#include "panels/menu/Menu.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

#include <IGUIButton.h>
#include <IGUIListBox.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

using namespace irr;

class MenuForwardingTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        sensors = context->sensorManager();
        first = sensors->getForwarderFactoryCount();
        sensors->addSensorForwarderFactory(new StoringForwarderFactory("UDP test", &journal));
        sensors->addSensorForwarderFactory(new FakeForwarderFactory("Unstored", &journal));
        // What the cockpit's host does once the pilot confirmed the factory's dialog.
        host.addingForwarder = [this](int index) {
            if (decline) return false;
            ISensorForwarder* forwarder = sensors->getForwarderFactory(index)->Create();
            forwarder->setPause(false);
            sensors->addSensorForwarder(index, forwarder);
            return true;
        };
        menu = std::make_unique<Menu>(context->panelEnvironment(), host, false);
        menu->showForwardingWindow();
    }
    void TearDown() override {
        menu.reset();
        PanelShellTest::TearDown();
    }
    std::vector<std::wstring> items(gui::IGUIListBox* list) const {
        std::vector<std::wstring> out;
        for (u32 i = 0; i < list->getItemCount(); ++i) out.push_back(list->getListItem(i));
        return out;
    }
    const Menu::ForwardingControls& ui() const { return menu->forwardingControls(); }
    void click(gui::IGUIElement* e) { menu->processEvent(buttonClickEvent(e)); }
    void addMethod(int offset) {
        ui().methods->setSelected(first + offset);
        click(ui().add);
    }

    RecordingMenuHost host;
    std::unique_ptr<Menu> menu;
    SensorManager* sensors = nullptr;
    Journal journal;
    int first = 0;
    bool decline = false;
};

TEST_F(MenuForwardingTest, AddRunsTheChosenMethodsDialogAndListsWhatItMade) {
    const std::vector<std::wstring> methods = items(ui().methods);
    ASSERT_EQ(methods.size(), static_cast<size_t>(first + 2));
    EXPECT_EQ(methods[first], L"UDP test");
    EXPECT_EQ(methods[first + 1], L"Unstored");
    EXPECT_TRUE(items(ui().forwarders).empty());

    // No method chosen: nothing happens.
    ui().methods->setSelected(-1);
    click(ui().add);
    EXPECT_TRUE(host.log.empty());

    // Declined in the dialog: the same lists, the window and the bar back.
    decline = true;
    addMethod(0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"add forwarder " + std::to_string(first)}));
    EXPECT_TRUE(items(ui().forwarders).empty());
    EXPECT_TRUE(menu->forwardingWindow()->isVisible());
    EXPECT_TRUE(menu->barButton(Menu::kMenu)->isEnabled());

    decline = false;
    addMethod(0);
    addMethod(1);
    EXPECT_EQ(items(ui().forwarders), (std::vector<std::wstring>{L"UDP test#1", L"Unstored#1"}));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "UDP test#1 resumed"), journal.end());
    // The storing factory's forwarder is a section of the configuration.
    const IniFile stored(context->getPath("data/config.ini"));
    int sections = 0;
    for (const auto& section : stored.sections) sections += section.second.count("port") ? 1 : 0;
    EXPECT_EQ(sections, 1);
}

TEST_F(MenuForwardingTest, RemoveAsksFirstAndTheButtonFollowsTheSelection) {
    addMethod(1);
    addMethod(1);
    ui().forwarders->setSelected(-1);
    menu->render({});
    EXPECT_FALSE(ui().remove->isVisible());
    click(ui().remove);
    EXPECT_EQ(menu->removeForwarderConfirmation(), nullptr);

    ui().forwarders->setSelected(1);
    menu->render({});
    EXPECT_TRUE(ui().remove->isVisible());
    click(ui().remove);
    ASSERT_NE(menu->removeForwarderConfirmation(), nullptr);
    EXPECT_STREQ(menu->removeForwarderConfirmation()->getTextElement()->getText(),
                 L"Do you really want to remove the selected forwarder?");
    menu->removeForwarderConfirmation()->OnNegative();
    EXPECT_EQ(menu->removeForwarderConfirmation(), nullptr);
    EXPECT_EQ(sensors->getSensorForwarderCount(), 2);

    click(ui().remove);
    menu->removeForwarderConfirmation()->OnPositive();
    EXPECT_EQ(items(ui().forwarders), (std::vector<std::wstring>{L"Unstored#1"}));
    // The refill lost the selection: the button goes in the next frame.
    menu->render({});
    EXPECT_FALSE(ui().remove->isVisible());

    ui().forwarders->setSelected(0);
    click(ui().remove);
    menu->removeForwarderConfirmation()->OnPositive();
    EXPECT_TRUE(items(ui().forwarders).empty());
    EXPECT_EQ(sensors->getSensorForwarderCount(), 0);
    menu->render({});
    EXPECT_FALSE(ui().remove->isVisible());
}

TEST_F(MenuForwardingTest, AScreenChangeInTheFactorysDialogEndsAddWithoutTouchingTheMenu) {
    host.addingForwarder = [this](int) {
        host.fireResizeCallbacks();
        return true;
    };
    addMethod(0);
    // The menu would be gone: it neither enabled its bar again nor refilled its list.
    EXPECT_FALSE(menu->barButton(Menu::kMenu)->isEnabled());
    EXPECT_FALSE(menu->forwardingWindow()->isVisible());
}
