#include "panels/menu/Preferences.h"

#include "panels/PanelEnvironment.h"
#include "util/CheckedIniReader.h"
#include "util/FileBackup.h"
#include "util/IniFile.h"
#include "util/TextFileCheck.h"

#include <cstdlib>

const char* const optSettingsToString[5] = {"Custom", "UL/Glider", "VFR", "IFR", "IFR high"};

namespace {

const char* const kKeys[] = {"settings", "style", "acceptEULA", "remember"};
// Four short numbers: anything far larger is no preferences file.
constexpr unsigned long long kMaxBytes = 64 * 1024;

const char* const kPreviews[3][5] = {
    {"screen3.png", "screen5.png", "screen6.png", "screen7.png", "screen7.png"},
    {"screen8.png", "screen9.png", "screen10.png", "screen11.png", "screen11.png"},
    {"screen12.png", "screen13.png", "screen14.png", "screen15.png", "screen15.png"},
};

int readNumber(const IniFile& file, const char* key, int missing) {
    if (!file.isAvailable("", key)) return missing;
    long long value = 0;
    if (!parseWholeNumber(file.get("", key), value)) return missing;
    // Far out of range stays out of range (the dialog pre-checks the last box).
    if (value > 1000) return 1000;
    if (value < -1000) return -1000;
    return static_cast<int>(value);
}

// Why the file's text cannot be preferences; empty when it can.
std::string damageOf(const IniFile& file) {
    for (const char* key : kKeys) {
        long long value = 0;
        if (file.isAvailable("", key) && !parseWholeNumber(file.get("", key), value))
            return std::string("\"") + key + "\" is \"" + file.get("", key) + "\", no number";
    }
    return {};
}

}  // namespace

StoredPreferences readPreferences(const std::string& path, const std::function<void(const std::string&)>& log) {
    StoredPreferences stored;
    const TextFileRead read = readTextFile(path, kMaxBytes);
    if (read.missing) return stored;
    std::string damage = read.damage.empty() ? textDamage(read.bytes) : read.damage;
    // An empty file is what a save cut short leaves: nothing chosen, nothing to keep.
    if (read.damage.empty() && read.bytes.empty()) return stored;
    IniFile file;
    if (damage.empty()) {
        file.setFromString(read.bytes.c_str());
        damage = damageOf(file);
    }
    if (!damage.empty()) {
        std::string failure;
        const std::string kept = keepAside(path, failure);
        if (log)
            log("preferences.ini: " + damage + "; the preferences are asked again" +
                (kept.empty() ? " (the file could not be kept aside: " + failure + ")" : ", the file is kept as " + kept));
        return stored;
    }
    stored.profile = readNumber(file, "settings", StoredPreferences::kNoProfile);
    stored.style = readNumber(file, "style", StoredPreferences::kNoStyle);
    stored.accepted = readNumber(file, "acceptEULA", 0) != 0;
    stored.remember = readNumber(file, "remember", 0) != 0;
    return stored;
}

bool writePreferences(const std::string& path, const StoredPreferences& preferences) {
    IniFile file;
    file.set("", "settings", std::to_string(preferences.profile));
    file.set("", "style", std::to_string(preferences.style));
    file.set("", "acceptEULA", preferences.accepted ? "1" : "0");
    file.set("", "remember", preferences.remember ? "1" : "0");
    return file.save(path);
}

bool appliesSilently(const StoredPreferences& stored, bool fromLayoutLoad, bool reloaded) {
    return fromLayoutLoad && stored.accepted && (stored.remember || reloaded);
}

std::string previewFile(int style, int profile) {
    if (style < 0 || style > 2 || profile < 0 || profile > 4) return {};
    return std::string("media/") + kPreviews[style][profile];
}

void setProfilePreference(PanelEnvironment& environment, IPanel::OptimizedSettings profile) {
    setProfilePreference(environment.getPath("data/preferences.ini"), profile);
}

void setProfilePreference(const std::string& path, IPanel::OptimizedSettings profile) {
    // A damaged file is not made worse: only the one key changes in what reads well.
    IniFile preferences;
    const TextFileRead read = readTextFile(path, kMaxBytes);
    if (read.damage.empty() && textDamage(read.bytes).empty()) preferences.setFromString(read.bytes.c_str());
    preferences.set("", "settings", std::to_string(int(profile)));
    preferences.save(path);
}
