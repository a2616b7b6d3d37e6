// What the menu's commands need beyond the panels' environment: the keyboard
// shortcuts, the usage counter, the screen-change callbacks that guard the
// commands running frames of their own, and the weather dialog. The core fills
// it over the context (core/ContextMenuHost); tests give a recording fake.
// Main thread only.
#pragma once

#include <functional>
#include <string>

class ExtendedChart;
class ILanguagePhrases;
class IniFile;
class ShortcutManager;

class MenuHost {
public:
    virtual ~MenuHost() = default;

    // Null while the program has none: the bar then has no function keys.
    virtual ShortcutManager* shortcuts() const = 0;
    // Adds one to the usage counter of the field (not saved at once).
    virtual void countUse(int field) = 0;
    // The callback runs when a screen change is processed, before the panels
    // (and so the menu) are rebuilt; the answer is the key for removal.
    virtual int addResizeCallback(std::function<void()> callback) = 0;
    virtual void removeResizeCallback(int key) = 0;
    // Opens the weather dialog, which then runs in the program's own frames: returns at once.
    virtual void showWeatherDialog() = 0;
    // The recommended button height of the current screen.
    virtual int buttonHeight() const = 0;

    // What the general settings apply after a save. The preference: 0 automatic,
    // 1 landscape, 2 portrait, 3 dynamic.
    virtual void setScreenModePreference(int preference) = 0;
    // Reloads units, panels (the menu is deleted and built anew), sensors and
    // input from the saved configuration.
    virtual void reloadAllSettings(IniFile& config) = 0;
    // A message box with the single button "OK", the fractions of the screen
    // large; returns at once and the box stays for the pilot.
    virtual void showMessageBox(const std::wstring& text, float width, float height) = 0;
    // Runs the setup dialog of forwarder factory factoryIndex and, when the pilot
    // confirms, adds the forwarder it makes to the sensor manager; true when added.
    virtual bool addForwarder(int factoryIndex) = 0;
    // The texts of the current language for dialogs; null: their built-in English.
    virtual const ILanguagePhrases* phrases() const = 0;
    // The first-run preferences dialog (usage profile, chart style, agreement).
    // fromLayoutLoad: called while the panel layout loads (it may then apply
    // remembered preferences at once); reloaded: that load is a reload.
    // Returns when the dialog is closed.
    virtual void startPreferenceDialog(bool fromLayoutLoad, bool reloaded) = 0;
    // The chart store of the pilot's own elements; null while none is open.
    virtual ExtendedChart* chartStore() const { return nullptr; }
};
