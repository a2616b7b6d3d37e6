// The one application object: owns every manager, builds them at start-up and
// deletes them at shutdown, runs the per-frame housekeeping (frame pacing,
// screen changes) and is the hub through which components reach the device,
// the managers, paths below the application home and the screen-dependent sizes.
// Components read the members directly; everything runs on the main thread.
#pragma once

#include "chart/render/IChartElementRenderer.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/KeyboardDefinition.h"
#include "util/ChartPosition.h"

#include <dimension2d.h>

#include <functional>
#include <list>
#include <map>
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
class FlexibleFont;
class FlexibleFontManager;
class HWInputManager;
class IChartElementFactory;
class IProgressCallback;
class IniFile;
class IRPC;
class InputSystem;
class LanguageManager;
class LogbookManager;
class Logger;
class MaterialManager;
class OSMTileUpdater;
class PanelManager;
class ProcedureManager;
class QuarvenAppTracker;
class RateMeManager;
class SensorManager;
class ShortcutManager;
class Skin;
class SystemManager;
class ThreadInfo;
class UpdateManager;
class WifiControl;
namespace units { class UnitConverter; }
namespace irr { class IrrlichtDevice; }

// The built-in on-screen keyboards: 0 the text keyboard, 1 the numeric keypad.
extern std::vector<KeyboardDefinition> keyBoardDefs;

class Context : public ICommonAppContext {
public:
    static constexpr int kChartElementTypeCount = 10;
    // The shortest frame: at most about 28 frames per second.
    static constexpr unsigned int kMinFrameMillis = 36;

    // The account server's JSON-RPC endpoint; set before construction to use another.
    static std::string accountServerURL;
    // The program's page in the web app store.
    static std::string storePageURL;
    // Test runs only (QUARVEN_TEST_KEEP_SENSORS=1 for the program): the start-up
    // loads the configured sensors without offering the presets, so that runs
    // on fresh homes do not wait at the chooser.
    static bool keepSensorsWithoutOffer;

    // How long the pilot is told that an outdated configuration was replaced.
    static constexpr int kUpdateMessageMillis = 30000;
    // How long the start-up's notices (a damaged settings file, a folder that
    // cannot be written) stay on the message overlay.
    static constexpr int kStartupNoticeMillis = 60000;

    // fullStartUp false: everything up to the chart element factories and
    // renderers is built; no further registrations, nothing is loaded.
    // loading, when given, receives the loading steps instead of the loading
    // screen (not owned).
    Context(irr::IrrlichtDevice* device, const char* programPath, bool fullStartUp,
            IProgressCallback* loading = nullptr);
    ~Context() override;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    EventReceiver* getEventReceiver() override { return eventReceiver; }
    Drawer2D* getDrawer() override { return drawer; }
    irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
    FlexibleFont* getFlexibleFont() override;
    int getRecommendedButtonWidth() override { return recommendedButtonWidth; }
    int getRecommendedButtonHeight() override { return recommendedButtonHeight; }
    std::string getPath(const std::string& path) override;
    void setSoftInputVisibility(bool) override {}
    void addSubEventReceiver(irr::IEventReceiver* receiver) override;
    void removeSubEventReceiver(irr::IEventReceiver* receiver) override;
    // A text input router with the application's inputs for the current screen; the caller owns it.
    InputSystem* createInputSystem();
    void gotoURL(const std::string& url) override;
    void gotoLocationApp(const ChartPosition& position);
    void assertExistance(const std::string& path);

    std::string getDeviceId() const;
    void setShallExit(bool exit) { exitRequested = exit; }
    bool shallExit() const { return exitRequested; }
    void setStyle2D(IChartElementRenderer::Style2D style);
    IChartElementRenderer::Style2D getStyle2D() const { return style2D; }
    void OnMustFreeMemory();
    void OnLanguageChanged() {}
    // The context's own general settings (the pre-landing reminder).
    void loadSettingFromIni(IniFile* config);
    // Applies a changed configuration without a restart: units, general
    // settings, panels and sensors rebuilt, input settings. The caller owns
    // and saves the configuration; offer lets the sensor set-up start with the presets.
    void reloadAllSettings(IniFile* config, bool offer);
    // The main configuration to change and save again: the file as it is (a
    // missing one empty), or the standard settings the cockpit then runs on
    // when the file is damaged.
    IniFile configurationToEdit();
    // Saves the configuration as "data/config.ini". A file damaged on disk is
    // kept aside first and the pilot is told where (the message overlay and
    // the log); one that cannot be kept is not saved over, and told as well.
    // change names what is saved ("the chosen sensor set-up"). False when
    // nothing was saved; other failures are the caller's to tell.
    bool saveConfiguration(const IniFile& config, const std::string& change);
    // The start-up notices on the message overlay, in the warning class.
    void postStartupNotices();
    // The desktop screen is never rotated.
    double getScreenOrientationRoll(ThreadInfo*) const { return 0.0; }
    bool isRawGyro() const { return true; }
    IChartElementFactory** getChartElementFactories() { return chartElementFactories; }
    IChartElementRenderer** getChartElementRenderer() { return chartElementRenderers; }

    // Recomputes the screen-dependent sizes from the video driver's screen size.
    void calculateScreenDependentParams();
    // Per-frame housekeeping and pacing. 0: no screen change; 1: a screen change
    // was processed in this call (rebuild what was laid out for the old size);
    // 2: a change is pending (skip drawing this frame).
    int yieldAndUpdate();
    // Called while a screen change is processed; the answer is the key for removal.
    int addResizeCallback(const std::function<void()>& callback);
    void removeResizeCallback(int key);
    void grabResizeLock() { ++resizeLockCount; }
    void dropResizeLock() { --resizeLockCount; }
    bool isResizeLocked() const { return resizeLockCount != 0; }

    irr::IrrlichtDevice* device = nullptr;
    FlexibleFontManager* fontManager = nullptr;
    Skin* skin = nullptr;  // owned by the system manager
    PanelManager* panelManager = nullptr;
    SensorManager* sensorManager = nullptr;
    Drawer2D* drawer = nullptr;
    EventReceiver* eventReceiver = nullptr;
    ProcedureManager* procedureManager = nullptr;
    InputSystem* inputSystem = nullptr;  // replaced after every screen change
    Logger* appLogger = nullptr;
    AircraftManager* aircraftManager = nullptr;
    WifiControl* wifiControl = nullptr;
    MaterialManager* materialManager = nullptr;
    UpdateManager* updateManager = nullptr;
    // The map tiles' index source, set by the tile update prompt while it lives.
    OSMTileUpdater* mapTileUpdater = nullptr;
    ThreadInfo* guiThreadInfo = nullptr;
    SystemManager* systemManager = nullptr;
    units::UnitConverter* unitConverter = nullptr;
    ConcurrentImageLoader* imageLoader = nullptr;
    LanguageManager* languageManager = nullptr;
    HWInputManager* hwInputManager = nullptr;
    ShortcutManager* shortcutManager = nullptr;
    LogbookManager* logbookManager = nullptr;
    RateMeManager* rateMeManager = nullptr;
    QuarvenAppTracker* appTracker = nullptr;
    CURLRequestSender* requestSender = nullptr;
    IRPC* rpc = nullptr;
    BlockingProcedureCaller* blockingCaller = nullptr;
    IChartElementRenderer::Style2D style2D = IChartElementRenderer::STYLE_DARK;
    std::wstring preLandingReminder;
    // Prepared when an outdated configuration was replaced; posted at the end of the start-up.
    std::wstring updateMessage;
    std::string pendingLogLine;
    // What the start-up could not do as usual, one sentence each: logged once the
    // logger exists and shown on the message overlay once the layout is loaded.
    std::vector<std::string> startupNotices;
    // The notice about a damaged settings file found at the start-up; -1 without one.
    int damageNotice = -1;
    irr::core::dimension2d<irr::u32> screenSize;
    int screenPixels = 0;
    int recommendedButtonWidth = 0;
    int recommendedButtonHeight = 0;
    int recommendedWideWidth = 0;
    bool portrait = false;
    irr::u32 lastFrameMillis = 0;
    // While positive, housekeeping does not wait for the next frame's time:
    // the layout loader holds it, since panels run housekeeping between their
    // loading steps and no frame is shown until the layout is complete.
    int framePacingHolds = 0;
    bool exitRequested = false;
    int resizeLockCount = 0;
    irr::core::dimension2d<irr::u32> lastScreenSize;
    double screenChangeTime = 0.0;
    bool screenChangePending = false;
    std::map<int, std::function<void()>> resizeCallbacks;
    int nextResizeCallbackKey = 0;
    std::list<int> freeResizeCallbackKeys;
    IChartElementFactory* chartElementFactories[kChartElementTypeCount] = {};
    IChartElementRenderer* chartElementRenderers[kChartElementTypeCount] = {};
    // What the renderers draw with; made with them and kept until after they are gone.
    std::unique_ptr<ChartLook> chartLook;

private:
    // Reads "data/config.ini", replacing it by the standard configuration
    // (after a backup) when its version is too old or writing it when it is
    // missing. A file that cannot be used as it is (unreadable, empty, binary,
    // its layout cut short) is left alone and the standard configuration is
    // used from memory. Either way the pilot is told (startupNotices).
    IniFile* openConfiguration();
    // The configuration as it stands now: the file when it is usable, else the
    // standard configuration in memory (the damaged file is left alone).
    IniFile* readConfiguration();
    void processScreenChange();
    void sendClientStats();
    bool sendFeedback(const std::string& text);
};

// Milliseconds to sleep so that at least Context::kMinFrameMillis pass between
// the previous frame's end (lastMillis) and the next (now); never more than that.
unsigned int framePacingDelay(irr::u32 nowMillis, irr::u32 lastMillis);

// Whether a configuration of this version ("major", "minor" of the top
// section, each an unsigned number; missing or malformed reads as 0) is
// replaced by the standard one: anything older than 3.1.
bool isOutdatedConfiguration(const IniFile& config);
