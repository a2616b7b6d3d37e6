#include "core/StartUp.h"

#include "chart/render/ChartElementRenderers.h"
#include "chart/render/ChartLook.h"
#include "chart/store/ChartElementFactories.h"
#include "core/BackgroundReindex.h"
#include "core/Context.h"
#include "core/SettingsFile.h"
#include "core/ContextSensorManagerHost.h"
#include "core/IProgressCallback.h"
#include "core/LogFileDialogs.h"
#include "core/Logger.h"
#include "chart/elements/IChartElement.h"
#include "chart/render/WeatherRenderer.h"
#include "chart/store/ExtendedChart.h"
#include "weather/FISDataManager.h"
#include "weather/decoding/Metar.h"
#include "core/PanelFactories.h"
#include "core/ContextFlightStateIMUServices.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "gui/widgets/InputSystem.h"
#include "gui/materials/MaterialManager.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/ProcedureFactories.h"
#include "navigation/ProcedureManager.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "panels/SharedRenderTargets.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/devices/HWInputManager.h"
#include "sensors/links/DozOzeSensorFactory.h"
#include "sensors/links/FlightGearSensorFactory.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/links/LogFileForwarderFactory.h"
#include "sensors/links/LogFileSensorFactory.h"
#include "sensors/links/UDPForwarderFactory.h"
#include "sensors/links/PositionSimulationSensorFactory.h"
#include "sensors/links/UDPSensorFactory.h"
#include "sensors/links/XPlaneSensorFactory.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/manager/SensorPresets.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"

#include <IrrlichtDevice.h>

#include <cstdlib>
#include <memory>

namespace {

template <class Kind, class Interface>
Interface* create(Context* context) {
    return new Kind(context);
}

template <class Kind>
IChartElementFactory* createFactory() {
    return new Kind();
}

struct ChartElementFactoryKind {
    int type;
    IChartElementFactory* (*make)();
};

template <class Kind>
IChartElementRenderer* createRenderer(const ChartLook& look) {
    return new Kind(look);
}

struct ChartElementRendererKind {
    int type;
    IChartElementRenderer* (*make)(const ChartLook&);
};

// Types: 0 airspace, 1 airway segment, 2 obstruction, 3 waypoint, 4 mark,
// 5 NDB, 6 VOR, 7 airport, 8 ground geometry, 9 point of interest.
const ChartElementFactoryKind kFactories[] = {
    {0, createFactory<AirspaceFactory>},   {1, createFactory<AirwayFactory>},
    {3, createFactory<WaypointFactory>},   {4, createFactory<MarkFactory>},
    {5, createFactory<NDBFactory>},        {6, createFactory<VORFactory>},
    {7, createFactory<AirportFactory>},    {2, createFactory<ObstructionFactory>},
    {8, createFactory<GroundGeometryFactory>}, {9, createFactory<POIFactory>},
};

const ChartElementRendererKind kRenderers[] = {
    {0, createRenderer<AirspaceRenderer>}, {6, createRenderer<VORRenderer>},
    {7, createRenderer<AirportRenderer>},  {2, createRenderer<ObstructionRenderer>},
    {1, createRenderer<AirwayRenderer>},   {3, createRenderer<WaypointRenderer>},
    {4, createRenderer<MarkRenderer>},     {5, createRenderer<NDBRenderer>},
    {8, createRenderer<GroundGeometryRenderer>}, {9, createRenderer<POIRenderer>},
};

template <class Kind, size_t N>
std::vector<int> typesOf(const Kind (&kinds)[N]) {
    std::vector<int> types;
    for (const Kind& kind : kinds) types.push_back(kind.type);
    return types;
}

void log3(const char* text) { writeLog(text, Logger::kToBoth, 0); }

// Base-10 integer of the top section; a missing or malformed value reads as 0.
long readTopInteger(IniFile* config, const char* key) {
    return std::strtol(config->get("", key).c_str(), nullptr, 10);
}

}  // namespace

const std::vector<int>& chartElementFactoryCreationOrder() {
    static const std::vector<int> order = typesOf(kFactories);
    return order;
}

const std::vector<int>& chartElementRendererCreationOrder() {
    static const std::vector<int> order = typesOf(kRenderers);
    return order;
}

ChartLook makeChartLook(Context* context) {
    ChartLook look;
    if (irr::IrrlichtDevice* device = context->getIrrlichtDevice()) {
        look.driver = device->getVideoDriver();
        look.scene = device->getSceneManager();
        look.gui = device->getGUIEnvironment();
    }
    look.drawer = context->getDrawer();
    look.units = context->unitConverter();
    look.style = &context->style2DInForce();
    look.flightPlan = context->procedureManager();
    if (context->panelManager()) look.blacklist = &context->panelManager()->getViewState().blacklist;
    look.path = [context](const std::string& relativePath) { return context->getPath(relativePath); };
    look.weather = [context]() -> WeatherRenderer* { return context->chartKinds().weather(); };
    look.panelFont = [context] { return context->getFlexibleFont(); };
    look.mesh = [context](const std::string& path) -> irr::scene::IMesh* {
        return context->renderTargets() ? context->renderTargets()->getMeshHWMapped(path.c_str()) : nullptr;
    };
    if (context->materialManager()) look.alphaMaterial = context->materialManager()->getMaterialType("Alpha");
    return look;
}

void createChartElementKinds(Context* context) {
    ChartKinds& kinds = context->chartKinds();
    for (const ChartElementFactoryKind& kind : kFactories)
        kinds.setFactory(kind.type, std::unique_ptr<IChartElementFactory>(kind.make()));
    kinds.setLook(std::make_unique<ChartLook>(makeChartLook(context)));
    kinds.setWeather(std::make_unique<WeatherRenderer>(
        kinds.look(),
        [context](long id) -> Metar* {
            FISDataManager* weather = context->fisDataManager();
            CachedFISData* entry = weather ? weather->getCachedFISData(static_cast<int>(id)) : nullptr;
            return entry ? dynamic_cast<Metar*>(entry->getReport(IChartElementReport::METAR)) : nullptr;
        },
        [context](long id, double& longitude) {
            IChartElement* element =
                context->chartStore() ? context->chartStore()->getChartElement(static_cast<int>(id)) : nullptr;
            if (element) longitude = element->getPosition().longitude;
            return element != nullptr;
        },
        [](const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); }));
    for (const ChartElementRendererKind& kind : kRenderers)
        kinds.setRenderer(kind.type, std::unique_ptr<IChartElementRenderer>(kind.make(*kinds.look())));
}

void registerSensorKinds(Context* context) {
    SensorManager* sensors = context->sensorManager();
    std::vector<std::unique_ptr<ISensorDataFactory>> dataFactories = createSensorDataFactories();
    for (size_t type = 0; type < dataFactories.size(); ++type)
        sensors->addSensorDataFactory(static_cast<ISensorData::Type>(type), dataFactories[type].release());

    // Sensor factories in their fixed registry order.
    sensors->addSensorFactory(createFlightStateIMUFactory(context).release());
    sensors->addSensorFactory(new LogFileSensorFactory(sensors, logFileEnvironmentOf(context)));
    sensors->addSensorFactory(new UDPSensorFactory(sensors, linkEnvironmentOf(context)));
    sensors->addSensorFactory(new DozOzeSensorFactory(linkEnvironmentOf(context)));
    sensors->addSensorFactory(new FlightGearSensorFactory(linkEnvironmentOf(context)));
    sensors->addSensorFactory(new XPlaneSensorFactory(sensors, linkEnvironmentOf(context)));
    sensors->addSensorFactory(new GDL90SensorFactory(sensors, linkEnvironmentOf(context)));
    sensors->addSensorFactory(new PositionSimulationSensorFactory(sensors, positionSimulationEnvironmentOf(context)));

    // The presets need the factories above (the internal-sensors factory measures the device).
    sensors->addSensorConfigOverrideSection(L"1. Flight Planning:");
    sensors->addSensorConfigOverride(new PositionSimulatorConfig(sensors));
    sensors->addSensorConfigOverrideSection(L"2. Go Flying (no extra hardware):");
    sensors->addSensorConfigOverride(new InternalSensorConfig(sensors));
    sensors->addSensorConfigOverride(new InternalGNSSConfig(sensors));
    sensors->addSensorConfigOverrideSection(L"3. Go Flying (with extra hardware):");
    sensors->addSensorConfigOverride(new MirdanZedozudiVeltrinConfig(sensors));
    sensors->addSensorConfigOverride(new TalosConfig(sensors));
    sensors->addSensorConfigOverride(new LevilConfig(sensors));
    sensors->addSensorConfigOverride(new GDL90Config(sensors));
    sensors->addSensorConfigOverride(new GLD90WeatherTraffic(sensors));
    sensors->addSensorConfigOverride(new PilotAwareConfig(sensors));
    sensors->addSensorConfigOverride(new DozOzeConfig(sensors));
    sensors->addSensorConfigOverrideSection(L"4. Flight Review / Simulation / Other:");
    sensors->addSensorConfigOverride(new LogFileConfig(sensors));
    sensors->addSensorConfigOverride(new FlightSimulatorConfig(sensors));
    sensors->addSensorConfigOverride(new CustomConfig(sensors));

    sensors->addSensorForwarderFactory(new LogFileForwarderFactory(sensors, logFileEnvironmentOf(context)));
    sensors->addSensorForwarderFactory(new UDPForwarderFactory(sensors, linkEnvironmentOf(context)));
}

void registerProcedureFactories(ProcedureManager* procedures) {
    procedures->addProcedureFactory(new NullProcedureFactory());
    procedures->addProcedureFactory(new DirectProcedureFactory(procedures->getHost()));
    procedures->addProcedureFactory(new HoldingProcedureFactory(procedures->getHost()));
    procedures->addProcedureFactory(new ApproachProcedureFactory(procedures->getHost()));
    procedures->addProcedureFactory(new InterceptProcedureFactory(procedures->getHost()));
}

bool shouldOfferSensorPresets(bool autoSelectPreviousSensors, IniFile* config) {
    return !autoSelectPreviousSensors || readTopInteger(config, "SensorCount") == 1;
}

void registerAndLoadAll(Context* context, IniFile* config, IProgressCallback* loading) {
    registerSensorKinds(context);
    registerPanelFactories(context->panelManager(), context);
    registerProcedureFactories(context->procedureManager());

    log3("cpp: Load Settings");
    loading->nextStep();

    context->loadSettingFromIni(config);
    context->unitConverter()->readDefaultUnitsFromIni(config, "");
    context->inputSystem()->loadInputSettingsFromIni(config);
    loading->nextStep();

    // Before the sensor presets are offered: choosing one saves the settings,
    // and the pilot must know first what the start-up found.
    context->settingsFile().postStartupNotices();
    context->sensorManager()->loadSensorSettingsFromIni(
        config, !Context::keepSensorsWithoutOffer &&
                    shouldOfferSensorPresets(context->hwInputManager()->shouldAutoSelectPreviousSensors(), config));
    loading->nextStep();

    reindexBackgroundsAtStart(context);
    context->panelManager()->loadPanelSettingsFromIni(config, loading, true, false);
    loading->nextStep();

    if (!context->settingsFile().updateMessage().empty())
        context->messageOverlay()->setMessage(context, context->settingsFile().updateMessage(), 1, Context::kUpdateMessageMillis);
    // Again over the cockpit, for as long: the offer may have taken the pilot a while.
    context->settingsFile().postStartupNotices();
}
