// The file browser: a window in which the pilot picks an item to open, or types
// a name to save under, by walking the folders of an item organizer. Places
// column, navigation bar with one button per path component (and a new-folder
// button when saving), a table sortable by each field, an optional name field
// and Cancel/Open or Save. Every choice goes to the callback; the owner does
// the reading or writing. The GUI root owns the element; after a final report
// (save, open, cancel) it removes itself.
//
// While browsing, the organizer's current folder (for the file-system
// organizer: the process's working directory) changes; the element returns it
// to the folder it found before every final report, and also when it is
// removed without one.
#pragma once

#include "gui/forms/IItemOrganizer.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "gui/widgets/EditBoxDialog.h"

#include <IGUIElement.h>

#include <initializer_list>
#include <list>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIEditBox; }
namespace video { class IVideoDriver; }
}
class AggregateGUIElement;
class BeautifulGUIButton;
class CMBox;
class Drawer2D;
class IAggregatableGUIElement;
class IItemSelectCallback;
class IItemSelectIconSource;
class ILanguagePhrases;
class ItemSelectElement;

// Receives the name typed into the new-folder dialog.
class ItemSelectEditBoxCallback : public IEditBoxDialogCallback {
public:
    explicit ItemSelectEditBoxCallback(ItemSelectElement* element) : element(element) {}
    ~ItemSelectEditBoxCallback() override = default;
    void OnResult(EditBoxDialog* dialog, const wchar_t* text, bool ok) override;

private:
    ItemSelectElement* element;
};

class ItemSelectElement : public irr::gui::IGUIElement {
public:
    // Window form. startPath: the folder to start in and, after its last "/",
    // the preset name. navigationBarID is not used. phrases may be null.
    ItemSelectElement(irr::IrrlichtDevice* device, Drawer2D* drawer, const std::string& startPath,
                      IItemOrganizer* organizer, IItemSelectCallback* callback, irr::s32 listAggregationID,
                      irr::s32 rowAggregationID, irr::s32 barAggregationID, irr::s32 navigationBarID, bool saveMode,
                      IItemSelectIconSource* iconSource,
                      const std::initializer_list<IAggregatableGUIElement*>& extraElements, float widthFraction,
                      float heightFraction, const ILanguagePhrases* phrases, bool modal, const std::regex& filter);
    // Embedded form: places across the top, navigation bar, table, laid into
    // rect of parent (null: the root, which then holds the only reference;
    // with a parent the creator keeps its own reference and drops it).
    // No name field and no buttons, so it never reports a final action.
    ItemSelectElement(irr::IrrlichtDevice* device, Drawer2D* drawer, IItemOrganizer* organizer,
                      IItemSelectCallback* callback, irr::s32 listAggregationID, irr::s32 rowAggregationID,
                      irr::s32 barAggregationID, IItemSelectIconSource* iconSource,
                      const irr::core::rect<irr::s32>& rect, float placesFraction, float navigationFraction,
                      const ILanguagePhrases* phrases, irr::gui::IGUIElement* parent, const std::regex& filter);
    ~ItemSelectElement() override;

    // Goes to a folder; a failure shows a message and keeps the panels.
    virtual void cd(const std::string& path, bool deselectPlace);
    // Deselects the selected file row and reports SELECTION_CLEARED.
    virtual void clearSelection();
    virtual AggregateGUIElement* getFilesAggregation() const { return filesList; }

    bool OnEvent(const irr::SEvent& event) override;
    // Removes the parts replaced during event handling, then draws on.
    void OnPostRender(irr::u32 timeMs) override;

    static const ConstantLanguagePhrases defaultPhrases;

    // Read access for owners and tests.
    irr::gui::IGUIElement* getWindow() const { return window; }
    irr::gui::IGUIEditBox* getNameEditBox() const { return nameEditBox; }
    AggregateGUIElement* getPlacesList() const { return placesList; }
    AggregateGUIElement* getNavigationBar() const { return navigationBar; }
    const std::map<irr::gui::IGUIElement*, std::string>& getPathButtons() const { return pathButtons; }
    BeautifulGUIButton* getMkdirButton() const { return mkdirButton; }
    AggregateGUIElement* getListPanel() const { return listPanel; }
    const std::vector<BeautifulGUIButton*>& getHeaderButtons() const { return headerButtons; }
    const std::vector<IItemOrganizer::Item*>& getItems() const { return items; }
    const std::vector<irr::u32>& getRowItems() const { return rowItems; }
    irr::s32 getSelectedIndex() const { return selectedIndex; }
    irr::s32 getSortField() const { return sortField; }
    bool getSortAscending() const { return sortAscending; }
    BeautifulGUIButton* getOkButton() const { return okButton; }
    BeautifulGUIButton* getCancelButton() const { return cancelButton; }
    CMBox* getOverwriteBox() const { return overwriteBox; }
    const std::string& getStartDirectory() const { return startDirectory; }
    irr::s32 getRowHeight() const { return rowHeight; }
    const irr::core::rect<irr::s32>& getNavigationRect() const { return navigationRect; }
    const irr::core::rect<irr::s32>& getListRect() const { return listRect; }

protected:
    // The three panels (built at construction, after a folder change, after a re-sort).
    void createPlacesGUI(const irr::core::rect<irr::s32>& rect, irr::s32 margin, irr::gui::IGUIElement* parent,
                         irr::s32 rowHeight);
    void createNavigationBar(bool withMkdir, irr::s32 id);
    void createFileList();

private:
    friend class ItemSelectEditBoxCallback;

    // What both forms share: the arguments kept, the phrases handed to the organizer.
    ItemSelectElement(irr::IrrlichtDevice* device, Drawer2D* drawer, IItemOrganizer* organizer,
                      IItemSelectCallback* callback, irr::s32 listAggregationID, irr::s32 rowAggregationID,
                      irr::s32 barAggregationID, IItemSelectIconSource* iconSource, const ILanguagePhrases* phrases,
                      const std::regex& filter, irr::gui::IGUIElement* parent, const irr::core::rect<irr::s32>& rect);
    const std::wstring& phrase(const wchar_t* key) const;
    // A message box with the single button "OK".
    void showError(const wchar_t* key);
    void onSelectionChanged();
    void onSave(bool overwriteConfirmed);
    void onOpen();
    void onSort(irr::s32 field);
    void onNewFolder(const wchar_t* text, bool ok);
    // Back to the start folder, the final report, removal.
    void finish(int action, IItemOrganizer::Item* item, const std::string& path);
    void report(int action, IItemOrganizer::Item* item, const std::string& path);
    // Hides a replaced part now; OnPostRender removes it.
    void retire(irr::gui::IGUIElement* element);
    void deactivateSelectedRow();

    irr::IrrlichtDevice* device;
    Drawer2D* drawer;
    IItemOrganizer* organizer;
    IItemSelectCallback* callback;
    IItemSelectIconSource* iconSource;
    bool saveMode = false;
    irr::gui::IGUIEnvironment* environment = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    const ILanguagePhrases* phrases = nullptr;
    irr::gui::IGUIEditBox* nameEditBox = nullptr;
    AggregateGUIElement* placesList = nullptr;
    AggregateGUIElement* navigationBar = nullptr;
    std::map<irr::gui::IGUIElement*, std::string> pathButtons;
    BeautifulGUIButton* mkdirButton = nullptr;
    AggregateGUIElement* listPanel = nullptr;
    AggregateGUIElement* filesList = nullptr;
    std::vector<BeautifulGUIButton*> headerButtons;
    irr::s32 sortField = 0;
    bool sortAscending = true;
    std::vector<IItemOrganizer::Item*> items;
    irr::s32 selectedIndex = -1;
    std::vector<irr::u32> rowItems;
    BeautifulGUIButton* okButton = nullptr;
    BeautifulGUIButton* cancelButton = nullptr;
    irr::gui::IGUIElement* window = nullptr;
    irr::core::rect<irr::s32> navigationRect;
    irr::core::rect<irr::s32> listRect;
    irr::s32 listAggregationID;
    irr::s32 rowAggregationID;
    irr::s32 barAggregationID;
    irr::s32 rowHeight = 0;
    ItemSelectEditBoxCallback* editBoxCallback = nullptr;
    CMBox* overwriteBox = nullptr;
    std::string startDirectory;
    std::regex filter;
    std::list<irr::gui::IGUIElement*> removalQueue;
    // A final report was made; the destructor need not return to the start folder.
    bool finished = false;
};
