// The pilot's first-run choices in "data/preferences.ini": the usage profile
// the charts are tuned for, the 2D chart style, the agreement and whether the
// dialog is skipped at start-up. Engine-free, so the rules can be checked alone.
#pragma once

#include "panels/IPanel.h"

#include <functional>
#include <string>

class PanelEnvironment;

// The profiles' names in value order (usage statistics).
extern const char* const optSettingsToString[5];

struct StoredPreferences {
    static constexpr int kNoProfile = 5;
    static constexpr int kNoStyle = 3;
    int profile = kNoProfile;
    int style = kNoStyle;
    bool accepted = false;
    bool remember = false;

    bool operator==(const StoredPreferences& o) const {
        return profile == o.profile && style == o.style && accepted == o.accepted && remember == o.remember;
    }
};

// Reads the file; a missing file or key reads as nothing chosen. A damaged
// file (unreadable, binary, far too large, or a value that is no decimal
// number) reads as missing too, so the dialog asks again: its bytes are kept
// aside first (path + ".bak"), and log hears one line of what happened.
StoredPreferences readPreferences(const std::string& path, const std::function<void(const std::string&)>& log);
// Writes all four keys; false when the file could not be written.
bool writePreferences(const std::string& path, const StoredPreferences& preferences);

// Whether the layout load applies the stored choice without showing the dialog:
// only once the agreement is accepted, and at start-up only when remembered.
bool appliesSilently(const StoredPreferences& stored, bool fromLayoutLoad, bool reloaded);

// "media/" and the preview picture of the style and profile; empty when either is out of range.
std::string previewFile(int style, int profile);

// Stores the profile as "settings" in "data/preferences.ini"; the other keys
// stay as they are. The maps call it with CUSTOM when the pilot sets their
// options by hand.
void setProfilePreference(PanelEnvironment& environment, IPanel::OptimizedSettings profile);
// The same for the file at the path.
void setProfilePreference(const std::string& path, IPanel::OptimizedSettings profile);
