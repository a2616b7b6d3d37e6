// A ready-made sensor set-up that the pilot picks with one tap instead of
// assembling sensors by hand; it writes its set-up into the main configuration.
#pragma once

#include <string>

class IniFile;
namespace irr { namespace video { class ITexture; } }

class IConfigOverride {
public:
    virtual std::wstring getName() = 0;
    virtual irr::video::ITexture* getIcon() { return nullptr; }
    virtual std::string getWebsiteURL() { return ""; }
    virtual bool isApplicableWebsiteURL() { return false; }
    virtual std::wstring getWebsiteButtonLabel() { return L"Website"; }
    virtual std::wstring getDescription() { return L"No description available."; }
    // True when the preset has written its set-up.
    virtual bool OnConfigChosen(IniFile*) { return true; }
    virtual ~IConfigOverride() = default;
};
