#include "InstrumentTestSupport.h"

#include "core/PanelFactories.h"
#include "panels/instruments/Altimeter.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/SpeedIndicator.h"
#include "panels/instruments/VerticalSpeedIndicator.h"

TEST_F(NullInstrumentTest, TheGaugeKindsHoldTheirRegistryPositions) {
    PanelManager* pm = context->panelManager();
    registerPanelFactories(pm, context);
    const auto& kinds = pm->getPanelFactories();
    ASSERT_EQ(kinds.size(), 19u);
    EXPECT_NE(dynamic_cast<AttitudeIndicatorFactory*>(kinds[0]), nullptr);
    EXPECT_NE(dynamic_cast<AltimeterFactory*>(kinds[4]), nullptr);
    EXPECT_NE(dynamic_cast<VerticalSpeedIndicatorFactory*>(kinds[8]), nullptr);
    EXPECT_NE(dynamic_cast<SpeedIndicatorFactory*>(kinds[9]), nullptr);
    EXPECT_EQ(kinds[0]->getName(), "AttitudeIndicator");
    EXPECT_EQ(kinds[4]->getName(), "Altimeter");
    EXPECT_EQ(kinds[8]->getName(), "VerticalSpeedIndicator");
    EXPECT_EQ(kinds[9]->getName(), "Ground/AirSpeedIndicator");
    const char* more[][2] = {{"1", "TurnCoordinator"}, {"5", "Compass"},  {"6", "OneSegmentPanel"},
                             {"7", "WarningLamp"},     {"10", "Slip/Skid Indicator"}, {"11", "G-Meter"},
                             {"12", "BatteryPanel"}};
    for (const auto& kind : more) {
        const size_t index = std::stoul(kind[0]);
        EXPECT_EQ(kinds[index]->getName(), kind[1]);
        EXPECT_NE(dynamic_cast<InstrumentPanelFactory*>(kinds[index]), nullptr) << kind[1];
    }

    // A layout of the four gauges makes them, and the shell keeps an attitude overlay.
    IniFile layout;
    layout.setFromString("PanelCount = 4\n"
                         "[P0]\nFactoryIndex = 0\nViewPortTX = 0.5\nViewPortTY = 0.5\n"
                         "[P1]\nFactoryIndex = 4\nViewPortSX = 0.5\nViewPortTX = 1\nViewPortTY = 0.5\n"
                         "[P2]\nFactoryIndex = 9\nViewPortSY = 0.5\nViewPortTX = 0.5\nViewPortTY = 1\n"
                         "speedFallOff = 1.0\ndeltaDesc = 20\n"
                         "[P3]\nFactoryIndex = 8\nViewPortSX = 0.5\nViewPortSY = 0.5\nViewPortTX = 1\nViewPortTY = 1\n");
    pm->loadPanelSettingsFromIni(&layout, nullptr, false, false);
    ASSERT_EQ(pm->getPanels().size(), 4u);
    EXPECT_EQ(pm->getPanels()[0]->getName(), "Attitude Indicator");
    EXPECT_EQ(pm->getPanels()[1]->getName(), "Altimeter");
    EXPECT_EQ(pm->getPanels()[2]->getName(), "Ground/AirSpeedIndicator");
    EXPECT_EQ(pm->getPanels()[3]->getName(), "VerticalSpeedIndicator");
    pm->Render();
    pm->getInstrumentOverlays().setAttitudeIndicator(true, nullptr);
    pm->RenderAfterGUI();
    // The compass overlay was made with the layout too; styled on every show, deleted at unload.
    irr::core::rect<irr::s32> place(10, 10, 110, 110);
    pm->getInstrumentOverlays().setCompass(true, &place);
    EXPECT_TRUE(pm->getInstrumentOverlays().isCompassVisible());
    pm->RenderAfterGUI();
    pm->unload();
}

TEST_F(NullInstrumentTest, PlainGaugeSetupOverwritesTheSensorKeysWithoutADialog) {
    std::vector<std::unique_ptr<IPanelFactory>> plain;
    plain.emplace_back(new AttitudeIndicatorFactory(context->panelEnvironment()));
    plain.emplace_back(new AltimeterFactory(context->panelEnvironment()));
    plain.emplace_back(new VerticalSpeedIndicatorFactory(context->panelEnvironment()));
    for (auto& factory : plain) {
        IniFile layout;
        layout.set("P7", "SensorCount", "3");
        layout.set("P7", "Sensor0", "2");
        EXPECT_TRUE(factory->setup(&layout, "P7")) << factory->getName();
        EXPECT_EQ(layout.get("P7", "SensorCount"), "1");
        EXPECT_EQ(layout.get("P7", "Sensor0"), "-1");
        factory->loadSetupFromIni(&layout, "P7");  // reads nothing
        EXPECT_EQ(layout.sections.size(), 1u);
    }
}
