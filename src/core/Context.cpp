#include "core/Context.h"
#include "core/AppHome.h"
#include "core/ContextAssembly.h"
#include "core/DesktopOpener.h"

#include "aircraft/AircraftManager.h"
#include "aircraft/IAircraftHost.h"
#include "gui/draw/LoadTextureFile.h"
#include "online/packages/ITileUpdateUI.h"
#include "online/packages/IUpdateManagerHost.h"
#include "panels/LayoutEditorHost.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelShellHost.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "terrain/ITerrainManagerHost.h"
#include "aircraft/LogbookManager.h"
#include "chart/render/ChartLook.h"
#include "chart/store/ExtendedChart.h"
#include "chart/store/IChartElementFactory.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/render/WeatherRenderer.h"
#include "chart/store/SearchBoxHandler.h"
#include "core/EventReceiver.h"
#include "core/LanguageManager.h"
#include "core/LoadingProgressCallback.h"
#include "core/Logger.h"
#include "core/SystemManager.h"
#include "gui/draw/BMFontLoader.h"
#include "gui/draw/ConcurrentImageLoader.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFontManager.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/EditBoxDialog.h"
#include "gui/widgets/InputSystem.h"
#include "gui/widgets/ShortcutManager.h"
#include "gui/widgets/WipeInput.h"
#include "gui/materials/MaterialManager.h"
#include "navigation/ProcedureManager.h"
#include "online/rpc/BlockingProcedureCaller.h"
#include "online/rpc/CURLRequestSender.h"
#include "online/stats/ClientStats.h"
#include "online/rpc/IRPCValue.h"
#include "online/rpc/NonceChallenge.h"
#include "online/rpc/ProcedureCallAdapter.h"
#include "online/stats/QuarvenAppTracker.h"
#include "online/stats/RateMeManager.h"
#include "online/rpc/RequestBasedJSONRPC2Client.h"
#include "online/packages/UpdateManager.h"
#include "panels/LayoutEditor.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "panels/SharedRenderTargets.h"
#include "panels/Skin.h"
#include "core/SettingsFile.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/devices/HWInputManager.h"
#include "sensors/devices/WifiControl.h"
#include "terrain/TerrainManager.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"
#include "util/mathUtils.h"
#include "util/timing.h"
#include "util/utf8.h"
#include "weather/FISDataManager.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace irr;

namespace {

KeyDefinition key(wchar_t character, wchar_t shifted, EKEY_CODE code, double width = 1.0,
                  const char* texture = "") {
    return KeyDefinition{character, shifted, code, width, texture};
}

// The text keyboard for names and destinations and the keypad for numbers.
// Enter (character 1) and Backspace (8) act through their key codes; the
// keypad has no Shift, so its shifted characters are never typed.
std::vector<KeyboardDefinition> makeBuiltInKeyboards() {
    KeyboardDefinition text;
    text.columns = 10;
    text.sideMargin = 0.0;
    text.editTypes = {-3, -5, -6};
    text.rows = {
        {key(L'1', L'!', KEY_KEY_1), key(L'2', L'@', KEY_KEY_2), key(L'3', L'#', KEY_KEY_3),
         key(L'4', L'$', KEY_KEY_4), key(L'5', L'/', KEY_KEY_5), key(L'6', L'^', KEY_KEY_6),
         key(L'7', L'&', KEY_KEY_7), key(L'8', L'*', KEY_KEY_8), key(L'9', L'(', KEY_KEY_9),
         key(L'0', L')', KEY_KEY_0)},
        {key(L'q', L'Q', KEY_KEY_Q), key(L'w', L'W', KEY_KEY_W), key(L'e', L'E', KEY_KEY_E),
         key(L'r', L'R', KEY_KEY_R), key(L't', L'T', KEY_KEY_T), key(L'y', L'Y', KEY_KEY_Y),
         key(L'u', L'U', KEY_KEY_U), key(L'i', L'I', KEY_KEY_I), key(L'o', L'O', KEY_KEY_O),
         key(L'p', L'P', KEY_KEY_P)},
        {key(L'a', L'A', KEY_KEY_A), key(L's', L'S', KEY_KEY_S), key(L'd', L'D', KEY_KEY_D),
         key(L'f', L'F', KEY_KEY_F), key(L'g', L'G', KEY_KEY_G), key(L'h', L'H', KEY_KEY_H),
         key(L'j', L'J', KEY_KEY_J), key(L'k', L'K', KEY_KEY_K), key(L'l', L'L', KEY_KEY_L),
         key(L'=', L'+', KEY_ADD)},
        {key(L'z', L'Z', KEY_KEY_Z), key(L'x', L'X', KEY_KEY_X), key(L'c', L'C', KEY_KEY_C),
         key(L'v', L'V', KEY_KEY_V), key(L'b', L'B', KEY_KEY_B), key(L'n', L'N', KEY_KEY_N),
         key(L'm', L'M', KEY_KEY_M), key(L',', L';', KEY_COMMA), key(L'.', L':', KEY_PERIOD),
         key(L'-', L'_', KEY_MINUS)},
        {key(0, 0, KEY_SHIFT, 1.0, "media/shift.png"), key(0, 0, KEY_LEFT, 1.0, "media/arrow_left.png"),
         key(0, 0, KEY_RIGHT, 1.0, "media/arrow_right.png"), key(L' ', L' ', KEY_SPACE, 4.0, "media/alpha_dot.png"),
         key(1, 1, KEY_RETURN, 2.0, "media/enter.png"), key(8, 8, KEY_BACK, 1.0, "media/backspace.png")},
    };
    KeyboardDefinition keypad;
    keypad.columns = 4;
    keypad.sideMargin = 2.0;
    keypad.editTypes = {-1, -2};
    keypad.rows = {
        {key(L'7', 0, KEY_KEY_7), key(L'8', 0, KEY_KEY_8), key(L'9', 0, KEY_KEY_9),
         key(8, 8, KEY_BACK, 1.0, "media/backspace.png")},
        {key(L'4', 0, KEY_KEY_4), key(L'5', 0, KEY_KEY_5), key(L'6', 0, KEY_KEY_6), key(L'-', 0, KEY_MINUS)},
        {key(L'1', 0, KEY_KEY_1), key(L'2', 0, KEY_KEY_2), key(L'3', 0, KEY_KEY_3),
         key(1, 1, KEY_RETURN, 1.0, "media/enter.png")},
        {key(L'.', 0, KEY_PERIOD), key(L'0', 0, KEY_KEY_0), key(0, 0, KEY_LEFT, 1.0, "media/arrow_left.png"),
         key(0, 0, KEY_RIGHT, 1.0, "media/arrow_right.png")},
    };
    return {text, keypad};
}

constexpr unsigned int kClientStatsCallerId = 9;
constexpr unsigned int kFeedbackCallerId = 10;

int nearestPositive(double x) { return static_cast<int>(x + 0.5); }

void log3(const char* text) { writeLog(text, Logger::kToBoth, 0); }

// Whether a shown modal screen, message box or text-input dialog stands below the element.
bool isDialogOpen(gui::IGUIElement* element) {
    for (gui::IGUIElement* child : element->getChildren()) {
        if (!child->isVisible()) continue;
        if (child->getType() == gui::EGUIET_MODAL_SCREEN || dynamic_cast<CMBox*>(child) ||
            dynamic_cast<EditBoxDialog*>(child) || isDialogOpen(child))
            return true;
    }
    return false;
}

}  // namespace

std::vector<KeyboardDefinition> keyBoardDefs = makeBuiltInKeyboards();

std::string Context::accountServerURL = "https://account.quarven.example.com/rpc";
std::string Context::accountCAFile;

void Context::takeAccountServerFromEnvironment() {
    if (const char* url = std::getenv("QUARVEN_ACCOUNT_URL"); url && *url) accountServerURL = url;
    if (const char* caFile = std::getenv("QUARVEN_CA_FILE"); caFile && *caFile) accountCAFile = caFile;
}
std::string Context::storePageURL = "https://play.google.com/store/apps/details?id=com.MirdanZedozudi.Quarven";
bool Context::keepSensorsWithoutOffer = false;

Context::Context(IrrlichtDevice* device, const char* programPath, bool fullStartUp, IProgressCallback* progress)
    : device(device),
      housekeeping([device] { return device->getVideoDriver()->getScreenSize(); }, [this] { updateServices(); },
                   [this] { processScreenChange(); }) {
    video::IVideoDriver* driver = device->getVideoDriver();
    Drawer2D::initStaticVars();
    calculateScreenDependentParams();

    // The parts in the order of their declaration.
    foundation.settings = std::make_unique<SettingsFile>(
        [this] { return getPath("data/config.ini"); }, [this] { systemManager()->writeStandardConfig(); },
        [this] { return messageOverlay(); });
    foundation.fontManager.reset(new FlexibleFontManager(device));
    BMFontLoader* fontLoader = new BMFontLoader(fontManager());
    fontManager()->addFontLoader(fontLoader);
    fontLoader->drop();
    foundation.drawer = std::make_unique<Drawer2D>(device);
    foundation.systemManager = std::make_unique<SystemManager>(this, getDrawer(), programPath);
    systemManagerInConstruction = nullptr;

    video::ITexture* logo = loadTextureFile(driver, getPath("media/loading.png").c_str());
    video::ITexture* photo =
        loadTextureFile(driver, getPath("media/photos/" + std::to_string(getEpochSecs() % 8) + ".jpg").c_str());
    std::unique_ptr<IProgressCallback> ownLoading;
    if (!progress) ownLoading = std::make_unique<LoadingProgressCallback>(device, logo, photo, 1.0f / 12.0f);
    IProgressCallback* loading = progress ? progress : ownLoading.get();
    loading->nextStep();

    const std::unique_ptr<IniFile> config = settingsFile().open();

    foundation.logger = std::make_unique<Logger>(getPath("Logs/"));
    // The configuration was checked before the logger existed.
    const std::string pendingLogLine = settingsFile().takePendingLogLine();
    if (!pendingLogLine.empty()) log3(pendingLogLine.c_str());
    for (const std::string& notice : settingsFile().startupNotices()) log3((notice + "\n").c_str());
    foundation.unitConverter = std::make_unique<units::UnitConverter>(true);
    foundation.languageManager =
        std::make_unique<LanguageManager>(this, getPath("media/GUI/lang"), getPath("data/language.ini"), 0);
    lmgr = languageManager();

    services.imageLoader = std::make_unique<ConcurrentImageLoader>(device);
    // Certificates of peer and host are checked: the account server carries logins.
    services.requestSender = std::make_unique<CURLRequestSender>(accountServerURL, false, false, false);
    if (!accountCAFile.empty()) services.requestSender->addTrustedCAFile(accountCAFile);
    // The server's side of the nonce handshake: a setting, never logged.
    setNonceHandshakeText(IniFile(getPath("media/account.ini")).get("", "nonceHandshake"));
    services.rpc = std::make_unique<RequestBasedJSONRPC2Client>(services.requestSender.get(), 1, false);
    services.blockingCaller = std::make_unique<BlockingProcedureCaller>(
        rpc(), device, getDrawer(), loadTextureFile(driver, getPath("media/waiting.png").c_str()));
    services.appTracker =
        std::make_unique<QuarvenAppTracker>(rpc(), device, getPath("data/statistics.ini"), getDeviceId());


    log3("cpp: Create Managers");
    panelParts.environment = createPanelEnvironment(*this);
    panelParts.eventReceiver =
        std::make_unique<EventReceiver>(device, [this](const std::string& path) { return getPath(path); }, 200);
    panelParts.messageOverlay = std::make_unique<MessageOverlay>(device);
    // The event queue routes taps on the box before the GUI's.
    panelParts.messageOverlay->setReports(
        [this](const core::rect<s32>* box) { getEventReceiver()->setMessageOverlayBox(box); },
        [this](bool visible) { getEventReceiver()->setMessageOverlayVisible(visible); });
    panelParts.renderTargets = std::make_unique<SharedRenderTargets>(device);
    panelParts.fisDataManager = createFISDataManager(this, config.get());
    panelParts.searchBox = createSearchBox(this);
    shell.panelShellHost = createPanelShellHost(*this);
    shell.panelManager = std::make_unique<PanelManager>(*shell.panelShellHost, *messageOverlay());
    shell.layoutEditorHost = createLayoutEditorHost(*this, *panelManager());
    shell.layoutEditor =
        std::make_unique<LayoutEditor>(panelEnvironment(), *shell.layoutEditorHost, *messageOverlay());
    log3("cpp: Load Font");
    panelManager()->loadFontSettingsFromIni(config.get());
    managers.sensorManager = std::make_unique<SensorManager>(createSensorManagerHost(this), device);
    sensorManager()->registerSensorDataReceiver(fisDataManager());
    managers.procedureManager = createProcedureManager(this);
    device->setEventReceiver(getEventReceiver());
    managers.inputSystem = createInputSystem();
    managers.hwInputManager = createInputDeviceManager(this);
    managers.shortcutManager = std::make_unique<ShortcutManager>(device);
    getEventReceiver()->addSubEventReceiver(shortcutManager());
    managers.logbookManager = std::make_unique<LogbookManager>(createAircraftHost(this));
    managers.rateMeManager = std::make_unique<RateMeManager>(
        getPath("data/rateMe.ini"), 20, 20, 5, 40, device, [this] { gotoURL(storePageURL); },
        [this](const std::string& text) { return sendFeedback(text); });
    sendClientStats();
    managers.aircraftManager = std::make_unique<AircraftManager>(createAircraftHost(this));
    managers.materialManager = std::make_unique<MaterialManager>(
        device, [](const std::string& line) { log3((line + "\n").c_str()); });
    managers.updateManager = std::make_unique<UpdateManager>(createTileUpdateUI(this),
                                                             createUpdateManagerHost(this));
    messageOverlay()->setDownloadIndication([this] {
        return updateManager() ? updateManager()->getDownloadIndicationY()
                               : static_cast<int>(getIrrlichtDevice()->getVideoDriver()->getScreenSize().Height);
    });
    getDrawer()->setMaterialType(managers.materialManager->getMaterialType("Alpha"));
    // Where the platform cannot open its Wi-Fi settings, a box tells the pilot to go there by hand.
    managers.wifiControl = std::make_unique<WifiControl>([this](const std::wstring& text) {
        new CMBox(this->device, text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT,
                  gui::EGUIA_UPPERLEFT);
    });

    // Last, since the renderers' look points at the panel manager's blacklist,
    // the flight plan and the material manager's alpha material.
    log3("cpp: Set Up Factories");
    createChartElementKinds(this);
    loading->nextStep();

    if (fullStartUp) registerAndLoadAll(this, config.get(), loading);

    if (logo) driver->removeTexture(logo);
    if (photo) driver->removeTexture(photo);
}

// The parts go in the reverse order of their declaration.
Context::~Context() {
    device->setEventReceiver(nullptr);
    // The terrain thread ends while the panels can still drop their mesh nodes.
    if (panelParts.chartStore) panelParts.chartStore->setTerrainManager(nullptr);
    panelParts.terrainManager.reset();
    // A start-up call still unanswered at the end: its one-shot caller would never go.
    if (unansweredStatsCaller) {
        rpc()->removeProcedureCaller(unansweredStatsCaller);
        delete unansweredStatsCaller;
    }
    if (sensorManager() && fisDataManager()) sensorManager()->unregisterSensorDataReceiver(fisDataManager());
    lmgr = nullptr;
}

SystemManager* Context::systemManager() const {
    return foundation.systemManager ? foundation.systemManager.get() : systemManagerInConstruction;
}

Skin* Context::skin() const { return foundation.systemManager ? foundation.systemManager->getSkin() : nullptr; }

void Context::addSubEventReceiver(IEventReceiver* receiver) {
    if (EventReceiver* events = getEventReceiver()) events->addSubEventReceiver(receiver);
}

void Context::removeSubEventReceiver(IEventReceiver* receiver) {
    if (EventReceiver* events = getEventReceiver()) events->removeSubEventReceiver(receiver);
}

std::unique_ptr<InputSystem> Context::createInputSystem() {
    const std::vector<IInput*> extraInputs = {new WipeInput(this, video::SColor(255, 255, 255, 255), 10)};
    return std::make_unique<InputSystem>(this, keyBoardDefs, "media/change.png", extraInputs, false);
}

void Context::sendClientStats() {
    ClientStats stats;
    stats.deviceID = systemManager()->getDeviceId();
    stats.os = "Linux";
    stats.memory = systemManager()->getSystemMemory();
    stats.cpuCount = systemManager()->getCPUCoreCount();
    const std::vector<IRPCValue*> params = {ClientStats::create(stats)};
    // The adapter deletes itself once it has forwarded the answer.
    ProcedureCallAdapter* adapter = new ProcedureCallAdapter(
        [this](IRPCValue* result, unsigned int) {
            delete result;
            unansweredStatsCaller = nullptr;
        },
        [this](int, const std::string&, IRPCValue* data, unsigned int) {
            delete data;
            unansweredStatsCaller = nullptr;
        });
    if (!rpc()->callRemoteProcedure("sendClientStats", params, adapter, kClientStatsCallerId, true)) {
        // Not queued: nothing will answer, nobody else owns them.
        for (IRPCValue* value : params) delete value;
        delete adapter;
        return;
    }
    unansweredStatsCaller = adapter;
}

bool Context::sendFeedback(const std::string& text) {
    const std::vector<IRPCValue*> params = {createRPCValue(text)};
    BlockingProcedureCaller* blockingCaller = services.blockingCaller.get();
    if (!rpc()->callRemoteProcedure("sendFeedback", params, blockingCaller, kFeedbackCallerId, true)) {
        for (IRPCValue* value : params) delete value;
        return false;  // no answer will come: do not wait for one
    }
    return blockingCaller->blockForResult(
        kFeedbackCallerId,
        [](IRPCValue* result, unsigned int) {
            delete result;
            return true;
        },
        [](int, const std::string&, IRPCValue* data, unsigned int) {
            delete data;
            return false;
        });
}

FlexibleFont* Context::getFlexibleFont() { return panelManager() ? panelManager()->getFlexibleFont() : nullptr; }

std::string Context::getPath(const std::string& path) { return systemManager()->getAbsolutePath(path); }

// Opening URLs comes with the desktop integration.
void Context::gotoURL(const std::string& url) { openURL(url); }

void Context::gotoLocationApp(const ChartPosition& position) { gotoURL(locationURL(position)); }

// The pilot must see why the program stops: the caller never reads a missing file.
void Context::assertExistance(const std::string& path) {
    if (fileExist(path)) return;
    writeLog("File does not exist: " + path + "\n", Logger::kToBoth, 0);
    const std::wstring text = L"File does not exist: " + convertUtf8ToWString(path);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    // The pilot must see why the program stops, so the message stays until the window closes.
    while (device->run()) {
        yieldAndUpdate();
        beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 0, 0, 0));
        if (irr::gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont()) {
            font->draw(text.c_str(), driver->getViewPort(), irr::video::SColor(255, 255, 255, 255), true, true);
        }
        driver->endScene();
        delay(100);
    }
    std::exit(EXIT_FAILURE);
}

std::string Context::getDeviceId() const { return systemManager()->getDeviceId(); }

void Context::setStyle2D(IChartElementRenderer::Style2D style) {
    style2D = style;
    if (panelManager()) panelManager()->notices().OnChartStyleChanged();
}

void Context::OnMustFreeMemory() {
    if (TerrainManager* terrain = terrainManager()) {
        freeTerrainMemory(*terrain, [this] { chartStore()->OnMustFreeMemory(); });
    } else if (chartStore()) {
        chartStore()->OnMustFreeMemory();
    }
    if (panelManager()) panelManager()->getManual().OnMustFreeMemory();
}

void Context::openChartStore(IProgressCallback* progress) {
    if (panelParts.chartStore) return;
    panelParts.chartStore = createChartStore(this, progress, 100000, 80);
    // Terrain installed while the program was off gets its levels now (the dirty check).
    panelParts.terrainHost = createTerrainHost(this);
    TerrainManager::Options terrainOptions;
    terrainOptions.log = [](const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); };
    panelParts.terrainManager =
        std::make_unique<TerrainManager>(panelParts.terrainHost.get(), systemManager()->getTerrainPath() + "Terrain",
                                         true, TerrainManager::WORLD_TREE, 22, terrainOptions);
    panelParts.chartStore->setTerrainManager(panelParts.terrainManager.get());
}

void Context::closeChartStore() {
    if (panelParts.chartStore) panelParts.chartStore->setTerrainManager(nullptr);
    panelParts.terrainManager.reset();
    panelParts.terrainHost.reset();
    panelParts.chartStore.reset();
}

void Context::setInputSystem(std::unique_ptr<InputSystem> router) { managers.inputSystem = std::move(router); }

void Context::setAircraftManager(std::unique_ptr<AircraftManager> manager) {
    managers.aircraftManager = std::move(manager);
}

void Context::calculateScreenDependentParams() {
    screen.size = device->getVideoDriver()->getScreenSize();
    screen.pixels = static_cast<int>(screen.size.Width * screen.size.Height);
    const double s = std::sqrt(static_cast<double>(screen.size.Width) * static_cast<double>(screen.size.Height));
    screen.buttonWidth = nearestPositive(0.12649 * s);
    screen.buttonHeight = nearestPositive(0.049410625 * s);
    screen.wideWidth = nearestPositive(0.37947 * s);
    screen.portrait = screen.size.Height > screen.size.Width;
    if (keyBoardDefs.size() > 1) keyBoardDefs[1].sideMargin = screen.portrait ? 1.0 : 2.0;
}

void Context::updateServices() {
    // Until the context is complete (the system manager's first start) some services do not exist yet.
    if (appTracker()) appTracker()->update();
    if (rpc()) rpc()->update();
    if (hwInputManager()) hwInputManager()->update();
    if (imageLoader()) imageLoader()->update();
    offerRatingPrompt();
}

void Context::offerRatingPrompt() {
    if (ratingPromptOffered || !managers.rateMeManager || !panelManager() || !panelManager()->getMenu()) return;
    if (panelManager()->getManual().isVisible() || isDialogOpen(device->getGUIEnvironment()->getRootGUIElement()))
        return;
    ratingPromptOffered = true;
    managers.rateMeManager->showIfConditionsMet(languageManager() ? languageManager()->getPhrases() : nullptr);
}

void Context::processScreenChange() {
    calculateScreenDependentParams();
    log3("processing screen change");
    showState(device, L"Please wait...");
    if (skin()) skin()->OnScreenChanged();

    housekeeping.runResizeCallbacks();

    const std::unique_ptr<IniFile> config = settingsFile().read();
    if (fisDataManager()) fisDataManager()->OnScreenChanged();
    if (panelManager()) panelManager()->OnScreenChanged(config.get());
    if (procedureManager()) procedureManager()->OnScreenChanged();
    if (managers.inputSystem) {  // not yet while the context itself is being built
        managers.inputSystem.reset();
        managers.inputSystem = createInputSystem();
        managers.inputSystem->loadInputSettingsFromIni(config.get());
    }
    if (sensorManager()) sensorManager()->OnScreenChanged();
    if (aircraftManager()) aircraftManager()->OnScreenChanged();
    if (updateManager()) updateManager()->OnScreenChanged();
}
