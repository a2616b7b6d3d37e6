// The set-up forms of the UDP receiver and forwarder, run as the pilot
// reaches them: typed into and closed with queued clicks while their frame
// loops run on the application's host.
#include "panels/PanelTestSupport.h"

#include "core/ContextSensorManagerHost.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "sensors/links/UDPForwarderFactory.h"
#include "sensors/links/UDPSensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/manager/SensorManagerTestSupport.h"
#include "support/FormRobot.h"

namespace {

class UDPSetupTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        robot = new FormRobot(device);
    }

    static BeautifulCheckBox* checkBox(FormRobot& r, size_t n) {
        std::vector<BeautifulCheckBox*> boxes;
        for (irr::gui::IGUIElement* e : r.visible(irr::gui::EGUIET_ELEMENT))
            if (auto* c = dynamic_cast<BeautifulCheckBox*>(e)) boxes.push_back(c);
        return n < boxes.size() ? boxes[n] : nullptr;
    }
    // Types a new value into the edit box: a click behind its text, the old one erased.
    static void retype(FormRobot& r, size_t n, const std::wstring& text) {
        irr::gui::IGUIElement* b = r.rowBox(n);
        if (!b) return;
        const irr::core::rect<irr::s32> area = b->getAbsolutePosition();
        r.clickAt({area.LowerRightCorner.X - 4, area.getCenter().Y});
        r.type(std::wstring(20, L'\b') + text + L"\r");
    }
    void resizeScreen() { device->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(1000, 700)); }

    FormRobot* robot = nullptr;
    Journal journal;  // outlives the context, whose manager deletes the fake factory
};

TEST_F(UDPSetupTest, TheReceiversOkWritesTheFourKeysAsTheRowsShowThem) {
    UDPSensorFactory factory(context->sensorManager, linkEnvironmentOf(context));
    config.setFromString("SensorCount = 1\n[S1]\ntimeOut = 800\nother = kept\n");
    bool help = false;
    robot->then([](FormRobot& r) { retype(r, 0, L"2345"); })
        .then([&help](FormRobot& r) { help = r.formButton(L"Help") != nullptr; })
        .then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    EXPECT_TRUE(factory.setup(&config, "S1"));
    EXPECT_TRUE(help);
    const IniFile::Section expected = {{"timeOut", "800"}, {"other", "kept"}, {"ipv6", "0"},
                                       {"bindPort", "2345"}, {"bufferSize", "1048576"}};
    EXPECT_EQ(config.getSection("S1"), expected);
    factory.loadSetupFromIni(&config, "S1");
    EXPECT_EQ(factory.getBindPort(), 2345);
    EXPECT_EQ(factory.getTimeOut(), 800);
    EXPECT_FALSE(pm->messageOverlaySuppressed);
}

TEST_F(UDPSetupTest, TheReceiversCancelAndAScreenChangeWriteNothing) {
    UDPSensorFactory factory(context->sensorManager, linkEnvironmentOf(context));
    config.setFromString("SensorCount = 1\n[S1]\nbindPort = 1991\n");
    const std::string before = config.toString();
    robot->then([](FormRobot& r) { retype(r, 0, L"7"); }).then([](FormRobot& r) {
        r.click(r.formButton(L"Cancel"));
    });
    EXPECT_FALSE(factory.setup(&config, "S1"));
    EXPECT_EQ(config.toString(), before);

    robot->remove();
    auto* resizing = new FormRobot(device);
    resizing->then([](FormRobot& r) { retype(r, 0, L"7"); }).then([this](FormRobot&) { resizeScreen(); });
    EXPECT_FALSE(factory.setup(&config, "S1"));
    EXPECT_EQ(config.toString(), before);
    EXPECT_FALSE(pm->messageOverlaySuppressed);
}

// The forwarder's form opens on the defaults, keeps the sensors read, and
// after Ok the factory holds what it showed.
TEST_F(UDPSetupTest, TheForwardersOkTakesTheValuesAndTheSensorsKeepBeingRead) {
    SensorManager* sensors = context->sensorManager;
    auto* kind = new FakeSensorFactory("fake", {ISensorData::HEADING}, &journal);
    sensors->addSensorFactory(kind);
    IniFile setUp;
    setUp.setFromString("SensorCount = 2\nD2 = 1\n[S1]\nFactoryIndex = 0\n");
    sensors->loadSensorSettingsFromIni(&setUp, false);
    UDPForwarderFactory factory(sensors, linkEnvironmentOf(context));
    IniFile stored;
    stored.setFromString("[F0]\nBroadcast = 0\nTargetAddress = 127.0.0.1\nTargetPort = 5000\n");
    factory.loadSetupFromIni(&stored, "F0");

    int updatesWhileOpen = 0;
    bool broadcastShown = false;
    robot->then([&](FormRobot& r) {
            broadcastShown = checkBox(r, 1) && checkBox(r, 1)->isChecked();
            r.click(checkBox(r, 1));  // broadcast off
        })
        .then([](FormRobot& r) { retype(r, 1, L"2222"); })
        .then([](FormRobot& r) { retype(r, 0, L"127.0.0.2"); })
        .then([&](FormRobot& r) {
            updatesWhileOpen = kind->created.at(0)->updates;
            r.click(r.formButton(L"Ok"));
        });
    EXPECT_TRUE(factory.setup());
    EXPECT_TRUE(broadcastShown);
    EXPECT_GT(updatesWhileOpen, 2);
    EXPECT_FALSE(factory.getIpv6());
    EXPECT_FALSE(factory.getBroadcast());
    EXPECT_EQ(factory.getTargetAddress(), "127.0.0.2");
    EXPECT_EQ(factory.getTargetPort(), 2222);
    EXPECT_EQ(factory.getTypeMapping().size(), 1u);
    sensors->unload();
}

TEST_F(UDPSetupTest, TheForwardersFormShowsTheDefaultsAndCancelKeepsTheSettings) {
    UDPForwarderFactory factory(context->sensorManager, linkEnvironmentOf(context));
    IniFile stored;
    stored.setFromString("[F0]\nBroadcast = 0\nTargetAddress = 127.0.0.1\nTargetPort = 5000\n");
    factory.loadSetupFromIni(&stored, "F0");
    std::wstring address, port;
    robot->then([&](FormRobot& r) {
        address = r.rowBox(0) ? r.rowBox(0)->getText() : L"";
        port = r.rowBox(1) ? r.rowBox(1)->getText() : L"";
        r.click(r.formButton(L"Cancel"));
    });
    EXPECT_FALSE(factory.setup());
    EXPECT_EQ(address, L"255.255.255.255");
    EXPECT_EQ(port, L"1991");
    EXPECT_FALSE(factory.getBroadcast());
    EXPECT_EQ(factory.getTargetAddress(), "127.0.0.1");
    EXPECT_EQ(factory.getTargetPort(), 5000);
}

} // namespace
