// A dialog that keeps named records in one IniFile as if they were files in
// folders: every record is a section whose name is a '/'-path ("/Training/
// Circuit"), and a folder exists only while some section name continues its
// path. The pilot opens or saves a record by name, moves, renames and deletes
// records and folders, creates folders, imports the records of an ".ini" file
// and exports the whole store to one. The dialog edits the IniFile in memory
// only, asks before anything is replaced or removed, and reports the choice
// and whether the store changed to its owner, who writes the file. It belongs
// to the GUI root and removes itself after its one report.
#pragma once

#include "gui/forms/ILoadSaveSettingsCallback.h"

#include "gui/widgets/EditBoxDialog.h"
#include "util/IniFile.h"

#include <IGUIElement.h>
#include <IGUIFont.h>
#include <irrArray.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class AggregateGUIElement;
class CMBox;
class Drawer2D;
class GUI;
class IItemSelectIconSource;
class ILanguagePhrases;
class LoadSaveSettingsDialog;
namespace irr {
class IrrlichtDevice;
namespace video {
class ITexture;
}
} // namespace irr

// Receives the move and new-folder name dialogs of its store dialog.
class NameEditCallback : public IEditBoxDialogCallback {
public:
    explicit NameEditCallback(LoadSaveSettingsDialog* dialog) : dialog(dialog) {}
    void OnResult(EditBoxDialog* nameDialog, const wchar_t* text, bool ok) override;

private:
    LoadSaveSettingsDialog* dialog;
};

class LoadSaveSettingsDialog : public irr::gui::IGUIElement {
public:
    // What the main button does; only CAN_SAVE_AND_OPEN shows the separate Open button.
    enum Capabilities { CAN_OPEN = 0, CAN_SAVE = 1, CAN_SAVE_AND_OPEN = 2 };

    // The text a row shows for a name, given the store and the row's full path.
    using IndicationFunction =
        std::function<std::wstring(const std::wstring& name, IniFile* ini, const std::string& path)>;

    struct ListEntry {
        std::string path; // section of a record, path of a folder, or the parent folder for ".."
        bool isFolder = false;
    };

    // A null importExportFile hides Import and Export; a null initialName
    // leaves the name field empty; a null indication shows names unchanged.
    LoadSaveSettingsDialog(ILoadSaveSettingsCallback* callback, irr::IrrlichtDevice* device, Drawer2D* drawer,
                           IniFile* ini, const wchar_t* title, Capabilities capabilities, irr::s32 aggregatableID,
                           irr::s32 rowAggregationID, irr::s32 iconAggregationID, irr::s32 listAggregationID,
                           IItemSelectIconSource* iconSource, const char* importExportFile, bool modal,
                           irr::s32 deleteButtonID, irr::s32 moveButtonID, const wchar_t* initialName,
                           const IndicationFunction* indicationOverride);
    ~LoadSaveSettingsDialog() override;

    // Keeps the phrase set (built-in English for anything it lacks) and sets the button texts.
    void setLanguage(const ILanguagePhrases* phrases);
    // The lowest screen row the window may reach while it is shown (the top of
    // the on-screen keyboard); without it the window stays where it opened.
    void setFreeBottom(std::function<int()> freeBottom) { this->freeBottom = std::move(freeBottom); }
    // Used by rows built from the next refill on.
    void setIndicationOverideFunction(const IndicationFunction& function);
    // Rebuilds the rows of the current folder; the name field gets nameText (empty when null).
    void fillList(const wchar_t* nameText);
    void addRowToList(irr::video::ITexture* icon, const std::string& name, bool withButtons);
    // Checks the name field and opens or saves that record of the current folder.
    void openOrSave(bool open);

    // The store side of Import and Export, called with the file the browser chose.
    // Takes the file's records whole, after asking before existing ones are
    // replaced; sections with names that are no sound record paths are left
    // out and named to the pilot. An unreadable file adds nothing.
    void importFrom(const std::string& path);
    // Writes the whole store; a failure is shown to the pilot and returned as false.
    bool exportTo(const std::string& path);

    bool OnEvent(const irr::SEvent& event) override;
    void OnPostRender(irr::u32 timeMs) override;

    // For the owner's tests and for scenes that point at the parts.
    irr::gui::IGUIElement* getWindow() const { return window; }
    irr::gui::IGUIElement* getLayoutElement(const std::string& id) const;
    AggregateGUIElement* getList() const { return list; }
    const irr::core::array<ListEntry>& getEntries() const { return entries; }
    const std::string& getCurrentPath() const { return currentPath; }
    const std::string& getImportExportPath() const { return importExportPath; }
    irr::s32 getSelectedIndex() const { return selectedIndex; }
    bool isModified() const { return modified; }
    CMBox* getPendingBox() const;
    EditBoxDialog* getPendingNameDialog() const { return moveDialog ? moveDialog : newFolderDialog; }

private:
    friend class NameEditCallback;

    std::wstring phrase(const wchar_t* key) const;
    std::wstring phrase(const wchar_t* key, const std::string& argument) const;
    // A box that is not the dialog's child, so it outlives a closing dialog.
    void showError(const std::wstring& text, const std::wstring& button);
    CMBox* askYesNo(const std::wstring& text, float fraction);
    // Reports and removes the dialog: nothing of it may be touched afterwards.
    void report(ILoadSaveSettingsCallback::Action action, const std::string& path);
    std::string pathOfName(const std::string& name) const;
    void onSelectionChanged();
    // False when the button is no row's move or delete button.
    bool onRowButton(irr::gui::IGUIElement* button);
    void onNameDialog(EditBoxDialog* nameDialog, const wchar_t* text, bool ok);
    void onMoveName(const std::string& text);
    void onNewFolderName(const std::string& text);
    // Moves the sections of the pending move to their targets at once.
    void moveNow();
    // Stores the pending import's records; existing ones only when replaceExisting.
    void importNow(bool replaceExisting);
    void deleteEntry(irr::u32 index);
    void openBrowser(bool saveMode);

    irr::IrrlichtDevice* device;
    IniFile* ini;
    ILoadSaveSettingsCallback* callback;
    std::string importExportPath;
    GUI* gui = nullptr;
    CMBox* deleteAllBox = nullptr;
    EditBoxDialog* moveDialog = nullptr;
    irr::u32 moveIndex = 0;
    CMBox* deleteBox = nullptr;
    irr::u32 deleteIndex = 0;
    CMBox* overwriteBox = nullptr;
    EditBoxDialog* newFolderDialog = nullptr;
    // The move waiting for the answer to its overwrite question: (from, to) section pairs.
    CMBox* moveOverwriteBox = nullptr;
    std::vector<std::pair<std::string, std::string>> pendingMoves;
    // The import waiting for the answer to its overwrite question, and the names it leaves out.
    CMBox* importOverwriteBox = nullptr;
    std::vector<std::pair<std::string, IniFile::Section>> pendingImport;
    std::vector<std::string> refusedImport;
    irr::s32 aggregatableID;
    irr::s32 iconAggregationID;
    irr::s32 listAggregationID;
    irr::s32 rowAggregationID;
    irr::video::ITexture* folderTexture = nullptr;
    irr::video::ITexture* itemTexture = nullptr;
    Drawer2D* drawer;
    irr::s32 deleteButtonID;
    irr::s32 moveButtonID;
    std::string currentPath;
    irr::core::array<ListEntry> entries;
    irr::s32 selectedIndex = -1;
    NameEditCallback* nameEditCallback = nullptr;
    Capabilities capabilities;
    bool modified = false;
    double lastSelectionTime = 0.0;
    bool refillPending = false;
    IndicationFunction indicationOverride;
    IItemSelectIconSource* iconSource;
    irr::gui::IGUIElement* window = nullptr;
    irr::core::rect<irr::s32> windowPlace;
    std::function<int()> freeBottom;
    // Every button's override font (the buttons hold it; the dialog its own reference).
    irr::gui::IGUIFont* paddedFont = nullptr;
    irr::gui::IGUIElement* titleText = nullptr;
    irr::gui::IGUIElement* cancelButton = nullptr;
    irr::gui::IGUIElement* saveLoadButton = nullptr;
    irr::gui::IGUIElement* createFolderButton = nullptr;
    irr::gui::IGUIElement* importButton = nullptr;
    irr::gui::IGUIElement* exportButton = nullptr;
    irr::gui::IGUIElement* deleteAllButton = nullptr;
    irr::gui::IGUIElement* nameEditBox = nullptr;
    irr::gui::IGUIElement* loadButton = nullptr;
    AggregateGUIElement* list = nullptr;
    irr::core::rect<irr::s32> listRect;
    const ILanguagePhrases* phrases = nullptr;
};
