// "data/config.ini" as the cockpit opens, edits and saves it: the start-up's
// check with the version update, the copy to edit, the save that keeps a
// damaged file aside first, and what the start-up could not do as usual (its
// notices, told on the message overlay). The context owns it before every
// other part, since the system manager's construction already adds notices.
// Everything runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IniFile;
class MessageOverlay;

class SettingsFile {
public:
    // How long the start-up's notices (a damaged settings file, a folder that
    // cannot be written) stay on the message overlay.
    static constexpr int kStartupNoticeMillis = 60000;

    // path answers the file's absolute path, writeStandard writes the standard
    // configuration over it, overlay the message overlay (null before it exists).
    SettingsFile(std::function<std::string()> path, std::function<void()> writeStandard,
                 std::function<MessageOverlay*()> overlay);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Reads the file, replacing it by the standard configuration (after a
    // backup) when its version is too old or writing it when it is missing. A
    // file that cannot be used as it is (unreadable, empty, binary, its layout
    // cut short) is left alone and the standard configuration is used from
    // memory. Either way the pilot is told (the notices).
    std::unique_ptr<IniFile> open();
    // The configuration as it stands now: the file when it is usable, else the
    // standard configuration in memory (the damaged file is left alone).
    std::unique_ptr<IniFile> read();
    // The file as it is (a missing one empty), or the standard settings the
    // cockpit then runs on when the file is damaged.
    IniFile toEdit();
    // Saves over the file. A file damaged on disk is kept aside first and the
    // pilot is told where (the message overlay and the log); one that cannot be
    // kept is not saved over, and told as well. change names what is saved
    // ("the chosen sensor set-up"). False when nothing was saved.
    bool save(const IniFile& config, const std::string& change);

    // What the start-up could not do as usual, one sentence each.
    void addStartupNotice(const std::string& notice) { notices.push_back(notice); }
    const std::vector<std::string>& startupNotices() const { return notices; }
    // The notices on the message overlay, in the warning class.
    void postStartupNotices();
    // Prepared when an outdated configuration was replaced; empty otherwise.
    const std::wstring& updateMessage() const { return update; }
    // A line for the log found before the logger existed, handed over once.
    std::string takePendingLogLine();

private:
    std::function<std::string()> filePath;
    std::function<void()> writeStandard;
    std::function<MessageOverlay*()> overlay;
    std::vector<std::string> notices;
    std::wstring update;
    std::string pendingLogLine;
    // The notice about a damaged settings file found at the start-up; -1 without one.
    int damageNotice = -1;
};
