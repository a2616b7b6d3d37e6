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
};
