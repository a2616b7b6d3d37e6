// The menu's host over the context: the shortcuts, the usage tracker, the
// screen-change callbacks and the weather manager, asked as they are at each call.
#pragma once

#include "core/ContextSyncHost.h"
#include "panels/menu/MenuHost.h"

#include <memory>

class Context;

// Writes the standard configuration over "data/config.ini" and the logbook's
// standard settings over "data/logbookConfig.ini"; answers the configuration
// as now stored, for the reload that applies it.
std::unique_ptr<IniFile> restoreStandardFiles(Context& context);

class ContextMenuHost final : public MenuHost {
public:
    explicit ContextMenuHost(Context& context) : context(context) {}

    ShortcutManager* shortcuts() const override;
    void countUse(int field) override;
    int addResizeCallback(std::function<void()> callback) override;
    void removeResizeCallback(int key) override;
    void showWeatherDialog() override;
    int buttonHeight() const override;
    void setScreenModePreference(int preference) override;
    void reloadAllSettings(IniFile& config) override;
    void showMessageBox(const std::wstring& text, float width, float height) override;
    const ILanguagePhrases* phrases() const override;
    bool addForwarder(int factoryIndex) override;
    void startPreferenceDialog(bool fromLayoutLoad, bool reloaded) override;
    void reselectSensors() override;
    void showPackageManager() override;
    void showLogbook() override;
    void showAircraftSetup() override;
    bool selectPanelSettings() override;
    void editBuiltInSettings() override;
    bool replaceExitByShutdown() const override;
    void tryShutdown() override;
    void requestExit() override;
    void restoreDefaultConfig() override;
    bool openBrowser(const std::string& address) override;
    std::string setting(const std::string& key) const override;
    void showProvideFeedback() override;
    SyncManager* createSyncWindow() override;
    ExtendedChart* chartStore() const override;

private:
    Context& context;
    // What the sync windows of the menus built over this host reach the program by.
    ContextSyncHost syncHost{context};
};
