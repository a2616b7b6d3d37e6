// The aircraft profiles' host in the running program: the context's dialog
// loop services, paths, language, settings forms, file browser and the panel
// rebuild from "data/config.ini".
#pragma once

#include "aircraft/IAircraftHost.h"
#include "core/ContextDialogLoopHost.h"

class Context;

class ContextAircraftHost : public ContextDialogLoopHost<IAircraftHost> {
public:
    explicit ContextAircraftHost(Context* context) : ContextDialogLoopHost(context) {}

    std::string getPath(const std::string& relative) override;
    const ILanguagePhrases* getPhrases() override;
    void log(const std::string& text) override;
    std::unique_ptr<CommonIniEditor> createSettingsForm(const std::string& section, const std::wstring& descriptor,
                                                        const char* helpPage) override;
    bool openSettingsForm(IniFile* file, const std::string& section, const std::wstring& descriptor,
                          irr::gui::IGUIElement* parent, const std::function<void()>& onOk,
                          const std::function<void()>& onCancel) override;
    bool chooseFile(bool save, const std::function<void(const std::string&)>& chosen) override;
    bool chooseFileMatching(bool save, const std::string& start, const std::string& pattern,
                            const std::function<void(const std::string&)>& chosen) override;
    void showState(const std::wstring& text) override;
    void reloadPanels() override;

    LoggingFix loggingFix() override;
    std::optional<LogbookAirport> closestAirport() override;
    UtcStamp utcNow() override;
    void currentAircraft(std::string& name, std::string& callSign) override;
};
