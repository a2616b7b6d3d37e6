// What the sensor manager needs of the application around it: paths, the
// program clock, the message overlay, the current aircraft, the unit choice,
// the logbook, the power-off offer and the system shutdown. The context gives
// the real one; tests give a recording fake, so no test ever switches off.
#pragma once

#include <functional>
#include <string>

class IniFile;
namespace units { class UnitConverter; }

class ISensorManagerHost {
public:
    virtual ~ISensorManagerHost() {}

    // Full path of a file below the application home.
    virtual std::string getPath(const std::string& relative) = 0;
    // Seconds of the monotonic program clock.
    virtual double getSecs() = 0;

    // Overlay message of one owner key (replaced on every post); colour class
    // 1 grey, 2 yellow, 3 red; a negative duration never expires.
    virtual void setMessage(void* owner, const std::wstring& text, int colourClass, int durationMs) = 0;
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
};
