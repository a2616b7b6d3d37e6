#include "core/ConfigurationCheck.h"

#include "core/Context.h"
#include "core/Installation.h"
#include "util/CheckedIniReader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A settings file is text of some tens of kilobytes; a larger one, or one
// that is no regular file (a device such as /dev/zero, a pipe), would have
// the start-up read without end. Empty when the file's bytes were read.
std::string readBounded(int fd, std::string& bytes) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is no regular file (a device, a pipe or a socket)";
    const std::string tooLarge = "is larger than the " + std::to_string(kMaxConfigurationBytes / (1024 * 1024)) +
                                 " MB that a settings file can have";
    if (static_cast<unsigned long long>(st.st_size) > kMaxConfigurationBytes) return tooLarge;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot be read to its end";
        if (n == 0) return std::string();
        bytes.append(buffer, static_cast<size_t>(n));
        // It may be growing while it is read.
        if (bytes.size() > kMaxConfigurationBytes) return tooLarge;
    }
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
    // Not blocking: a pipe put in the file's place must not stop the start-up
    // before it is seen to be one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return check;  // MISSING
        check.state = ConfigurationCheck::DAMAGED;
        check.reason = std::string("cannot be read (") + std::strerror(errno) + ")";
        return check;
    }
    check.state = ConfigurationCheck::DAMAGED;
    std::string bytes;
    check.reason = readBounded(fd, bytes);
    ::close(fd);
    if (!check.reason.empty()) return check;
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
    }
    write.saved = config.save(path);
    if (!write.saved) write.failure = "it could not be saved";
    return write;
}
