#include "core/ConfigurationCheck.h"

#include "core/Installation.h"
#include "core/LeadingNumber.h"
#include "util/CheckedIniReader.h"
#include "util/FileBackup.h"
#include "util/TextFileCheck.h"

#include <sys/stat.h>

bool isOutdatedConfiguration(const IniFile& config) {
    const unsigned long major = readLeadingUnsigned(config.get("", "major"));
    const unsigned long minor = readLeadingUnsigned(config.get("", "minor"));
    return major <= 2 || (major == 3 && minor == 0);
}

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

struct NumberedSections {
    const char* countKey;
    const char* prefix;
    int first;          // the first number that a section can have
    bool required;      // a configuration without this count has nothing to show
};

const NumberedSections kNumbered[] = {
    {"PanelCount", "P", 0, true},
    {"SensorCount", "S", 1, false},
    {"ForwarderCount", "F", 0, false},
};

// Where a panel lies on the screen: without these it cannot be placed.
const char* const kPanelPlaceKeys[] = {"ViewPortSX", "ViewPortSY", "ViewPortTX", "ViewPortTY"};

std::string numberedDamage(const IniFile& config, const NumberedSections& numbered) {
    const std::string key = numbered.countKey;
    if (!config.isAvailable("", key)) {
        return numbered.required ? "has no screen layout (the key " + quoted(key) + " is missing)" : std::string();
    }
    const std::string& text = config.get("", key);
    long long count = 0;
    if (!parseWholeNumber(text, count) || count < 0) return "has " + quoted(key + " = " + text) + ", which is no count";
    // More than the file has sections: it cannot be whole (and the loop below stays short).
    if (count > static_cast<long long>(config.sections.size()) + numbered.first) {
        return "counts " + std::to_string(count) + " sections in " + quoted(key) + " but holds only " +
               std::to_string(config.sections.size()) + " (it may have been cut short)";
    }
    for (long long n = numbered.first; n < count; ++n) {
        const std::string section = numbered.prefix + std::to_string(n);
        if (!config.isSectionAvailable(section)) {
            return "lacks the section [" + section + "] that " + quoted(key + " = " + text) +
                   " counts (it may have been cut short)";
        }
        if (numbered.prefix != std::string("P")) continue;
        for (const char* place : kPanelPlaceKeys) {
            if (!config.isAvailable(section, place)) {
                return "lacks the key " + quoted(place) + " in the section [" + section +
                       "] (it may have been cut short)";
            }
        }
    }
    return std::string();
}

}  // namespace

std::string setupDamage(const IniFile& config) {
    for (const NumberedSections& numbered : kNumbered) {
        const std::string damage = numberedDamage(config, numbered);
        if (!damage.empty()) return damage;
    }
    return std::string();
}

ConfigurationCheck checkConfiguration(const std::string& path) {
    ConfigurationCheck check;
    TextFileRead read = readTextFile(path, kMaxConfigurationBytes);
    if (read.missing) return check;  // MISSING
    check.state = ConfigurationCheck::DAMAGED;
    check.reason = read.damage;
    if (!check.reason.empty()) return check;
    check.reason = textDamage(read.bytes);
    if (!check.reason.empty()) return check;
    check.contents.setFromString(read.bytes.c_str());
    if (isOutdatedConfiguration(check.contents)) {
        check.state = ConfigurationCheck::OUTDATED;
        return check;
    }
    check.reason = setupDamage(check.contents);
    if (check.reason.empty()) check.state = ConfigurationCheck::CURRENT;
    return check;
}

ConfigurationWrite saveOverConfiguration(const std::string& path, const IniFile& config) {
    ConfigurationWrite write;
    const ConfigurationCheck check = checkConfiguration(path);
    if (check.state == ConfigurationCheck::DAMAGED) {
        write.damage = check.reason;
        struct stat st;
        // Saving writes into a device or pipe in its place instead of replacing it.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            write.failure = "it is no regular file that could be kept aside";
            return write;
        }
        std::string failure;
        write.keptAs = keepAside(path, failure);
        if (write.keptAs.empty()) {
            write.failure = "it could not be kept aside (" + failure + ")";
            return write;
        }
    } else if (check.state != ConfigurationCheck::MISSING) {
        write.backupFailure = backUpFile(path);
        if (write.backupFailure.empty()) write.keptAs = path + ".bak";
    }
    write.saved = config.save(path);
    if (!write.saved) write.failure = "it could not be saved";
    return write;
}
