// What the aircraft profiles and their windows need of the application: the
// dialog loop services, paths, the phrases of the current language, the
// settings forms, the file browser, the "Please wait..." frame and the panel
// rebuild. The application fills it; tests give a fake, so the windows run
// without a whole program around them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/widgets/IDialogLoopHost.h"

#include "gui/forms/CommonIniEditor.h"
class ILanguagePhrases;
class IniFile;
namespace irr { namespace gui { class IGUIElement; } }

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
    // One frame showing the text while the caller works.
    virtual void showState(const std::wstring& /*text*/) {}
    // Deletes the panels and builds them again from "data/config.ini", so
    // every panel reads the current profile anew.
    virtual void reloadPanels() {}
};
