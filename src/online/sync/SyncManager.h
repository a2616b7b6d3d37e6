// The user-data synchronisation window: the pilot picks a kind of data
// (aircraft profiles with checklists, saved flight plans, the logbook) and
// uploads it to the account, downloads it (merged with the local data or
// replacing it), or exports it to a file and imports it back. Uploads and
// downloads each ask the server for a fresh nonce first and wait for the
// answer with the blocking caller; the data travels packed (PayloadPacking),
// inside the JSON string as base64. Downloaded or imported data is applied
// only when it unpacked whole and the kind's importer took it: otherwise the
// local data stays as it was and the pilot reads why.
//
// The element covers the screen under the GUI root, which owns it; the menu
// keeps it hidden and shows it from its sync button. Main thread only.
#pragma once

#include <IGUIElement.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

class EditBoxDialog;
class GUI;
class IniFile;
class ISyncManagerHost;
class LambdaEditBoxCallback;
namespace irr::gui { class IGUIButton; class IGUIListBox; class IGUIWindow; }

class SyncManager : public irr::gui::IGUIElement {
public:
    enum State {
        kIdle = 0,
        kImportChoosing = 1,
        kExportBrowsing = 2,
        kDownloadChoosing = 3,
        kUploadPacking = 4,
        kUploading = 5,
        kUploadPassword = 6,
        kApplying = 7,
        kImportBrowsing = 8,
        kDownloadLookingForPassword = 9,
        kDownloadPassword = 10,
        kDownloading = 11
    };
    static constexpr int kKindCount = 3;

    // The host stays the caller's and must outlive the window.
    explicit SyncManager(ISyncManagerHost& host);
    ~SyncManager() override;
    SyncManager(const SyncManager&) = delete;
    SyncManager& operator=(const SyncManager&) = delete;

    bool OnEvent(const irr::SEvent& event) override;

    // The default file name of a kind ("export.aircrafts", ...); the logbook's for any other.
    static std::string fileNameOf(int kind);
    // The file browser's filter of a kind; the logbook's for any other.
    static std::regex fileFilterOf(int kind);

    // For tests and the screen tour.
    int getState() const { return state; }
    int getKind() const { return kind; }
    bool getMerge() const { return merge; }
    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::gui::IGUIListBox* getKindList() const { return kindList; }
    irr::gui::IGUIButton* getButton(const std::string& id) const;
    // The open merge-or-replace choice ("Delete all", "Merge with remote data", "Cancel"); empty when none.
    const std::vector<irr::gui::IGUIButton*>& getChoiceButtons() const { return choiceButtons; }
    EditBoxDialog* getPasswordDialog() const { return passwordDialog; }

private:
    void onButton(irr::gui::IGUIElement* caller);
    void updateState();
    void askForPassword();
    // The stored password: on to the request (withPassword), or the dialog first (asking).
    void continueWithPassword(int withPassword, int asking);
    void openChoice();
    void closeChoice();
    void packForExportOrUpload();
    void openFileBrowser(bool save);
    void onPassword(const wchar_t* text, bool confirmed);
    // Nonce, then the upload or the download; false when a request ended in an error.
    bool transfer(bool upload);
    void apply();
    void saveExport(const std::string& chosenPath);
    void readImport(const std::string& chosenPath);
    void showMessage(const std::wstring& text);

    ISyncManagerHost& host;
    std::unique_ptr<IniFile> layoutFile;
    std::unique_ptr<GUI> layout;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIListBox* kindList = nullptr;
    irr::gui::IGUIButton* importButton = nullptr;
    irr::gui::IGUIButton* exportButton = nullptr;
    irr::gui::IGUIButton* downloadButton = nullptr;
    irr::gui::IGUIButton* uploadButton = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    irr::gui::IGUIButton* helpButton = nullptr;

    int state = kIdle;
    int kind = -1;
    std::string fileName;
    std::string payload;
    std::string password;
    bool merge = false;
    std::vector<irr::gui::IGUIButton*> choiceButtons;
    irr::gui::IGUIWindow* choiceDialog = nullptr;
    EditBoxDialog* passwordDialog = nullptr;
    std::unique_ptr<LambdaEditBoxCallback> passwordCallback;
};
