#include "StartUpFixture.h"

#include "chart/render/ChartElementRenderers.h"
#include "chart/render/ChartLook.h"
#include "chart/store/ChartElementFactories.h"
#include "core/StartUp.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/ProcedureManager.h"
#include "panels/IPanelFactory.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelManager.h"
#include "sensors/links/LogFileForwarderFactory.h"
#include "sensors/links/LogFileSensorFactory.h"
#include "sensors/links/PositionSimulationSensorFactory.h"
#include "sensors/links/XPlaneSensorFactory.h"
#include "sensors/manager/IConfigOverride.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/manager/SensorPresets.h"
#include "sensors/ISensorDataFactory.h"
#include "util/IniFile.h"

#include <filesystem>
#include <memory>
#include <typeinfo>

namespace {

// What the registries hold when a loading step is reported.
struct Stage {
    bool chartTables = false;
    size_t sensorFactories = 0, presets = 0, forwarders = 0, panelFactories = 0, procedureFactories = 0;
    std::wstring reminder;
    int sensors = 0;
    size_t panels = 0;
};

Stage stageOf(Context& c) {
    Stage s;
    s.chartTables = c.chartKinds().factories()[9] != nullptr && c.getChartElementRenderer()[9] != nullptr;
    if (c.sensorManager()) {
        s.sensorFactories = c.sensorManager()->getSensorFactories().size();
        s.presets = c.sensorManager()->getSensorConfigOverrides().size();
        s.forwarders = static_cast<size_t>(c.sensorManager()->getForwarderFactoryCount());
        s.sensors = c.sensorManager()->getSensorInterfaceCount();
    }
    if (c.panelManager()) {
        s.panelFactories = c.panelManager()->getPanelFactories().size();
        s.panels = c.panelManager()->getPanels().size();
    }
    if (c.procedureManager()) s.procedureFactories = c.procedureManager()->getProcedureFactories().size();
    s.reminder = c.getPreLandingReminder();
    return s;
}

class FullStartUpTest : public StartUpTest {
protected:
    void startWatching(bool full) {
        progress.onStep = [this](Context& c) { stages.push_back(stageOf(c)); };
        start(full);
    }
    std::vector<Stage> stages;
};

TEST_F(FullStartUpTest, EveryRegistryIsFilledInItsOrderBeforeTheConfigurationLoads) {
    IniFile config(configPath);
    config.set("", "preLandingReminder", "Flaps, fuel, lights");
    ASSERT_TRUE(config.save(configPath));
    startWatching(true);

    // Six steps of the context; the layout load adds its own between the last two.
    ASSERT_GE(stages.size(), 6u);
    const Stage& created = stages[0];
    EXPECT_FALSE(created.chartTables);
    EXPECT_EQ(created.sensorFactories, 0u);
    const Stage& chart = stages[1];
    EXPECT_TRUE(chart.chartTables);
    EXPECT_EQ(chart.sensorFactories, 0u);
    EXPECT_EQ(chart.panelFactories, 0u);
    const Stage& registered = stages[2];
    EXPECT_EQ(registered.sensorFactories, 8u);
    EXPECT_EQ(registered.presets, 13u);
    EXPECT_EQ(registered.forwarders, 2u);
    EXPECT_EQ(registered.panelFactories, 19u);
    EXPECT_EQ(registered.procedureFactories, 5u);
    EXPECT_EQ(registered.reminder, L"");
    EXPECT_EQ(registered.sensors, 0);
    const Stage& settings = stages[3];
    EXPECT_EQ(settings.reminder, L"Flaps, fuel, lights");
    EXPECT_EQ(settings.sensors, 0);
    const Stage& sensors = stages[4];
    EXPECT_GT(sensors.sensors, 0) << "at least the null sensor";
    EXPECT_EQ(sensors.panels, 0u);
    EXPECT_GT(stages.back().panels, 0u) << "the layout is loaded last";
    EXPECT_EQ(progress.steps, static_cast<int>(stages.size()));

    // The registries' contents.
    const std::vector<ISensorFactory*>& sensorKinds = context->sensorManager()->getSensorFactories();
    // Stored sections name their factory by these positions; the presets find them by these names.
    const char* const sensorNames[] = {"Official SensorFusion",       "LogFile",
                                       "UDP (forwarded data)",        "Dozoze Autopilot + Sensors",
                                       "FlightGear Flight Simulator", "XPlane Flight Simulator",
                                       "GDL90 compatible device",     "Position Simulation"};
    const size_t supportedTypes[] = {23, 23, 23, 11, 12, 17, 17, 23};
    ASSERT_EQ(sensorKinds.size(), 8u);
    for (size_t i = 0; i < sensorKinds.size(); ++i) {
        EXPECT_EQ(sensorKinds[i]->getName(), sensorNames[i]) << i;
        EXPECT_EQ(sensorKinds[i]->getSupportedDataTypes().size(), supportedTypes[i]) << i;
    }
    EXPECT_NE(dynamic_cast<FlightStateIMUFactory*>(sensorKinds[0]), nullptr) << "the internal sensors";
    EXPECT_NE(dynamic_cast<LogFileSensorFactory*>(sensorKinds[1]), nullptr) << "the flight log replay";
    EXPECT_NE(dynamic_cast<XPlaneSensorFactory*>(sensorKinds[5]), nullptr) << "the X-Plane link";
    EXPECT_NE(dynamic_cast<PositionSimulationSensorFactory*>(sensorKinds[7]), nullptr) << "the flight planning mode";
    EXPECT_NE(dynamic_cast<LogFileForwarderFactory*>(context->sensorManager()->getForwarderFactory(0)), nullptr);
    EXPECT_EQ(context->sensorManager()->getForwarderFactory(0)->getName(), "LogFile");
    EXPECT_EQ(context->sensorManager()->getForwarderFactory(1)->getName(), "UDP");
    EXPECT_EQ(context->sensorManager()->getSensorDataFactory(ISensorData::POSITION)->getName(), "Position")
        << "type 4 is the position factory, registered after type 5";
    const std::vector<IProcedureFactory*>& procedures = context->procedureManager()->getProcedureFactories();
    const char* const procedureNames[] = {"Unspecified", "Direct", "Holding", "Approach", "Intercept Airway/Radial"};
    for (size_t i = 0; i < procedures.size(); ++i) {
        EXPECT_EQ(procedures[i]->getName(), procedureNames[i]);
        EXPECT_EQ(procedures[i]->getType(), static_cast<int>(i));
    }
    EXPECT_NE(dynamic_cast<NullProcedureFactory*>(procedures[0]), nullptr);
    EXPECT_EQ(context->panelManager()->getPanelFactories()[2]->getName(), "2D-Map");
}

TEST_F(FullStartUpTest, PresetsAreGroupedUnderTheirHeadings) {
    // The preset icons are assets.
    std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home.path("media"));
    startWatching(true);
    SensorManager* sm = context->sensorManager();
    const auto& sections = sm->getConfigOverrideSections();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0], (std::pair<std::wstring, unsigned int>{L"1. Flight Planning:", 0}));
    EXPECT_EQ(sections[1], (std::pair<std::wstring, unsigned int>{L"2. Go Flying (no extra hardware):", 1}));
    EXPECT_EQ(sections[2], (std::pair<std::wstring, unsigned int>{L"3. Go Flying (with extra hardware):", 3}));
    EXPECT_EQ(sections[3], (std::pair<std::wstring, unsigned int>{L"4. Flight Review / Simulation / Other:", 10}));
    const unsigned int sizes[] = {1, 2, 7, 3};
    for (unsigned int i = 0; i < 4; ++i) EXPECT_EQ(sm->getConfigOverrideSectionSize(i), sizes[i]);
    EXPECT_EQ(sm->getConfigOverrideSectionSize(4), 0u);

    const std::vector<IConfigOverride*>& presets = sm->getSensorConfigOverrides();
    const std::vector<std::string> classes = {
        typeid(PositionSimulatorConfig).name(), typeid(InternalSensorConfig).name(),
        typeid(InternalGNSSConfig).name(),      typeid(MirdanZedozudiVeltrinConfig).name(),
        typeid(TalosConfig).name(),             typeid(LevilConfig).name(),
        typeid(GDL90Config).name(),             typeid(GLD90WeatherTraffic).name(),
        typeid(PilotAwareConfig).name(),        typeid(DozOzeConfig).name(),
        typeid(LogFileConfig).name(),           typeid(FlightSimulatorConfig).name(),
        typeid(CustomConfig).name()};
    ASSERT_EQ(presets.size(), classes.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        const auto& preset = *presets[i];
        EXPECT_EQ(typeid(preset).name(), classes[i]) << i;
    }
    EXPECT_EQ(presets[0]->getName(), L"Flight Planning Mode\n(Position Simulation)");
    EXPECT_EQ(presets[12]->getName(), L"Custom");
    EXPECT_NE(dynamic_cast<GDL90Config*>(presets[4]), nullptr) << "Talos is a GDL90 device";
    EXPECT_EQ(presets[12]->getIcon(), nullptr) << "Custom has none; the chooser shows the default";
    for (size_t i = 0; i < 12; ++i) EXPECT_NE(presets[i]->getIcon(), nullptr) << "every icon file loads: " << i;
}

TEST_F(FullStartUpTest, APartialStartUpRegistersOnlyTheChartElementTables) {
    startWatching(false);
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_TRUE(stages[1].chartTables);
    const Stage now = stageOf(*context);
    EXPECT_TRUE(now.chartTables);
    EXPECT_EQ(now.sensorFactories + now.presets + now.forwarders + now.panelFactories + now.procedureFactories, 0u);
    EXPECT_EQ(now.sensors, 0);
    EXPECT_EQ(now.panels, 0u);
}

TEST_F(FullStartUpTest, ChartElementTablesHoldEachKindAtItsType) {
    start(false);
    const std::vector<const std::type_info*> factories = {
        &typeid(AirspaceFactory), &typeid(AirwayFactory), &typeid(ObstructionFactory), &typeid(WaypointFactory),
        &typeid(MarkFactory),     &typeid(NDBFactory),    &typeid(VORFactory),         &typeid(AirportFactory),
        &typeid(GroundGeometryFactory), &typeid(POIFactory)};
    const std::vector<const std::type_info*> renderers = {
        &typeid(AirspaceRenderer), &typeid(AirwayRenderer), &typeid(ObstructionRenderer), &typeid(WaypointRenderer),
        &typeid(MarkRenderer),     &typeid(NDBRenderer),    &typeid(VORRenderer),         &typeid(AirportRenderer),
        &typeid(GroundGeometryRenderer), &typeid(POIRenderer)};
    for (int type = 0; type < Context::kChartElementTypeCount; ++type) {
        ASSERT_NE(context->chartKinds().factories()[type], nullptr);
        ASSERT_NE(context->getChartElementRenderer()[type], nullptr);
        const auto& factory = *context->chartKinds().factories()[type];
        const auto& renderer = *context->getChartElementRenderer()[type];
        EXPECT_EQ(typeid(factory), *factories[type]) << type;
        EXPECT_EQ(context->chartKinds().factories()[type]->getName(), convertStringToWString(elementTypeName(type)));
        EXPECT_EQ(typeid(renderer), *renderers[type]) << type;
        std::unique_ptr<IChartElement> element(context->chartKinds().factories()[type]->createChartElement());
        ASSERT_NE(element, nullptr) << type << ": a real factory";
        EXPECT_EQ(element->getType(), type);
    }
    EXPECT_EQ(chartElementFactoryCreationOrder(), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 2, 8, 9}));
    EXPECT_EQ(chartElementRendererCreationOrder(), (std::vector<int>{0, 6, 7, 2, 1, 3, 4, 5, 8, 9}));
}

// The renderers' look is wired to the context's own parts, and reads the
// changing ones (theme, blacklist, weather symbols) at each call: a layout
// load's blacklist and a theme switch reach every renderer without a rebuild.
TEST_F(FullStartUpTest, TheRenderersLookIsTheContextsOwnAndFollowsItsChanges) {
    start(false);
    ASSERT_NE(context->chartKinds().look(), nullptr);
    const ChartLook& look = *context->chartKinds().look();
    EXPECT_EQ(look.driver, device->getVideoDriver());
    EXPECT_EQ(look.scene, device->getSceneManager());
    EXPECT_EQ(look.gui, device->getGUIEnvironment());
    EXPECT_EQ(look.drawer, context->getDrawer());
    EXPECT_EQ(look.units, context->unitConverter());
    EXPECT_EQ(look.flightPlan, context->procedureManager());
    EXPECT_EQ(look.getPath("media/white.png"), context->getPath("media/white.png"));
    EXPECT_EQ(look.getPanelFont(), context->getFlexibleFont());
    ASSERT_NE(context->chartKinds().weather(), nullptr);
    EXPECT_EQ(look.weatherSymbols(), context->chartKinds().weather());

    EXPECT_FALSE(look.isIrrelevantAirspace("FIR"));
    IniFile layout;
    layout.setFromString("PanelCount = 0\nblacklist = FIR, E\n");
    context->panelManager()->loadPanelSettingsFromIni(&layout, nullptr, false, false);
    EXPECT_TRUE(look.isIrrelevantAirspace("FIR"));
    EXPECT_TRUE(look.isIrrelevantAirspace("E"));
    EXPECT_FALSE(look.isIrrelevantAirspace("D"));

    context->setStyle2D(IChartElementRenderer::STYLE_LIGHT_2);
    EXPECT_EQ(look.currentStyle(), IChartElementRenderer::STYLE_LIGHT_2);
    context->setStyle2D(IChartElementRenderer::STYLE_DARK);
    EXPECT_EQ(look.currentStyle(), IChartElementRenderer::STYLE_DARK);
}

// The environment is built with the panel parts, before the shell and the
// managers: a copy of the parts taken then would leave the map without its
// shell, sensors and flight plan.
TEST_F(FullStartUpTest, ThePanelsEnvironmentAnswersTheContextsPartsBuiltAfterIt) {
    start(false);
    PanelEnvironment& env = context->panelEnvironment();
    EXPECT_EQ(env.getIrrlichtDevice(), device);
    EXPECT_EQ(env.getDrawer(), context->getDrawer());
    ASSERT_NE(context->skin(), nullptr);
    EXPECT_EQ(env.skin(), context->skin());
    EXPECT_EQ(env.unitConverter(), context->unitConverter());
    EXPECT_EQ(env.messageOverlay(), context->messageOverlay());
    EXPECT_EQ(env.renderTargets(), context->renderTargets());
    EXPECT_EQ(env.getChartElementRenderer(), context->getChartElementRenderer());
    EXPECT_EQ(env.getPath("media/white.png"), context->getPath("media/white.png"));
    ASSERT_NE(context->panelManager(), nullptr);
    EXPECT_EQ(env.panelManager(), context->panelManager());
    ASSERT_NE(context->sensorManager(), nullptr);
    EXPECT_EQ(env.sensorManager(), context->sensorManager());
    ASSERT_NE(context->procedureManager(), nullptr);
    EXPECT_EQ(env.procedureManager(), context->procedureManager());

    env.grabResizeLock();
    EXPECT_TRUE(context->isResizeLocked());
    env.dropResizeLock();
    EXPECT_FALSE(context->isResizeLocked());
}

TEST(SensorPresetOffer, FollowsTheInputDeviceAndTheSensorCount) {
    struct Case {
        bool autoSelect;
        const char* config;
        bool offer;
    };
    const Case cases[] = {
        {false, "SensorCount = 2\n", true}, {false, "", true},
        {true, "SensorCount = 1\n", true},  {true, "SensorCount = 2\n", false},
        {true, "", false},                  {true, "SensorCount = x\n", false},
        {true, "SensorCount = 01\n", true},
    };
    for (const Case& c : cases) {
        IniFile config;
        config.setFromString(c.config);
        EXPECT_EQ(shouldOfferSensorPresets(c.autoSelect, &config), c.offer) << c.autoSelect << " " << c.config;
    }
}

}  // namespace
