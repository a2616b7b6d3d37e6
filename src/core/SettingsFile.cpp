// "data/config.ini": the configuration version check of the start-up, the
// copy to edit and the save over a damaged file.
#include "core/SettingsFile.h"

#include "core/ConfigurationCheck.h"
#include "core/Installation.h"
#include "core/Logger.h"
#include "core/StandardConfig.h"
#include "panels/MessageOverlay.h"
#include "util/CheckedIniReader.h"
#include "util/IniFile.h"

#include <utility>

namespace {

// A version key that is there but holds no version number ("nan", "-1",
// "3.1"), as it stands in the file; empty when both are numbers or missing.
std::string unreadableVersion(const IniFile& config) {
    for (const char* key : {"major", "minor"}) {
        if (!config.isAvailable("", key)) continue;
        const std::string& value = config.get("", key);
        long long number = 0;
        if (!parseWholeNumber(value, number) || number < 0) return "\"" + std::string(key) + " = " + value + "\"";
    }
    return std::string();
}

// The owner of the message about a settings file damaged while the cockpit ran.
char laterDamageMessage;

}  // namespace

SettingsFile::SettingsFile(std::function<std::string()> path, std::function<void()> writeStandard,
                           std::function<MessageOverlay*()> overlay)
    : filePath(std::move(path)), writeStandard(std::move(writeStandard)), overlay(std::move(overlay)) {}

SettingsFile::~SettingsFile() = default;

std::unique_ptr<IniFile> SettingsFile::open() {
    const std::string path = filePath();
    ConfigurationCheck check = checkConfiguration(path);
    if (check.state == ConfigurationCheck::CURRENT) return std::make_unique<IniFile>(std::move(check.contents));
    const std::string file = "The settings file " + path;
    if (check.state == ConfigurationCheck::DAMAGED) {
        // Replacing the file would destroy what the pilot may still repair:
        // it stays, and the cockpit runs on the standard set-up meanwhile.
        damageNotice = static_cast<int>(notices.size());
        notices.push_back(file + " " + check.reason +
                                 ". Quarven runs with the standard settings; the file is left unchanged.");
        return std::make_unique<IniFile>(standardConfiguration());
    }

    // A version that is no number was not written by an older program: the
    // file is damaged, and the pilot must learn that the layout was replaced.
    const std::string unreadable =
        check.state == ConfigurationCheck::OUTDATED ? unreadableVersion(check.contents) : std::string();
    std::string keptAs;
    if (!unreadable.empty()) {
        std::string failure;
        keptAs = keepAside(path, failure);
        if (keptAs.empty()) {
            damageNotice = static_cast<int>(notices.size());
            notices.push_back(file + " has " + unreadable + ", which is no version number, and could not be "
                                     "kept aside (" + failure + "). Quarven runs with the standard settings; the "
                                     "file is left unchanged.");
            return std::make_unique<IniFile>(standardConfiguration());
        }
    } else if (check.state == ConfigurationCheck::OUTDATED) {
        // The pilot's old layout is kept beside the new one, so nothing is lost for good.
        const std::string failure = backUpFile(path);
        if (!failure.empty()) pendingLogLine = "could not back up " + path + ": " + failure + "\n";
    }
    writeStandard();
    auto config = std::make_unique<IniFile>(path);
    const bool missing = check.state == ConfigurationCheck::MISSING;
    const std::string subject = file + (missing ? " was missing" : "");
    const bool written = !isOutdatedConfiguration(*config);
    if (!written) {
        // Not written (a folder that refuses it): the same settings, from memory.
        *config = standardConfiguration();
        notices.push_back(cannotBeWritten(subject + (missing ? " and" : ""),
                                                 path.substr(0, path.rfind('/') + 1)) +
                                 ". Quarven runs with the standard settings; changes are not saved.");
    } else if (missing) {
        notices.push_back(subject + ". The standard settings were written in its place.");
    } else if (!unreadable.empty()) {
        notices.push_back(file + " had " + unreadable + ", which is no version number. It was kept as " +
                                 keptAs + ", and the standard settings were written in its place.");
    } else {
        update = L"Quarven has been updated to version " + std::to_wstring(kConfigMajorVersion) + L"." +
                        std::to_wstring(kConfigMinorVersion) + L".";
    }
    return config;
}

std::unique_ptr<IniFile> SettingsFile::read() {
    ConfigurationCheck check = checkConfiguration(filePath());
    if (check.state == ConfigurationCheck::CURRENT) return std::make_unique<IniFile>(std::move(check.contents));
    return std::make_unique<IniFile>(standardConfiguration());
}

IniFile SettingsFile::toEdit() {
    ConfigurationCheck check = checkConfiguration(filePath());
    if (check.state == ConfigurationCheck::DAMAGED) return standardConfiguration();
    return std::move(check.contents);
}

bool SettingsFile::save(const IniFile& config, const std::string& change) {
    const std::string path = filePath();
    const ConfigurationWrite write = saveOverConfiguration(path, config);
    if (write.damage.empty()) {
        // Told in the log only: a preset or a layout change saves often, and
        // the overlay is kept for what the pilot must act on.
        if (!write.keptAs.empty())
            writeLog("The settings file " + path + " was kept as " + write.keptAs + " before " + change +
                         (write.saved ? " was saved.\n" : " could not be saved.\n"),
                     Logger::kToFile, 0);
        else if (!write.backupFailure.empty())
            writeLog("The settings file " + path + " could not be kept as " + path + ".bak (" + write.backupFailure +
                         ") before " + change + " was saved.\n",
                     Logger::kToFile, 0);
        return write.saved;
    }
    const std::string file = "The settings file " + path + " " + write.damage;
    std::string notice;
    if (write.saved) {
        notice = file + ". It was kept as " + write.keptAs + ", and the settings in use with " + change +
                 " were saved in its place.";
    } else if (!write.keptAs.empty()) {
        notice = file + ". It was kept as " + write.keptAs + ", but " + change + " could not be saved.";
    } else {
        notice = file + ", and " + change + " was not saved: " + write.failure + ".";
    }
    writeLog(notice + "\n", Logger::kToBoth, 0);
    if (damageNotice >= 0) {
        // What the start-up said about the file is no longer true.
        notices[static_cast<size_t>(damageNotice)] = notice;
        postStartupNotices();
    } else if (MessageOverlay* messages = overlay()) {
        messages->setMessage(&laterDamageMessage, notice, 2, kStartupNoticeMillis);
    }
    // Saved over once, the file is whole; a damage found later is a new one.
    if (write.saved) damageNotice = -1;
    return write.saved;
}

void SettingsFile::postStartupNotices() {
    MessageOverlay* messages = overlay();
    if (!messages || notices.empty()) return;
    std::string all;
    for (const std::string& notice : notices) all += (all.empty() ? "" : "\n") + notice;
    // The warning class: the pilot must learn that the settings are not the usual ones.
    messages->setMessage(&notices, all, 2, kStartupNoticeMillis);
}

std::string SettingsFile::takePendingLogLine() {
    std::string line;
    line.swap(pendingLogLine);
    return line;
}
