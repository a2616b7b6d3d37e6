#include "core/ConfigurationCheck.h"

#include "core/Context.h"
#include "util/CheckedIniReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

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

std::string textDamage(const std::string& bytes) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return "is empty";
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Settings are text: control bytes other than tab and line ends mean binary data.
        if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7f) return "holds binary data, not settings";
    }
    return std::string();
}

std::string setupDamage(const IniFile& config) {
    for (const NumberedSections& numbered : kNumbered) {
        const std::string damage = numberedDamage(config, numbered);
        if (!damage.empty()) return damage;
    }
    return std::string();
}

ConfigurationCheck checkConfiguration(const std::string& path) {
    ConfigurationCheck check;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return check;  // MISSING
        check.state = ConfigurationCheck::DAMAGED;
        check.reason = std::string("cannot be read (") + std::strerror(errno) + ")";
        return check;
    }
    check.state = ConfigurationCheck::DAMAGED;
    if (S_ISDIR(st.st_mode)) {
        check.reason = "is a folder, not a file";
        return check;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        check.reason = std::string("cannot be read (") + std::strerror(errno) + ")";
        return check;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        check.reason = "cannot be read to its end";
        return check;
    }
    check.reason = textDamage(bytes);
    if (!check.reason.empty()) return check;
    check.contents.setFromString(bytes.c_str());
    if (isOutdatedConfiguration(check.contents)) {
        check.state = ConfigurationCheck::OUTDATED;
        return check;
    }
    check.reason = setupDamage(check.contents);
    if (check.reason.empty()) check.state = ConfigurationCheck::CURRENT;
    return check;
}
