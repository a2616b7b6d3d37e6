#include "core/ContextMenuHost.h"

#include "core/Context.h"
#include "core/DesktopOpener.h"
#include "core/ForwarderSetup.h"
#include "core/SettingsFile.h"
#include "core/ContextPreferenceDialogHost.h"
#include "core/LanguageManager.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "core/SystemManager.h"
#include "gui/widgets/CMBox.h"
#include "aircraft/AircraftManager.h"
#include "aircraft/LogbookManager.h"
#include "online/packages/UpdateManager.h"
#include "online/stats/RateMeManager.h"
#include "online/stats/QuarvenAppTracker.h"
#include "online/sync/SyncManager.h"
#include "panels/LayoutEditor.h"
#include "sensors/devices/HWInputManager.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "panels/menu/PreferenceDialog.h"
#include "weather/FISDataManager.h"

ShortcutManager* ContextMenuHost::shortcuts() const { return context.shortcutManager(); }

void ContextMenuHost::countUse(int field) {
    if (field < QuarvenAppTracker::NEW_PROCEDURE || field > QuarvenAppTracker::SETUP_EXIT) return;
    if (QuarvenAppTracker* tracker = context.appTracker())
        tracker->incrementField(static_cast<QuarvenAppTracker::AdditionalField>(field), false);
}

int ContextMenuHost::addResizeCallback(std::function<void()> callback) {
    return context.frames().addResizeCallback(callback);
}

void ContextMenuHost::removeResizeCallback(int key) { context.frames().removeResizeCallback(key); }

void ContextMenuHost::showWeatherDialog() {
    if (FISDataManager* weather = context.fisDataManager()) weather->OnShowWeatherDialog();
}

int ContextMenuHost::buttonHeight() const { return context.getRecommendedButtonHeight(); }

void ContextMenuHost::setScreenModePreference(int preference) {
    if (SystemManager* system = context.systemManager())
        system->setScreenModePreference(static_cast<SystemManager::ScreenModePreference>(preference));
}

void ContextMenuHost::reloadAllSettings(IniFile& config) { context.reloadAllSettings(&config, false); }

void ContextMenuHost::showMessageBox(const std::wstring& text, float width, float height) {
    if (!context.getIrrlichtDevice()) return;
    new CMBox(context.getIrrlichtDevice(), text, width, height, L"OK", nullptr, -1, -1, true,
              irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
}

const ILanguagePhrases* ContextMenuHost::phrases() const {
    LanguageManager* languages = context.languageManager();
    return languages ? languages->getPhrases() : nullptr;
}

bool ContextMenuHost::addForwarder(int factoryIndex) { return addForwarderFromFactory(&context, factoryIndex) != nullptr; }

void ContextMenuHost::reselectSensors() {
    SensorManager* sensors = context.sensorManager();
    if (!sensors) return;
    sensors->unload();
    const std::unique_ptr<IniFile> config = context.settingsFile().read();
    sensors->loadSensorSettingsFromIni(config.get(), true);
}

void ContextMenuHost::showPackageManager() {
    if (UpdateManager* updates = context.updateManager()) updates->startGUI();
}

void ContextMenuHost::showLogbook() {
    if (LogbookManager* logbook = context.logbookManager()) logbook->showLogbook();
}

void ContextMenuHost::showAircraftSetup() {
    if (AircraftManager* aircraft = context.aircraftManager()) aircraft->setSetupVisible();
}

bool ContextMenuHost::selectPanelSettings() {
    LayoutEditor* editor = context.layoutEditor();
    return editor && editor->selectPanelSettings();
}

void ContextMenuHost::editBuiltInSettings() {
    if (HWInputManager* input = context.hwInputManager()) input->edit();
}

bool ContextMenuHost::replaceExitByShutdown() const {
    HWInputManager* input = context.hwInputManager();
    return input && input->replaceExitByShutdown();
}

void ContextMenuHost::tryShutdown() {
    if (SensorManager* sensors = context.sensorManager()) sensors->tryShutdown();
}

void ContextMenuHost::requestExit() { context.setShallExit(true); }

std::unique_ptr<IniFile> restoreStandardFiles(Context& context) {
    if (SystemManager* system = context.systemManager()) system->writeStandardConfig();
    std::unique_ptr<IniFile> config = context.settingsFile().read();
    if (LogbookManager* logbook = context.logbookManager()) logbook->restoreDefaultConfig();
    return config;
}

void ContextMenuHost::restoreDefaultConfig() {
    const std::unique_ptr<IniFile> config = restoreStandardFiles(context);
    // The standard configuration has no sensors: the preset chooser is offered.
    context.reloadAllSettings(config.get(), true);
}

bool ContextMenuHost::openBrowser(const std::string& address) { return openURL(address); }

std::string ContextMenuHost::setting(const std::string& key) const {
    const std::unique_ptr<IniFile> config = context.settingsFile().read();
    return config ? config->get("", key) : std::string();
}

void ContextMenuHost::showProvideFeedback() {
    if (RateMeManager* prompt = context.rateMeManager())
        prompt->showProvideFeedback(context.languageManager() ? context.languageManager()->getPhrases() : nullptr);
}
SyncManager* ContextMenuHost::createSyncWindow() { return new SyncManager(syncHost); }

ExtendedChart* ContextMenuHost::chartStore() const { return context.chartStore(); }

void ContextMenuHost::startPreferenceDialog(bool fromLayoutLoad, bool reloaded) {
    ContextPreferenceDialogHost dialogHost(&context);
    ::startPreferenceDialog(dialogHost, fromLayoutLoad, reloaded);
}
