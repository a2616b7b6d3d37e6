// The menu's host over the context: the shortcuts, the usage tracker, the
// screen-change callbacks and the weather manager, asked as they are at each call.
#pragma once

#include "panels/menu/MenuHost.h"

class Context;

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
    ExtendedChart* chartStore() const override;

private:
    Context& context;
};
