#include "core/ContextUpdateManagerHost.h"
#include "core/ContextAssembly.h"

#include "core/AppHome.h"
#include "core/Context.h"
#include "core/FileTree.h"
#include "core/StorageLocations.h"
#include "core/SystemManager.h"
#include "core/SystemResources.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "chart/store/ChartBackgrounds.h"
#include "chart/store/ExtendedChart.h"
#include "gui/draw/utilities.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"
#include "sensors/manager/SensorManager.h"
#include "terrain/TerrainIndexFile.h"
#include "terrain/TerrainManager.h"
#include "online/stats/QuarvenAppTracker.h"
#include "panels/MessageOverlay.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <list>

irr::IrrlichtDevice* ContextUpdateManagerHost::getDevice() { return context->getIrrlichtDevice(); }

std::string ContextUpdateManagerHost::getPath(const std::string& path) { return context->getPath(path); }

std::string ContextUpdateManagerHost::getDeviceId() { return context->getDeviceId(); }

IRPC* ContextUpdateManagerHost::getRPC() { return context->rpc(); }

BlockingProcedureCaller* ContextUpdateManagerHost::getBlockingCaller() { return context->blockingCaller(); }

PackageStorage ContextUpdateManagerHost::getPackageStorage() {
    SystemManager* system = context->systemManager();
    StorageFolders folders;
    folders.image = system->getImagePath();
    folders.terrain = system->getTerrainPath();
    folders.data = system->getDataPath();
    folders.log = system->getLogPath();
    PackageStorage storage;
    // Copies of the folders as they are now: the thread never reads the system manager.
    storage.absolutePath = [home = system->getAppHome(), folders](const std::string& path) {
        return resolveDataPath(path, home, folders);
    };
    storage.makeFolder = [](const std::string& path) { return makeFolder(path); };
    storage.freeSpace = [](const std::string& path) { return getFreeSpaceOf(path.c_str()); };
    storage.spaceText = [](double bytes) { return getHumanReadableSpace(bytes, 1000); };
    return storage;
}

DownloadSettings ContextUpdateManagerHost::getDownloadSettings() {
    DownloadSettings settings;
    settings.caFile = Context::accountCAFile;
    return settings;
}

bool ContextUpdateManagerHost::writeBackgroundFile(const std::string& path, const std::string& vendor,
                                                   const std::string& type, const std::vector<int>& indices) {
    BackgroundType parsed = BackgroundType::VFR;
    parseBackgroundType(type, parsed);
    return writeBgFile(path, vendor, parsed, false, indices);
}

void ContextUpdateManagerHost::writeTerrainIndexFile(const std::string& path, const std::vector<int>& indices) {
    writeTIFile(path, "", std::list<int>(indices.begin(), indices.end()), "");
}

void ContextUpdateManagerHost::pauseTerrainLoader(bool pause) {
    IChart* chart = context->chartStore();
    if (TerrainManager* terrain = chart ? chart->getTerrainManager() : nullptr) terrain->pauseThread(pause);
}

void ContextUpdateManagerHost::reloadInstalledData() {
    IChart* chart = context->chartStore();
    if (!chart) return;
    if (TerrainManager* terrain = chart->getTerrainManager()) terrain->dirtyCheck(true);
    chart->deleteBackgrounds();
    chart->loadBackgrounds(chart->getCurrentVendorName());
    chart->dirtyCheckAndSync(true);
}

void ContextUpdateManagerHost::setMenuVisible(bool visible) {
    PanelManager* panels = context->panelManager();
    if (Menu* menu = panels ? panels->getMenu() : nullptr) menu->setVisible(visible);
}

void ContextUpdateManagerHost::showWaitFrame() {
    if (irr::IrrlichtDevice* device = context->getIrrlichtDevice()) ::showState(device, L"Please wait...");
}

void ContextUpdateManagerHost::reloadPanels(const std::function<void()>& whileUnloaded) {
    PanelManager* panels = context->panelManager();
    if (!panels) return;
    if (ProcedureManager* procedures = context->procedureManager()) procedures->deleteAllProcedures();
    panels->unload();
    // The chart store holds the chart data files open: it goes with the panels and the next load opens it anew.
    context->closeChartStore();
    if (whileUnloaded) whileUnloaded();
    IniFile config(context->getPath("data/config.ini"));
    panels->loadPanelSettingsFromIni(&config, nullptr, false, true);
    panels->notices().OnChartChanged();
}

int ContextUpdateManagerHost::getButtonRowHeight() { return context->getRecommendedButtonHeight(); }

int ContextUpdateManagerHost::getRecommendedButtonHeight() { return context->getRecommendedButtonHeight(); }

std::vector<IUpdateManagerHost::StorageLocation> ContextUpdateManagerHost::getStorageLocations() {
    std::vector<StorageLocation> locations;
    for (const MountPoint& point : context->systemManager()->getUsableDirs())
        locations.push_back({point.label, point.folder, static_cast<double>(point.free), static_cast<double>(point.total)});
    return locations;
}

int ContextUpdateManagerHost::getBatteryState() {
    SensorManager* sensors = context->sensorManager();
    return sensors ? sensors->getBatteryState() : 0;
}

void ContextUpdateManagerHost::log(const std::string& text) { writeLog(text, Logger::kToBoth, 0); }

void ContextUpdateManagerHost::updateNonMessageYArea(int top, int bottom) {
    if (MessageOverlay* messages = context->messageOverlay()) messages->updateNonMessageYArea(top, bottom);
}

void ContextUpdateManagerHost::clearNonMessageYArea() {
    if (MessageOverlay* messages = context->messageOverlay()) messages->clearNonMessageYArea();
}

void ContextUpdateManagerHost::removeMessage(void* owner) {
    if (MessageOverlay* messages = context->messageOverlay()) messages->removeMessage(owner);
}

Drawer2D* ContextUpdateManagerHost::getDrawer() { return context->getDrawer(); }

void ContextUpdateManagerHost::addGUIElementTracker(const std::string& name, irr::gui::IGUIElement* element) {
    if (context->appTracker()) context->appTracker()->addGUIElementTracker(name, element);
}

void ContextUpdateManagerHost::showManualPage(const std::string& page) {
    const std::string folder = "media/amlDoc/";
    gotoAMLManualPage(context->panelEnvironment(), context->languageManager(),
                      page.compare(0, folder.size(), folder) == 0 ? page.substr(folder.size()) : page);
}

namespace {
// The account's web pages are settings beside the nonce handshake; the defaults lie in a reserved domain.
std::string accountSetting(Context* context, const char* key, const char* fallback) {
    const std::string value = IniFile(context->getPath("media/account.ini")).get("", key);
    return value.empty() ? fallback : value;
}
}  // namespace

std::string ContextUpdateManagerHost::getAccountPage() {
    return accountSetting(context, "accountPage", "https://quarven.invalid/account");
}

std::string ContextUpdateManagerHost::getLoginPage() {
    return accountSetting(context, "loginPage", "https://quarven.invalid/login");
}

void ContextUpdateManagerHost::setStoragePath(DataKind kind, const std::string& base) {
    SystemManager* system = context->systemManager();
    if (kind == TERRAIN_DATA) system->setTerrainPath(base);
    if (kind == IMAGE_DATA) system->setImagePath(base);
    if (kind == CHART_DATA) system->setDataPath(base);
    system->savePaths();
}

uint64_t ContextUpdateManagerHost::countFileSize(const std::string& folder, uint64_t& bytes) {
    return ::countFileSize(context->getIrrlichtDevice()->getFileSystem(), folder, bytes);
}

uint64_t ContextUpdateManagerHost::getFileSystemBlockSize(const std::string& path) {
    return ::getFileSystemBlockSize(path);
}

std::list<std::pair<std::string, std::string>> ContextUpdateManagerHost::copyFiles(const std::string& source,
                                                                                   const std::string& target) {
    return ::copyFiles(context->getIrrlichtDevice(), source, target);
}

template class ContextDialogLoopHost<IUpdateManagerHost>;

std::unique_ptr<IUpdateManagerHost> createUpdateManagerHost(Context* context) {
    return std::make_unique<ContextUpdateManagerHost>(context);
}
