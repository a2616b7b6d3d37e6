// The one application object: owns every manager, builds them at start-up and
// deletes them at shutdown, runs the per-frame housekeeping (frame pacing,
// screen changes) and is the hub through which components reach the device,
// the managers, paths below the application home and the screen-dependent sizes.
// Components read the members directly; everything runs on the main thread.
#pragma once

#include "chart/render/IChartElementRenderer.h"
#include "core/ChartKinds.h"
#include "core/FrameHousekeeping.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/KeyboardDefinition.h"
#include "util/ChartPosition.h"

#include <dimension2d.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AircraftManager;
class BlockingProcedureCaller;
struct ChartLook;
class CURLRequestSender;
class ConcurrentImageLoader;
class Drawer2D;
class EventReceiver;
class ExtendedChart;
class FISDataManager;
class FlexibleFont;
class FlexibleFontManager;
class HWInputManager;
class IChartElementFactory;
class IProgressCallback;
class IniFile;
class IRPC;
class IRemoteProcedureCaller;
class InputSystem;
class LanguageManager;
class LayoutEditor;
class LayoutEditorHost;
class LogbookManager;
class Logger;
class MaterialManager;
class MessageOverlay;
class OSMTileUpdater;
class PanelEnvironment;
class ITerrainManagerHost;
class TerrainManager;
class PanelManager;
class PanelShellHost;
class ProcedureManager;
class QuarvenAppTracker;
class RateMeManager;
class SearchBoxHandler;
class SensorManager;
class SettingsFile;
class SharedRenderTargets;
class ShortcutManager;
class Skin;
class SystemManager;
class UpdateManager;
class WeatherRenderer;
class WifiControl;
namespace units { class UnitConverter; }
namespace irr { class IrrlichtDevice; }

// The built-in on-screen keyboards: 0 the text keyboard, 1 the numeric keypad.
extern std::vector<KeyboardDefinition> keyBoardDefs;

class Context : public ICommonAppContext {
public:
    static constexpr int kChartElementTypeCount = ChartKinds::kTypeCount;

    // The account server's JSON-RPC endpoint; set before construction to use another.
    static std::string accountServerURL;
    // A PEM file of certificate authorities trusted beside the system's for the
    // account server (a local server's test CA); empty for none.
    static std::string accountCAFile;
    // QUARVEN_ACCOUNT_URL and QUARVEN_CA_FILE, when set, replace the two above.
    static void takeAccountServerFromEnvironment();
    // The program's page in the web app store.
    static std::string storePageURL;
    // Test runs only (QUARVEN_TEST_KEEP_SENSORS=1 for the program): the start-up
    // loads the configured sensors without offering the presets, so that runs
    // on fresh homes do not wait at the chooser.
    static bool keepSensorsWithoutOffer;

    // How long the pilot is told that an outdated configuration was replaced.
    static constexpr int kUpdateMessageMillis = 30000;

    // The sizes that follow the screen, recomputed with every screen change.
    struct ScreenMetrics {
        irr::core::dimension2d<irr::u32> size;
        int pixels = 0;
        int buttonWidth = 0;
        int buttonHeight = 0;
        int wideWidth = 0;
        bool portrait = false;
    };

    // fullStartUp false: everything up to the chart element factories and
    // renderers is built; no further registrations, nothing is loaded.
    // loading, when given, receives the loading steps instead of the loading
    // screen (not owned).
    Context(irr::IrrlichtDevice* device, const char* programPath, bool fullStartUp,
            IProgressCallback* loading = nullptr);
    ~Context() override;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    EventReceiver* getEventReceiver() override { return panelParts.eventReceiver.get(); }
    Drawer2D* getDrawer() override { return foundation.drawer.get(); }
    irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
    FlexibleFont* getFlexibleFont() override;
    int getRecommendedButtonWidth() override { return screen.buttonWidth; }
    int getRecommendedButtonHeight() override { return screen.buttonHeight; }
    std::string getPath(const std::string& path) override;
    void setSoftInputVisibility(bool) override {}
    void addSubEventReceiver(irr::IEventReceiver* receiver) override;
    void removeSubEventReceiver(irr::IEventReceiver* receiver) override;
    // A text input router with the application's inputs for the current screen; the caller owns it.
    std::unique_ptr<InputSystem> createInputSystem();
    void gotoURL(const std::string& url) override;
    void gotoLocationApp(const ChartPosition& position);
    void assertExistance(const std::string& path);

    std::string getDeviceId() const;
    void setShallExit(bool exit) { exitRequested = exit; }
    bool shallExit() const { return exitRequested; }
    void setStyle2D(IChartElementRenderer::Style2D style);
    IChartElementRenderer::Style2D getStyle2D() const { return style2D; }
    // The theme's own place, for those that read it at every draw.
    const IChartElementRenderer::Style2D& style2DInForce() const { return style2D; }
    void OnMustFreeMemory();
    // The context's own general settings (the pre-landing reminder).
    void loadSettingFromIni(IniFile* config);
    const std::wstring& getPreLandingReminder() const { return preLandingReminder; }
    void setPreLandingReminder(const std::wstring& reminder) { preLandingReminder = reminder; }
    // Applies a changed configuration without a restart: units, general
    // settings, panels and sensors rebuilt, input settings. The caller owns
    // and saves the configuration; offer lets the sensor set-up start with the presets.
    void reloadAllSettings(IniFile* config, bool offer);
    // The main configuration to change and save again, and its save as
    // "data/config.ini" (see SettingsFile::toEdit and SettingsFile::save);
    // other failures than the file's are the caller's to tell.
    IniFile configurationToEdit();
    bool saveConfiguration(const IniFile& config, const std::string& change);
    // "data/config.ini" with what the start-up could not do as usual (its
    // notices, logged once the logger exists and shown on the message overlay
    // once the layout is loaded) and the update message, posted at the end of
    // the start-up.
    SettingsFile& settingsFile() const { return *foundation.settings; }

    // The chart element kinds with their look and the weather symbols; the
    // tables stay empty until the managers the look points at exist.
    ChartKinds& chartKinds() { return kinds; }
    // The renderers by type (ChartKinds::renderers), which the map and the details page draw with.
    IChartElementRenderer** getChartElementRenderer() { return chartKinds().renderers(); }

    // Recomputes the screen-dependent sizes from the video driver's screen size.
    void calculateScreenDependentParams();
    const ScreenMetrics& getScreenMetrics() const { return screen; }
    // Tests set a size class without resizing the window.
    ScreenMetrics& screenMetrics() { return screen; }
    bool isPortrait() const { return screen.portrait; }
    // Per-frame housekeeping and pacing (FrameHousekeeping::yieldAndUpdate):
    // the services' updates, and a processed screen change rebuilds every part
    // laid out for the old size.
    int yieldAndUpdate() { return housekeeping.yieldAndUpdate(); }
    // Its clock, the frame pacing holds and the callbacks a screen change runs.
    FrameHousekeeping& frames() { return housekeeping; }
    // While held, a screen change waits.
    void grabResizeLock() { housekeeping.grabResizeLock(); }
    void dropResizeLock() { housekeeping.dropResizeLock(); }
    bool isResizeLocked() const { return housekeeping.isResizeLocked(); }

    // The parts, each null until it is built and (the chart store) opened.
    FlexibleFontManager* fontManager() const { return foundation.fontManager.get(); }
    SystemManager* systemManager() const;
    // Owned by the system manager.
    Skin* skin() const;
    // The logger the global one points to.
    Logger* appLogger() const { return foundation.logger.get(); }
    units::UnitConverter* unitConverter() const { return foundation.unitConverter.get(); }
    LanguageManager* languageManager() const { return foundation.languageManager.get(); }
    ConcurrentImageLoader* imageLoader() const { return services.imageLoader.get(); }
    IRPC* rpc() const { return services.rpc.get(); }
    BlockingProcedureCaller* blockingCaller() const { return services.blockingCaller.get(); }
    QuarvenAppTracker* appTracker() const { return services.appTracker.get(); }
    // What the panels and the map draw with and read; built with the panel parts, before any panel.
    PanelEnvironment& panelEnvironment() const { return *panelParts.environment; }
    // The timed message overlay over the panels.
    MessageOverlay* messageOverlay() const { return panelParts.messageOverlay.get(); }
    // The render textures and meshes the panels share.
    SharedRenderTargets* renderTargets() const { return panelParts.renderTargets.get(); }
    FISDataManager* fisDataManager() const { return panelParts.fisDataManager.get(); }
    // The chart store; null until the first layout load opened it.
    ExtendedChart* chartStore() const { return panelParts.chartStore.get(); }
    // The running terrain manager; null until the chart store is open.
    TerrainManager* terrainManager() const { return panelParts.terrainManager.get(); }
    // Opens the chart store unless it is open, reporting its loading steps to progress.
    void openChartStore(IProgressCallback* progress);
    // Closes the chart store and its terrain loader (the panels are unloaded first); the next layout load opens them.
    void closeChartStore();
    SearchBoxHandler* searchBox() const { return panelParts.searchBox.get(); }
    PanelManager* panelManager() const { return shell.panelManager.get(); }
    // The editor of the screen layout and its setup window.
    LayoutEditor* layoutEditor() const { return shell.layoutEditor.get(); }
    SensorManager* sensorManager() const { return managers.sensorManager.get(); }
    ProcedureManager* procedureManager() const { return managers.procedureManager.get(); }
    // Replaced after every screen change.
    InputSystem* inputSystem() const { return managers.inputSystem.get(); }
    void setInputSystem(std::unique_ptr<InputSystem> router);
    HWInputManager* hwInputManager() const { return managers.hwInputManager.get(); }
    ShortcutManager* shortcutManager() const { return managers.shortcutManager.get(); }
    LogbookManager* logbookManager() const { return managers.logbookManager.get(); }
    AircraftManager* aircraftManager() const { return managers.aircraftManager.get(); }
    // For fakes in tests.
    void setAircraftManager(std::unique_ptr<AircraftManager> manager);
    MaterialManager* materialManager() const { return managers.materialManager.get(); }
    UpdateManager* updateManager() const { return managers.updateManager.get(); }
    // The rating and feedback prompt; its showProvideFeedback opens the feedback box.
    RateMeManager* rateMeManager() const { return managers.rateMeManager.get(); }
    WifiControl* wifiControl() const { return managers.wifiControl.get(); }
    // The map tiles' index source, set by the tile update prompt while it lives.
    OSMTileUpdater* mapTileUpdater() const { return tileUpdater; }
    void setMapTileUpdater(OSMTileUpdater* updater) { tileUpdater = updater; }
    // The system manager tells the context of itself first in its construction,
    // which already runs frames and events that ask for paths.
    void knowSystemManager(SystemManager* manager) { systemManagerInConstruction = manager; }

private:
    // Drops a reference-counted part.
    struct Drop {
        template <class T>
        void operator()(T* part) const {
            part->drop();
        }
    };

    // The members below are built in the order they are declared (but for the
    // chart kinds' contents, made once the managers their look points at
    // exist) and the compiler destroys them in reverse, so that whatever
    // another part uses while it goes is declared before it: the panels go
    // before everything they draw with, the logger after every owner of a
    // thread that may log.

    // The settings file, the device's helpers, the home with the skin, the
    // log, units and languages: built first, gone last.
    struct Foundation {
        std::unique_ptr<SettingsFile> settings;
        // Its shader materials may still hold references: dropped, not deleted.
        std::unique_ptr<FlexibleFontManager, Drop> fontManager;
        std::unique_ptr<Drawer2D> drawer;
        std::unique_ptr<SystemManager> systemManager;
        std::unique_ptr<Logger> logger;
        std::unique_ptr<units::UnitConverter> unitConverter;
        std::unique_ptr<LanguageManager> languageManager;
    };
    // The threads of the image loader and the links to the account server.
    struct Services {
        std::unique_ptr<ConcurrentImageLoader> imageLoader;
        std::unique_ptr<CURLRequestSender> requestSender;
        std::unique_ptr<IRPC> rpc;
        std::unique_ptr<BlockingProcedureCaller> blockingCaller;
        std::unique_ptr<QuarvenAppTracker> appTracker;
    };
    // What the panels take their input from, draw on, share and read. The
    // chart store is opened by the first layout load; its place here keeps it
    // beyond the panels.
    struct PanelParts {
        std::unique_ptr<PanelEnvironment> environment;
        std::unique_ptr<EventReceiver> eventReceiver;
        std::unique_ptr<MessageOverlay> messageOverlay;
        std::unique_ptr<SharedRenderTargets> renderTargets;
        std::unique_ptr<FISDataManager> fisDataManager;
        std::unique_ptr<SearchBoxHandler> searchBox;
        std::unique_ptr<ExtendedChart> chartStore;
        // Made right after the store and gone before it (the destructor ends it first).
        std::unique_ptr<ITerrainManagerHost> terrainHost;
        std::unique_ptr<TerrainManager> terrainManager;
    };
    // The panel shell and what works on its layout: the editor reaches the
    // shell and the settings file through its host.
    struct Shell {
        std::unique_ptr<PanelShellHost> panelShellHost;
        std::unique_ptr<PanelManager> panelManager;
        std::unique_ptr<LayoutEditorHost> layoutEditorHost;
        std::unique_ptr<LayoutEditor> layoutEditor;
    };
    // The managers beside the shell; they go first. The sensor manager stops
    // its sensors' threads, the update manager the map-tile updater's.
    struct Managers {
        std::unique_ptr<SensorManager> sensorManager;
        std::unique_ptr<ProcedureManager> procedureManager;
        std::unique_ptr<InputSystem> inputSystem;
        std::unique_ptr<HWInputManager> hwInputManager;
        std::unique_ptr<ShortcutManager> shortcutManager;
        std::unique_ptr<LogbookManager> logbookManager;
        std::unique_ptr<RateMeManager> rateMeManager;
        std::unique_ptr<AircraftManager> aircraftManager;
        std::unique_ptr<MaterialManager> materialManager;
        std::unique_ptr<UpdateManager> updateManager;
        std::unique_ptr<WifiControl> wifiControl;
    };

    // The services' per-frame updates; those not built yet are left out.
    void updateServices();
    // Once per start, on the first frame with the layout loaded and no dialog open.
    void offerRatingPrompt();
    bool ratingPromptOffered = false;
    void processScreenChange();
    void sendClientStats();
    // The start-up call's one-shot caller until it has its answer.
    IRemoteProcedureCaller* unansweredStatsCaller = nullptr;
    bool sendFeedback(const std::string& text);

    irr::IrrlichtDevice* device;
    ScreenMetrics screen;
    FrameHousekeeping housekeeping;
    IChartElementRenderer::Style2D style2D = IChartElementRenderer::STYLE_DARK;
    std::wstring preLandingReminder;
    bool exitRequested = false;
    OSMTileUpdater* tileUpdater = nullptr;
    SystemManager* systemManagerInConstruction = nullptr;

    Foundation foundation;
    Services services;
    // The chart element kinds and the weather symbols the airport renderer
    // asks: empty tables from the start, filled last.
    ChartKinds kinds;
    PanelParts panelParts;
    Shell shell;
    Managers managers;
};

