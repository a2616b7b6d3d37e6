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
class SyncManager;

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

    // What the setup icons, the setup list and the help list reach. The calls
    // that run frames of their own return when their dialog closes.
    // Unloads the sensors and builds them anew from "data/config.ini" after the preset chooser.
    virtual void reselectSensors() = 0;
    // The data package manager's screens.
    virtual void showPackageManager() = 0;
    virtual void showLogbook() = 0;
    virtual void showAircraftSetup() = 0;
    // The panel layout editor; true when it stored and reloaded the layout (the menu is then gone).
    virtual bool selectPanelSettings() = 0;
    // The settings form of the built-in input device and the shutdown behaviour.
    virtual void editBuiltInSettings() = 0;
    // Whether the last setup entry shuts the device down instead of ending the program.
    virtual bool replaceExitByShutdown() const = 0;
    // Asks every sensor that can to shut the device down.
    virtual void tryShutdown() = 0;
    // The main loop ends after the current frame.
    virtual void requestExit() = 0;
    // The standard configuration replaces "data/config.ini", the logbook
    // settings go back to theirs, and everything is rebuilt (the menu too).
    virtual void restoreDefaultConfig() = 0;
    // Opens the address in the desktop's browser; false when it could not be started.
    virtual bool openBrowser(const std::string& address) = 0;
    // The value of a key of the main configuration; empty when it has none.
    virtual std::string setting(const std::string& key) const = 0;
    // The feedback form of the rating prompt.
    virtual void showProvideFeedback() = 0;
    // The user-data sync window, built hidden under the GUI root, which owns
    // it (the menu removes it when it goes); null when there is none.
    virtual SyncManager* createSyncWindow() = 0;
    // The chart store of the pilot's own elements; null while none is open.
    virtual ExtendedChart* chartStore() const { return nullptr; }
};
