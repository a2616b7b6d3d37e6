// What the sensor manager needs of the application around it: paths, the
// program clock, the message overlay, the current aircraft, the unit choice,
// the logbook, the power-off offer and the system shutdown, and the dialogs
// and device probes of the sensor presets. The context gives
// the real one; tests give a recording fake, so no test ever switches off.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/widgets/IDialogLoopHost.h"

class IniFile;
class ISensorFactory;
class ICommonAppContext;
namespace irr {
struct SEvent;
namespace gui { class IGUIButton; class IGUIElement; }
namespace video { class ITexture; }
}
namespace units { class UnitConverter; }

// What a settings form's frame loop does besides the form.
struct SettingsFormLoop {
    // The manual page of the form's Help button; empty: no Help button.
    std::string helpPage;
    // The sensors keep being read (SensorManager::Update once per frame).
    bool pollSensors = true;
    // The panels' after-GUI overlays are drawn over the form.
    bool drawAfterGUI = false;
};

// A dialog of a sensor runs its own loop through the host (IDialogLoopHost).
class ISensorManagerHost : public IDialogLoopHost {
public:
    virtual ~ISensorManagerHost() {}

    // Full path of a file below the application home.
    virtual std::string getPath(const std::string& relative) = 0;
    // "data/config.ini" to change and save again: as default, the file as it
    // is. The application gives the settings in use when the file is damaged.
    virtual IniFile configurationToEdit();
    // Saves it as "data/config.ini" (as default, plainly); change names what
    // is saved for the pilot ("the chosen sensor set-up"). False when nothing
    // was saved.
    virtual bool saveConfiguration(const IniFile& config, const std::string& change);
    // Seconds of the monotonic program clock.
    virtual double getSecs() = 0;

    virtual void removeMessage(void* owner) = 0;
    // Diagnostics for the log.
    virtual void log(const std::string& text) = 0;

    // The current aircraft profile's ICAO address and call sign; false when none is chosen.
    virtual bool getOwnAircraft(int& icaoAddress, std::string& callsign) = 0;
    // The pilot's display units; null when there is no choice (metres, hPa).
    virtual const units::UnitConverter* getUnitConverter() = 0;

    // One automatic logbook step.
    virtual void updateLogbook() = 0;
    // The sensor set-up changed (the menu relabels its calibration button).
    virtual void OnSensorChanged() = 0;
    // Lets the window system process its pending events once.
    virtual void processWindowEvents() = 0;

    // Folder that holds the power-supply folders, with a trailing '/'.
    virtual std::string getBatteryRoot() = 0;
    virtual bool shouldOfferAutoTurnOff() = 0;
    // Asks the pilot whether to switch off; turnOff runs on yes and when the question times out.
    virtual void offerTurnOff(const std::function<void()>& turnOff) = 0;
    // Switches the device off.
    virtual void runShutdownCommand() = 0;

    // The settings form of a sensor's set-up over one section of the file, in
    // a frame loop of its own until the pilot closes it. True after Ok (the
    // section in memory changed; the caller saves); a host without forms says false.
    virtual bool editSettings(IniFile* /*file*/, const std::string& /*section*/, const std::wstring& /*descriptor*/) {
        return false;
    }
    // The same with a help page and the loop's own steps chosen; a host that
    // only has the plain form shows that.
    virtual bool editSettingsForm(IniFile* file, const std::string& section, const std::wstring& descriptor,
                                  const SettingsFormLoop& /*loop*/) {
        return editSettings(file, section, descriptor);
    }
    // The settings form over one section of the file as an element of the
    // GUI, without a frame loop of its own: the call returns at once and the
    // program's frame loop runs the form. When the pilot closes it, onOk runs
    // after Ok (the section in memory changed; onOk saves) and onCancel after
    // Cancel or a screen change. False, and neither runs, for a host without forms.
    virtual bool openSettingsForm(IniFile* /*file*/, const std::string& /*section*/,
                                  const std::wstring& /*descriptor*/, const std::function<void()>& /*onOk*/,
                                  const std::function<void()>& /*onCancel*/) {
        return false;
    }

    // ---- The sensor set-up window and the preset chooser ----
    // Both run frame loops of their own on the application's device; a host
    // without one (null toolkit context) gets no windows and the loops end at once.
    // Device, portrait flag, button styles, resize lock and help pages come
    // from IDialogLoopHost.

    // One frame of a modal screen: grey ground, the GUI, the text input overlay.
    virtual void drawModalFrame() {}
    // One frame of a dialog over the cockpit: grey ground, the panels, the GUI,
    // what the panels draw above the GUI, the text input.
    virtual void drawPanelsDialogFrame() {}
    // Counts the pilot's use of the element under the name (usage statistics).
    virtual void addGUIElementTracker(const std::string& /*name*/, irr::gui::IGUIElement* /*element*/) {}
    // The welcome document in a modal box over the whole screen; null when it cannot be shown.
    virtual irr::gui::IGUIElement* openWelcomeBox() { return nullptr; }
    // The menu's log playback controls.
    virtual void showPlaybackGUI() {}

    // ---- What the sensor presets ask of the application ----
    // The engine's texture of a file below the application home (kept by the
    // engine's cache, not owned); null without an engine or when it cannot be loaded.
    virtual irr::video::ITexture* getTexture(const std::string& /*relative*/) { return nullptr; }
    // The choose-from-list dialog over the screen until the pilot picks an
    // item: its position, anything else when none was picked. styles holds one
    // skin button style name per item, empty for the default style.
    virtual int chooseFromList(const std::wstring& /*title*/, const std::vector<std::wstring>& /*items*/,
                               const std::vector<std::string>& /*styles*/) {
        return -1;
    }
    // One frame showing the text while the caller works ("Please wait...").
    virtual void showState(const std::wstring& /*text*/) {}
    // Whether the device's gyroscope, accelerometer, magnetometer and
    // satellite receiver deliver data, measured once per run with the
    // internal-sensors factory (null when it is not registered).
    virtual void checkInternalSensorAvailability(ISensorFactory* /*fusionFactory*/, bool& gyro, bool& acc, bool& mag,
                                                 bool& gps) {
        gyro = acc = mag = gps = false;
    }
    // Probes the Veltrin sensor box for up to 4 seconds; true when it answered
    // (the probe connection is closed again and its overlay messages cleared).
    // When it does not answer the pilot is told in a message box.
    virtual bool probeVeltrin(double /*fallbackSpeedKnots*/) { return false; }
    // The Bluetooth device window over the external sensor settings: true when
    // the pilot chose a device whose connection check succeeded; that device
    // is then stored in extConfig (in memory; the caller saves it).
    virtual bool chooseBluetoothDevice(IniFile* /*extConfig*/) { return false; }
};
