// What the aircraft profiles and their windows need of the application: the
// dialog loop services, paths, the phrases of the current language, the
// settings forms, the file browser, the "Please wait..." frame and the panel
// rebuild. The application fills it; tests give a fake, so the windows run
// without a whole program around them.
#pragma once

#include <functional>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "gui/widgets/IDialogLoopHost.h"

#include "gui/forms/CommonIniEditor.h"
class ILanguagePhrases;
class IniFile;
namespace irr { namespace gui { class IGUIElement; } }

// An airport as the logbook writes it: ident, name, elevation in feet (none
// when unknown).
struct LogbookAirport {
    std::string ident;
    std::string name;
    std::optional<int> elevationFeet;
};

// A UTC date and time of day from one clock.
struct UtcStamp {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// The UTC date and time of the system clock.
UtcStamp systemUtcNow();
// The system clock's date with a receiver's time of day: the date is moved by
// a day when the two clocks lie on either side of midnight, so the date always
// belongs to the given time.
UtcStamp combineUtc(std::time_t systemNow, int hour, int minute, int second);

// What automatic logging reads of the default sensors in one frame.
struct LoggingFix {
    // Both the ground-speed and the altitude sensor measure the own aircraft's real motion.
    bool usable = false;
    std::optional<double> groundSpeedKnots;
    std::optional<double> altitudeMetres;  // MSL
};

class IAircraftHost : public IDialogLoopHost {
public:
    ~IAircraftHost() override {}

    // Full path of a file below the application home.
    virtual std::string getPath(const std::string& relative) = 0;
    // The current language's phrases; null when there are none (the built-in texts are used).
    virtual const ILanguagePhrases* getPhrases() { return nullptr; }
    // Diagnostics for the log.
    virtual void log(const std::string& /*text*/) {}

    // The settings form over one section (not shown yet: the caller's edit shows
    // it and runs its loop); helpPage may be null. Null for a host without forms.
    virtual std::unique_ptr<CommonIniEditor> createSettingsForm(const std::string& /*section*/,
                                                                const std::wstring& /*descriptor*/,
                                                                const char* /*helpPage*/) {
        return nullptr;
    }
    // The settings form as a child element of parent, run by the program's own
    // frame loop: returns at once; onOk runs after Ok (the section in memory
    // changed), onCancel after Cancel or a screen change. False, and neither
    // runs, for a host without forms.
    virtual bool openSettingsForm(IniFile* /*file*/, const std::string& /*section*/,
                                  const std::wstring& /*descriptor*/, irr::gui::IGUIElement* /*parent*/,
                                  const std::function<void()>& /*onOk*/, const std::function<void()>& /*onCancel*/) {
        return false;
    }
    // The file browser over the screen: chosen runs with the full path the pilot
    // picked (to read when save is false, to write when true); nothing runs when
    // the pilot closes it. False when there is no browser.
    virtual bool chooseFile(bool /*save*/, const std::function<void(const std::string&)>& /*chosen*/) {
        return false;
    }
    // The same browser at start (below the home: a folder, or a file name to
    // offer when saving), showing the names that match the regular expression.
    virtual bool chooseFileMatching(bool /*save*/, const std::string& /*start*/, const std::string& /*pattern*/,
                                    const std::function<void(const std::string&)>& /*chosen*/) {
        return false;
    }
    // One frame showing the text while the caller works.
    virtual void showState(const std::wstring& /*text*/) {}
    // Deletes the panels and builds them again from "data/config.ini", so
    // every panel reads the current profile anew.
    virtual void reloadPanels() {}

    // ---- What the logbook needs ----
    // The default sensors' ground speed and altitude now.
    virtual LoggingFix loggingFix() { return {}; }
    // The airport closest to the own position within 6 NM; none without a
    // position or an airport there.
    virtual std::optional<LogbookAirport> closestAirport() { return std::nullopt; }
    // Date and time of day of a new or completed flight (the receiver's time when it has one).
    virtual UtcStamp utcNow() { return systemUtcNow(); }
    // Name and call sign of the profile in use; empty without one.
    virtual void currentAircraft(std::string& name, std::string& callSign) {
        name.clear();
        callSign.clear();
    }
};
