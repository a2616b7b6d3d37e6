// A menu host that writes what the menu asks of it into a log: the usage
// counters, the weather dialog, the screen-change callbacks (which a test may
// fire as a screen change would), with the context's shortcuts when given.
#pragma once

#include "panels/menu/MenuHost.h"

#include <functional>
#include <map>
#include <string>

class ILanguagePhrases;
class IniFile;
#include <vector>

class RecordingMenuHost : public MenuHost {
public:
    explicit RecordingMenuHost(ShortcutManager* shortcutManager = nullptr, int height = 50)
        : shortcutManager(shortcutManager), height(height) {}

    ShortcutManager* shortcuts() const override { return shortcutManager; }
    void countUse(int field) override { log.push_back("count " + std::to_string(field)); }
    int addResizeCallback(std::function<void()> callback) override {
        callbacks[nextKey] = std::move(callback);
        return nextKey++;
    }
    void removeResizeCallback(int key) override { callbacks.erase(key); }
    void showWeatherDialog() override {
        log.push_back("weather dialog");
        if (duringWeatherDialog) duringWeatherDialog();
    }
    int buttonHeight() const override { return height; }
    void setScreenModePreference(int preference) override {
        log.push_back("screen mode " + std::to_string(preference));
    }
    void reloadAllSettings(IniFile&) override { log.push_back("reload"); }
    const ILanguagePhrases* phrases() const override { return nullptr; }
    void startPreferenceDialog(bool fromLayoutLoad, bool reloaded) override {
        preferenceDialogs.push_back({fromLayoutLoad, reloaded});
        record("preferences");
    }
    std::vector<std::pair<bool, bool>> preferenceDialogs;
    SyncManager* createSyncWindow() override {
        ++syncWindowsMade;
        return nullptr;
    }
    int syncWindowsMade = 0;
    bool addForwarder(int factoryIndex) override {
        log.push_back("add forwarder " + std::to_string(factoryIndex));
        return addingForwarder ? addingForwarder(factoryIndex) : false;
    }
    void showMessageBox(const std::wstring& text, float width, float height) override {
        log.push_back("box " + std::string(text.begin(), text.end()) + " " + std::to_string(width) + "x" +
                      std::to_string(height));
    }

    void reselectSensors() override { record("reselect sensors"); }
    void showPackageManager() override { record("package manager"); }
    void showLogbook() override { record("logbook"); }
    void showAircraftSetup() override { record("aircraft setup"); }
    bool selectPanelSettings() override {
        record("panel setup");
        return panelSetupStored;
    }
    void editBuiltInSettings() override { record("built in settings"); }
    bool replaceExitByShutdown() const override { return shutdownReplacesExit; }
    void tryShutdown() override { record("shutdown"); }
    void requestExit() override { record("exit"); }
    void restoreDefaultConfig() override { record("restore default config"); }
    bool openBrowser(const std::string& address) override {
        record("browser " + address);
        return browserStarts;
    }
    std::string setting(const std::string& key) const override {
        const auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
    }
    void showProvideFeedback() override { record("feedback"); }

    // What a screen change does first: every registered callback runs.
    void fireResizeCallbacks() {
        const auto copy = callbacks;
        for (const auto& entry : copy) entry.second();
    }

    ShortcutManager* shortcutManager;
    int height;
    std::vector<std::string> log;
    std::map<int, std::function<void()>> callbacks;
    int nextKey = 1;
    // What adding a forwarder does (its setup dialog, the sensor manager); none: declined.
    std::function<bool(int)> addingForwarder;
    // Runs inside the weather dialog, as the dialog's own frames would.
    std::function<void()> duringWeatherDialog;
    // Runs inside every other call above, named as logged (a screen change there, say).
    std::function<void(const std::string&)> during;
    bool panelSetupStored = false;
    bool shutdownReplacesExit = false;
    bool browserStarts = true;
    std::map<std::string, std::string> settings;

private:
    void record(const std::string& what) {
        log.push_back(what);
        if (during) during(what);
    }
};
