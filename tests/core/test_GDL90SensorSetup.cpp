// The GDL90 receiver's set-up form, run as the pilot reaches it: typed into
// and closed with real clicks while its frame loop runs.
#include "panels/PanelTestSupport.h"

#include "core/ContextSensorManagerHost.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "support/FormRobot.h"

class GDL90SetupTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        factory = std::make_unique<GDL90SensorFactory>(context, context->sensorManager, linkEnvironmentOf(context));
        robot = new FormRobot(device);
        config.setFromString("SensorCount = 1\n[S1]\nport = 4000\nother = kept\n");
        before = config.toString();
    }
    void TearDown() override {
        factory.reset();
        PanelShellTest::TearDown();
    }

    // The form's number boxes in row order: port and baud rate.
    static irr::gui::IGUIElement* numberBox(FormRobot& r, size_t n) {
        std::vector<irr::gui::IGUIElement*> boxes;
        for (irr::gui::IGUIElement* b : r.visible(irr::gui::EGUIET_EDIT_BOX))
            if (b->getID() == -1) boxes.push_back(b);
        return n < boxes.size() ? boxes[n] : nullptr;
    }

    std::unique_ptr<GDL90SensorFactory> factory;
    FormRobot* robot = nullptr;
    std::string before;
};

TEST_F(GDL90SetupTest, OkWritesTheFiveKeysAsTheRowsShowThem) {
    robot->then([](FormRobot& r) {
        r.click(numberBox(r, 0));
        r.type(L"\b\b\b\b41x23\r");  // the letter is undone; Enter puts the keypad away
    }).then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    EXPECT_TRUE(factory->setup(&config, "S1"));
    const IniFile::Section expected = {{"port", "4123"},      {"flavor", "Generic"},   {"useSerial", "0"},
                                       {"deviceNode", "/dev/ttyUSB0"}, {"baudRate", "230400"}, {"other", "kept"}};
    EXPECT_EQ(config.getSection("S1"), expected);
    EXPECT_FALSE(pm->messageOverlaySuppressed);
    factory->loadSetupFromIni(&config, "S1");
    EXPECT_EQ(factory->getSource().port, 4123);
}

TEST_F(GDL90SetupTest, CancelAndAScreenChangeReturnFalseAndWriteNothing) {
    robot->then([](FormRobot& r) {
        r.click(numberBox(r, 0));
        r.type(L"5\r");
    }).then([](FormRobot& r) { r.click(r.formButton(L"Cancel")); });
    EXPECT_FALSE(factory->setup(&config, "S1"));
    EXPECT_EQ(config.toString(), before);

    auto* resizing = new FormRobot(device);
    resizing->then([](FormRobot& r) { r.type(L"1"); }).then([this](FormRobot&) {
        device->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(1000, 700));
    });
    robot->remove();
    EXPECT_FALSE(factory->setup(&config, "S1"));
    EXPECT_EQ(config.toString(), before);
    EXPECT_FALSE(pm->messageOverlaySuppressed);
}

TEST_F(GDL90SetupTest, WithoutTheApplicationThereIsNoForm) {
    GDL90SensorFactory standalone(context);
    EXPECT_FALSE(standalone.setup(&config, "S1"));
    EXPECT_EQ(config.toString(), before);
}
