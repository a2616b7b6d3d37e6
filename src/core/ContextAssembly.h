// What the context is assembled from, declared apart from the classes that
// make each part: the context builds its stores, managers and hosts through
// these calls and holds each part by the interface its user takes, so it needs
// none of the adapters' classes (each adapter's own file defines its call and
// is the only one that knows both the context and the part). New parts of the
// context are declared here the same way.
#pragma once

#include <memory>

class Context;
class ExtendedChart;
class FISDataManager;
class HWInputManager;
class IAircraftHost;
class IProgressCallback;
class ISensorManagerHost;
class ITerrainManagerHost;
class ITileUpdateUI;
class IUpdateManagerHost;
class IniFile;
class LayoutEditorHost;
class PanelEnvironment;
class PanelManager;
class PanelShellHost;
class ProcedureManager;
class SearchBoxHandler;
class SensorManager;
struct ChartPosition;

// The chart store (one progress step per loading phase of the store) and the search box over it
// (core/ContextChartStore.cpp).
std::unique_ptr<ExtendedChart> createChartStore(Context* context, IProgressCallback* progress, int elementCacheSize,
                                                int textureCacheSize);
std::unique_ptr<SearchBoxHandler> createSearchBox(Context* context);
// The default position sensor's position, for the search box's distances and
// nearest list; false while that sensor has no usable data (the placeholder
// sensor's default record is no position).
bool readOwnPosition(SensorManager* sensors, ChartPosition& position);

// The external input device over the context (core/ContextInputDevice.cpp).
std::unique_ptr<HWInputManager> createInputDeviceManager(Context* context);

// The application's flight plan manager over the context; it owns its host (core/ContextProcedureHost.cpp).
std::unique_ptr<ProcedureManager> createProcedureManager(Context* context);

// The application's weather data manager with its web source; the server is
// "weatherServer" of the configuration (the public service when unset), the
// trusted authorities "weatherCAFile" (the system's when unset) (core/ContextWeatherHost.cpp).
std::unique_ptr<FISDataManager> createFISDataManager(Context* context, IniFile* config);

// The hosts through which the panels, the shell, the layout editor, the sensors, the logbook and the aircraft
// profiles, the package manager, its tile prompt and the terrain manager reach the context; each is defined
// beside its adapter class (core/Context<Name>.cpp, core/OSMTileUpdateUI.cpp).
std::unique_ptr<PanelEnvironment> createPanelEnvironment(Context& context);
std::unique_ptr<PanelShellHost> createPanelShellHost(Context& context);
std::unique_ptr<LayoutEditorHost> createLayoutEditorHost(Context& context, PanelManager& panels);
std::unique_ptr<ISensorManagerHost> createSensorManagerHost(Context* context);
std::unique_ptr<IAircraftHost> createAircraftHost(Context* context);
std::unique_ptr<IUpdateManagerHost> createUpdateManagerHost(Context* context);
std::unique_ptr<ITileUpdateUI> createTileUpdateUI(Context* context);
std::unique_ptr<ITerrainManagerHost> createTerrainHost(Context* context);

// The start-up steps of the context (core/StartUp.cpp).
// Fills the context's two chart element tables (they must be empty); the
// renderers get the context's chart look, made here from its managers.
void createChartElementKinds(Context* context);
// Everything after the chart element kinds for a full start-up: the other
// registrations, then settings, units, input settings, sensors, the layout
// and the update message, with one loading step after each stage.
void registerAndLoadAll(Context* context, IniFile* config, IProgressCallback* loading);
