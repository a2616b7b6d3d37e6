#include "gui/forms/LoadSaveSettingsDialog.h"

#include "gui/draw/EngineCompat.h"
#include "gui/forms/EasyWindowItemSelectCallback.h"
#include "gui/forms/IItemOrganizer.h"
#include "gui/forms/IItemSelectIconSource.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/InputSystem.h"
#include "gui/widgets/PaddedButtonFont.h"
#include "util/IniFile.h"
#include "util/Regex.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <set>

using namespace irr;

namespace {

const ConstantLanguagePhrases defaultPhrases{
    {L"LoadSaveSettingsDialog::DELETE", L"Do you really want to delete the following item?:\n%s"},
    {L"LoadSaveSettingsDialog::DELETE_ALL",
     L"Do you really want to delete all items?\nPerhaps it is a good idea to press \"No\" and to create a backup "
     L"first!"},
    {L"LoadSaveSettingsDialog::OVERWRITE", L"%s already exists.\nDo you want to overwrite this item?"},
    {L"LoadSaveSettingsDialog::INVALID_SELECTION", L"Error: Invalid filename."},
    {L"LoadSaveSettingsDialog::NOT_AVAILABLE", L"Error: Selected name not available."},
    {L"LoadSaveSettingsDialog::YES", L"Yes"},
    {L"LoadSaveSettingsDialog::NO", L"No"},
    {L"LoadSaveSettingsDialog::NEW_DIRECTORY",
     L"Please enter the name of the new directory:\nHint: Empty directories will not persist."},
    {L"LoadSaveSettingsDialog::OK", L"Ok"},
    {L"LoadSaveSettingsDialog::CANCEL", L"Close"},
    {L"LoadSaveSettingsDialog::RENAME", L"Please choose a new name/location:"},
    {L"LoadSaveSettingsDialog::BAD_CHAR_SEQUENCE", L"Error: Bad character sequence in name."},
    {L"LoadSaveSettingsDialog::EMPTY_NAMES", L"Error: Empty names are not possible."},
    {L"LoadSaveSettingsDialog::EXPORT_FAILED", L"Error: The file could not be written."},
    {L"LoadSaveSettingsDialog::IMPORT_OVERWRITE",
     L"These items already exist:\n%s\nDo you want to overwrite them?\n\"No\" imports only the other items."},
    {L"LoadSaveSettingsDialog::IMPORT_BAD_NAMES", L"Error: These items were not imported, their names are not valid:\n%s"},
    {L"LoadSaveSettingsDialog::OPEN_BUTTON", L"Open"},
    {L"LoadSaveSettingsDialog::SAVE_BUTTON", L"Save"},
    {L"LoadSaveSettingsDialog::IMPORT_BUTTON", L"Import"},
    {L"LoadSaveSettingsDialog::EXPORT_BUTTON", L"Export"},
    {L"LoadSaveSettingsDialog::DELETE_ALL_BUTTON", L"Delete All"},
    {L"LoadSaveSettingsDialog::NEW_DIRECTORY_BUTTON", L"Create Folder"},
};

// Only asks the icon source for the record icon.
const IItemOrganizer::Item dummyItem{false, "settings.ini", {}, 0, 0};

const char kLayout[] =
    "EleCount = 10\n"
    "Ratio = 1\n"
    "[E0]\nType = Text\nId = ttitle\nRect = 0.015625,0.015625,0.984375,0.078125\nText = Title\n"
    "HAlign = Center\nVAlign = Center\nVisibilityDomain = 0\n"
    "[E1]\nType = Button\nId = bcancel\nRect = 0.015625,0.921875,0.328125,0.984375\nText = Cancel\n"
    "HAlign = \nVAlign = \nVisibilityDomain = 0\n"
    "[E2]\nType = Button\nId = bsaveload\nRect = 0.671875,0.921875,0.984375,0.984375\nText = Save\n"
    "HAlign = \nVAlign = \nVisibilityDomain = 0\n"
    "[E3]\nType = Button\nId = bcreatefolder\nRect = 0.765625,0.1875,0.984375,0.25\nText = Create\\ Folder\n"
    "HAlign = \nVAlign = \nVisibilityDomain = 0\n"
    "[E4]\nType = Button\nId = bimport\nRect = 0.015625,0.1875,0.234375,0.25\nText = Import\n"
    "HAlign = \nVAlign = \nVisibilityDomain = 0\n"
    "[E5]\nType = Button\nId = bexport\nRect = 0.265625,0.1875,0.484375,0.25\nText = Export\n"
    "HAlign = \nVAlign = \nVisibilityDomain = 0\n"
    "[E6]\nType = Button\nId = bdeleteall\nRect = 0.515625,0.1875,0.734375,0.25\nText = Delete\\ All\n"
    "HAlign = \nVAlign = \nVisibilityDomain = 0\n"
    "[E7]\nType = EditBox\nId = eName\nRect = 0.015625,0.09375,0.984375,0.15625\nText = \nDefault = \n"
    "EditType = STRING_EDIT\nHAlign = Left\nVAlign = Center\nVisibilityDomain = 0\n"
    "[E8]\nType = SpecialRectangle\nId = slist\nRect = 0.015625,0.265625,0.984375,0.90625\nText = \n"
    "HAlign = \nVAlign = \nVisibilityDomain = 0\n"
    "[E9]\nType = Button\nId = bload\nRect = 0.34375,0.921875,0.65625,0.984375\nText = Open\n"
    "HAlign = Center\nVAlign = Center\nVisibilityDomain = 0\n";

const core::rect<s32> kNoDialogArea(0, 0, 0, 0);
// Pixels a button's label keeps from the button's left and right edges.
constexpr s32 kLabelMargin = 6;

core::rect<s32> screenRectOf(IrrlichtDevice* device) {
    const core::dimension2d<u32> s = device->getVideoDriver()->getScreenSize();
    return core::rect<s32>(0, 0, static_cast<s32>(s.Width), static_cast<s32>(s.Height));
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Characters that would break the store's file or the list: NUL, line feed, carriage return.
bool hasLineOrNul(const std::string& name) { return name.find_first_of(std::string("\0\n\r", 3)) != std::string::npos; }

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A section name the dialog can list, open and move: a '/'-path with a last
// part, under the same rules as a name the pilot types.
bool isRecordName(const std::string& name) {
    return startsWith(name, "/") && name.back() != '/' && !contains(name, "..") && !contains(name, "//") &&
           !hasLineOrNul(name);
}

// Names for a message, one a line: the first few, control characters shown as '?'.
std::string nameLines(const std::vector<std::string>& names) {
    constexpr size_t kShown = 8;
    std::string text;
    for (size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i > 0) text += '\n';
        for (char c : names[i]) text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    if (names.size() > kShown) text += "\n...";
    return text;
}

// The sections inside the folder, in the store's order.
std::vector<std::string> sectionsUnder(const IniFile& ini, const std::string& folder) {
    const std::string prefix = folder + "/";
    std::vector<std::string> found;
    for (auto it = ini.sections.lower_bound(prefix); it != ini.sections.end() && startsWith(it->first, prefix); ++it)
        found.push_back(it->first);
    return found;
}

template <class T>
T* adopt(AggregateGUIElement* parent, T* element) {
    parent->addSubElement(element);
    element->drop();
    return element;
}

} // namespace

void NameEditCallback::OnResult(EditBoxDialog* nameDialog, const wchar_t* text, bool ok) {
    dialog->onNameDialog(nameDialog, text, ok);
}

LoadSaveSettingsDialog::LoadSaveSettingsDialog(ILoadSaveSettingsCallback* callback_, IrrlichtDevice* device_,
                                               Drawer2D* drawer_, IniFile* ini_, const wchar_t* title,
                                               Capabilities capabilities_, s32 aggregatableID_, s32 rowAggregationID_,
                                               s32 iconAggregationID_, s32 listAggregationID_,
                                               IItemSelectIconSource* iconSource_, const char* importExportFile,
                                               bool modal, s32 deleteButtonID_, s32 moveButtonID_,
                                               const wchar_t* initialName,
                                               const IndicationFunction* indicationOverride_)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, device_->getGUIEnvironment(),
                       device_->getGUIEnvironment()->getRootGUIElement(), -1, screenRectOf(device_)),
      device(device_),
      ini(ini_),
      callback(callback_),
      aggregatableID(aggregatableID_),
      iconAggregationID(iconAggregationID_),
      listAggregationID(listAggregationID_),
      rowAggregationID(rowAggregationID_),
      drawer(drawer_),
      deleteButtonID(deleteButtonID_),
      moveButtonID(moveButtonID_),
      capabilities(capabilities_),
      indicationOverride(indicationOverride_ ? *indicationOverride_
                                             : IndicationFunction([](const std::wstring& name, IniFile*,
                                                                     const std::string&) { return name; })),
      iconSource(iconSource_) {
    if (importExportFile) {
        importExportPath = importExportFile;
        if (!isStringSuffixEqual<std::string>(importExportPath, ".ini")) importExportPath += ".ini";
    }
    if (iconSource) {
        folderTexture = iconSource->getFolderIcon();
        itemTexture = iconSource->getItemIcon(dummyItem);
    }

    IniFile layout;
    layout.setFromString(kLayout);
    gui::IGUIWindow* w = addWindowForRatio(Environment, &layout, screenRectOf(device), modal, this, -1);
    w->setDraggable(false);
    window = w;
    windowPlace = w->getRelativePosition();
    const core::rect<s32> inside(0, 0, w->getRelativePosition().getWidth(), w->getRelativePosition().getHeight());
    gui = new GUI(Environment, &layout, inside, window, true);

    titleText = gui->getElement("ttitle");
    cancelButton = gui->getElement("bcancel");
    saveLoadButton = gui->getElement("bsaveload");
    createFolderButton = gui->getElement("bcreatefolder");
    importButton = gui->getElement("bimport");
    exportButton = gui->getElement("bexport");
    deleteAllButton = gui->getElement("bdeleteall");
    nameEditBox = gui->getElement("eName");
    loadButton = gui->getElement("bload");
    titleText->setText(title ? title : L"");
    importButton->setVisible(importExportFile != nullptr);
    exportButton->setVisible(importExportFile != nullptr);
    loadButton->setVisible(capabilities == CAN_SAVE_AND_OPEN);
    // Long labels ("Create Folder", "Delete") would run to their buttons' edges.
    paddedFont = new PaddedButtonFont(Environment, kLabelMargin);
    for (gui::IGUIElement* b : {cancelButton, saveLoadButton, createFolderButton, importButton, exportButton,
                                deleteAllButton, loadButton})
        if (auto* button = dynamic_cast<gui::IGUIButton*>(b)) button->setOverrideFont(paddedFont);
    listRect = gui->getSpecialRectangle("slist");

    fillList(initialName);
    setLanguage(&defaultPhrases);
    nameEditCallback = new NameEditCallback(this);
    drop(); // the GUI root owns the dialog now
}

LoadSaveSettingsDialog::~LoadSaveSettingsDialog() {
    delete gui;
    delete nameEditCallback;
    if (paddedFont) paddedFont->drop();
}

gui::IGUIElement* LoadSaveSettingsDialog::getLayoutElement(const std::string& id) const { return gui->getElement(id); }

CMBox* LoadSaveSettingsDialog::getPendingBox() const {
    for (CMBox* box : {deleteAllBox, deleteBox, overwriteBox, moveOverwriteBox, importOverwriteBox})
        if (box) return box;
    return nullptr;
}

std::wstring LoadSaveSettingsDialog::phrase(const wchar_t* key) const {
    return phrases->getPhrase(key, &defaultPhrases);
}

std::wstring LoadSaveSettingsDialog::phrase(const wchar_t* key, const std::string& argument) const {
    return phrases->getPhrase(key, {convertUtf8ToWString(argument)}, &defaultPhrases);
}

void LoadSaveSettingsDialog::setLanguage(const ILanguagePhrases* newPhrases) {
    phrases = newPhrases ? newPhrases : &defaultPhrases;
    saveLoadButton->setText(phrase(capabilities == CAN_OPEN ? L"LoadSaveSettingsDialog::OPEN_BUTTON"
                                                            : L"LoadSaveSettingsDialog::SAVE_BUTTON")
                                .c_str());
    loadButton->setText(phrase(L"LoadSaveSettingsDialog::OPEN_BUTTON").c_str());
    cancelButton->setText(phrase(L"LoadSaveSettingsDialog::CANCEL").c_str());
    importButton->setText(phrase(L"LoadSaveSettingsDialog::IMPORT_BUTTON").c_str());
    exportButton->setText(phrase(L"LoadSaveSettingsDialog::EXPORT_BUTTON").c_str());
    deleteAllButton->setText(phrase(L"LoadSaveSettingsDialog::DELETE_ALL_BUTTON").c_str());
    createFolderButton->setText(phrase(L"LoadSaveSettingsDialog::NEW_DIRECTORY_BUTTON").c_str());
}

void LoadSaveSettingsDialog::setIndicationOverideFunction(const IndicationFunction& function) {
    indicationOverride = function;
}

void LoadSaveSettingsDialog::fillList(const wchar_t* nameText) {
    selectedIndex = -1;
    if (list) list->remove();
    list = new AggregateGUIElement(Environment, 1.0f, 1.0f, 1.0f, 1.0f, false, false, true, {}, {}, false,
                                   listAggregationID, nullptr, window, listRect);
    list->drop(); // the window holds it
    entries.clear();
    entries.reallocate(static_cast<u32>(ini->sections.size() + 1));
    nameEditBox->setText(nameText ? nameText : L"");

    if (!currentPath.empty()) {
        entries.push_back({currentPath.substr(0, currentPath.rfind('/')), true});
        addRowToList(folderTexture, "..", false);
    }
    const std::string prefix = currentPath + "/";
    std::set<std::string> listedFolders;
    for (const std::string& section : sectionsUnder(*ini, currentPath)) {
        const std::string rest = section.substr(prefix.size());
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) {
            entries.push_back({section, false});
            addRowToList(itemTexture, rest, true);
        } else if (listedFolders.insert(rest.substr(0, slash)).second) {
            entries.push_back({prefix + rest.substr(0, slash), true});
            addRowToList(folderTexture, rest.substr(0, slash), true);
        }
    }
}

void LoadSaveSettingsDialog::addRowToList(video::ITexture* icon, const std::string& name, bool withButtons) {
    auto spacer = [&](f32 space, f32 aspect, bool keepAspect) {
        return new EmptyGUIElement(Environment, space, aspect, space, aspect, keepAspect, false, aggregatableID,
                                   nullptr, nullptr, kNoDialogArea);
    };
    AggregateGUIElement* row = adopt(list, new AggregateGUIElement(Environment, 0.15f, 1.0f, 0.15f, 1.0f, false, true,
                                                                   false, {}, {}, true, rowAggregationID, nullptr,
                                                                   nullptr, kNoDialogArea));
    adopt(row, spacer(0.025f, 1.0f, false));
    if (icon) {
        AggregateGUIElement* column = adopt(row, new AggregateGUIElement(Environment, 0.2f, 1.0f, 0.2f, 1.0f, false,
                                                                         false, false, {}, {}, false, iconAggregationID,
                                                                         nullptr, nullptr, kNoDialogArea));
        adopt(column, spacer(0.1f, 1.0f, false));
        adopt(column, new BeautifulGUIImage(drawer, icon, Environment, 0.9f, true, aggregatableID,
                                            video::SColor(0xFFFFFFFF), nullptr, nullptr, kNoDialogArea));
        adopt(column, spacer(0.1f, 1.0f, false));
    } else {
        adopt(row, spacer(0.2f, 1.0f, false));
    }
    adopt(row, spacer(0.025f, 1.0f, false));

    const std::wstring wideName = convertUtf8ToWString(name);
    const std::string path = currentPath + (startsWith(name, "/") ? "" : "/") + name;
    const std::wstring shown = indicationOverride(wideName, ini, path);
    gui::IGUISkin* skin = Environment->getSkin();
    const video::SColor textColor = skin ? skin->getColor(gui::EGDC_BUTTON_TEXT) : video::SColor(0xFFFFFFFF);
    adopt(row, new BeautifulGUIText(shown.c_str(), textColor, 0.0f, nullptr, false, true, Environment, 1.3f, -1, 1.0f,
                                    nullptr, nullptr, kNoDialogArea));

    if (withButtons) {
        const std::pair<s32, const wchar_t*> buttons[] = {{moveButtonID, L"Move"}, {deleteButtonID, L"Delete"}};
        for (const auto& [id, label] : buttons) {
            // A non-negative id lets the skin draw the button as an icon.
            gui::IGUIButton* button = Environment->addButton(kNoDialogArea, nullptr, id, id < 0 ? label : L"", nullptr);
            button->setOverrideFont(paddedFont);
            adopt(row, new AggregatableGUIElementAdapter(Environment, 0.2f, 1.75f, false, button, false, aggregatableID,
                                                         nullptr, nullptr, kNoDialogArea));
        }
    } else {
        adopt(row, spacer(0.2f, 1.75f, true));
        adopt(row, spacer(0.2f, 1.75f, true));
    }
}

std::string LoadSaveSettingsDialog::pathOfName(const std::string& name) const {
    return currentPath + (startsWith(name, "/") ? "" : "/") + name;
}

void LoadSaveSettingsDialog::showError(const std::wstring& text, const std::wstring& button) {
    new CMBox(device, text, 0.75f, 0.75f, button.c_str(), nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT,
              gui::EGUIA_UPPERLEFT);
}

CMBox* LoadSaveSettingsDialog::askYesNo(const std::wstring& text, float fraction) {
    CMBox* box = new CMBox(device, text, fraction, fraction, phrase(L"LoadSaveSettingsDialog::YES").c_str(),
                           phrase(L"LoadSaveSettingsDialog::NO").c_str(), -1, -1, true, gui::EGUIA_UPPERLEFT,
                           gui::EGUIA_UPPERLEFT);
    addChild(box); // its answer comes to the dialog, and it goes with the dialog
    return box;
}

void LoadSaveSettingsDialog::report(ILoadSaveSettingsCallback::Action action, const std::string& path) {
    grab();
    if (callback)
        callback->OnResult(this, ini, action, action == ILoadSaveSettingsCallback::CANCELLED ? nullptr : path.c_str(),
                           modified);
    remove();
    drop();
}

void LoadSaveSettingsDialog::openOrSave(bool open) {
    const std::string name = convertWStringToUtf8String(nameEditBox->getText());
    if (name.empty() || contains(name, "..") || name.back() == '/') {
        showError(phrase(L"LoadSaveSettingsDialog::INVALID_SELECTION"), phrase(L"LoadSaveSettingsDialog::OK"));
        return;
    }
    if (contains(name, "//") || hasLineOrNul(name)) {
        showError(phrase(L"LoadSaveSettingsDialog::BAD_CHAR_SEQUENCE"), phrase(L"LoadSaveSettingsDialog::OK"));
        return;
    }
    const std::string path = pathOfName(name);
    if (ini->isSectionAvailable(path)) {
        if (open) {
            report(ILoadSaveSettingsCallback::OPEN, path);
        } else {
            overwriteBox = askYesNo(phrase(L"LoadSaveSettingsDialog::OVERWRITE", path), 0.9f);
        }
    } else if (open) {
        showError(phrase(L"LoadSaveSettingsDialog::NOT_AVAILABLE"), phrase(L"LoadSaveSettingsDialog::OK"));
    } else {
        report(ILoadSaveSettingsCallback::SAVE, path);
    }
}

void LoadSaveSettingsDialog::onSelectionChanged() {
    s32 active = -1;
    for (u32 i = 0; i < list->getSubElementCount(); ++i) {
        if (list->getSubElement(i)->isActive()) {
            active = static_cast<s32>(i);
            break;
        }
    }
    const double now = widgetSecs(); // the program clock, which tests may step by hand
    if (active >= 0) {
        if (active == selectedIndex) return;
        const ListEntry& entry = entries[static_cast<u32>(active)];
        if (entry.isFolder) {
            currentPath = entry.path;
            refillPending = true; // the list is still handling the tap
            selectedIndex = -1;
            return;
        }
        const size_t slash = entry.path.rfind('/');
        nameEditBox->setText(
            convertUtf8ToWString(slash == std::string::npos ? entry.path : entry.path.substr(slash + 1)).c_str());
        selectedIndex = active;
        lastSelectionTime = now;
        return;
    }
    if (selectedIndex == -1) return;
    selectedIndex = -1;
    const double sinceSelection = now - lastSelectionTime;
    lastSelectionTime = now;
    // A quick second tap opens, where the dialog may open at all.
    if (sinceSelection < 0.5 && (capabilities == CAN_OPEN || capabilities == CAN_SAVE_AND_OPEN)) openOrSave(true);
}

bool LoadSaveSettingsDialog::onRowButton(gui::IGUIElement* button) {
    for (u32 i = 0; i < list->getSubElementCount() && i < entries.size(); ++i) {
        auto* row = static_cast<AggregateGUIElement*>(list->getSubElement(i));
        if (row->getSubElementCount() < 6) continue;
        if (getFirstGUIElementChild(row->getSubElement(4)) == button) {
            moveIndex = i;
            moveDialog = new EditBoxDialog(
                nameEditCallback, device, phrase(L"LoadSaveSettingsDialog::RENAME").c_str(),
                phrase(L"LoadSaveSettingsDialog::OK").c_str(), phrase(L"LoadSaveSettingsDialog::CANCEL").c_str(),
                convertUtf8ToWString(entries[i].path).c_str(), true, false, L'\u00B7', nullptr);
            addChild(moveDialog);
            return true;
        }
        if (getFirstGUIElementChild(row->getSubElement(5)) == button) {
            deleteIndex = i;
            deleteBox = askYesNo(phrase(L"LoadSaveSettingsDialog::DELETE", entries[i].path), 0.75f);
            return true;
        }
    }
    return false;
}

void LoadSaveSettingsDialog::onNameDialog(EditBoxDialog* nameDialog, const wchar_t* text, bool ok) {
    const bool move = nameDialog == moveDialog;
    moveDialog = nullptr;
    newFolderDialog = nullptr;
    if (!ok) return;
    const std::string name = convertWStringToUtf8String(text ? text : L"");
    if (move) {
        onMoveName(name);
    } else {
        onNewFolderName(name);
    }
}

void LoadSaveSettingsDialog::onMoveName(const std::string& text) {
    if (text.empty()) {
        showError(phrase(L"LoadSaveSettingsDialog::EMPTY_NAMES"), L"OK");
        return;
    }
    std::string target = startsWith(text, "/") ? text : "/" + text;
    while (!target.empty() && target.back() == '/') target.pop_back();
    if (target.empty()) {
        showError(phrase(L"LoadSaveSettingsDialog::EMPTY_NAMES"), L"OK");
        return;
    }
    if (contains(target, "..") || contains(target, "//") || hasLineOrNul(target)) {
        showError(phrase(L"LoadSaveSettingsDialog::BAD_CHAR_SEQUENCE"), L"OK");
        return;
    }
    if (moveIndex >= entries.size()) return;
    const ListEntry entry = entries[moveIndex];
    if (target == entry.path) return;

    pendingMoves.clear();
    if (entry.isFolder) {
        for (const std::string& section : sectionsUnder(*ini, entry.path))
            pendingMoves.emplace_back(section, target + section.substr(entry.path.size()));
    } else {
        pendingMoves.emplace_back(entry.path, target);
    }
    // A target that is itself moved away is not replaced; any other existing target is, after a Yes.
    std::set<std::string> sources;
    for (const auto& move : pendingMoves) sources.insert(move.first);
    for (const auto& move : pendingMoves) {
        if (ini->isSectionAvailable(move.second) && !sources.count(move.second)) {
            moveOverwriteBox = askYesNo(phrase(L"LoadSaveSettingsDialog::OVERWRITE", move.second), 0.9f);
            return;
        }
    }
    moveNow();
}

void LoadSaveSettingsDialog::moveNow() {
    // All sources are taken out before any target is written, so a folder
    // moved into or out of itself loses nothing.
    std::vector<std::pair<std::string, IniFile::Section>> taken;
    for (const auto& move : pendingMoves) {
        taken.emplace_back(move.second, ini->getSection(move.first));
        ini->removeSection(move.first);
        modified = true;
    }
    for (const auto& section : taken) ini->setSection(section.first, section.second);
    pendingMoves.clear();
    fillList(nullptr);
}

void LoadSaveSettingsDialog::onNewFolderName(const std::string& name) {
    if (name.empty()) {
        showError(phrase(L"LoadSaveSettingsDialog::EMPTY_NAMES"), L"OK");
        return;
    }
    if (contains(name, "..") || contains(name, "/") || hasLineOrNul(name)) {
        showError(phrase(L"LoadSaveSettingsDialog::BAD_CHAR_SEQUENCE"), L"OK");
        return;
    }
    currentPath += "/" + name;
    fillList(nullptr);
}

void LoadSaveSettingsDialog::deleteEntry(u32 index) {
    if (index >= entries.size()) return;
    const ListEntry entry = entries[index];
    if (entry.isFolder) {
        for (const std::string& section : sectionsUnder(*ini, entry.path)) {
            ini->removeSection(section);
            modified = true;
        }
    } else if (ini->isSectionAvailable(entry.path)) {
        ini->removeSection(entry.path);
        modified = true;
    }
    fillList(nullptr);
}

void LoadSaveSettingsDialog::importFrom(const std::string& path) {
    const IniFile imported(path);
    pendingImport.clear();
    refusedImport.clear();
    std::vector<std::string> existing;
    for (const auto& section : imported.sections) {
        if (!isRecordName(section.first)) {
            refusedImport.push_back(section.first);
            continue;
        }
        pendingImport.push_back(section);
        if (ini->isSectionAvailable(section.first)) existing.push_back(section.first);
    }
    if (!existing.empty()) {
        importOverwriteBox = askYesNo(phrase(L"LoadSaveSettingsDialog::IMPORT_OVERWRITE", nameLines(existing)), 0.9f);
        return;
    }
    importNow(false);
}

void LoadSaveSettingsDialog::importNow(bool replaceExisting) {
    // A record is taken whole: the keys of two records never mix.
    for (const auto& record : pendingImport) {
        if (!replaceExisting && ini->isSectionAvailable(record.first)) continue;
        ini->setSection(record.first, record.second);
        modified = true;
    }
    pendingImport.clear();
    fillList(nullptr);
    if (!refusedImport.empty())
        showError(phrase(L"LoadSaveSettingsDialog::IMPORT_BAD_NAMES", nameLines(refusedImport)),
                  phrase(L"LoadSaveSettingsDialog::OK"));
    refusedImport.clear();
}

bool LoadSaveSettingsDialog::exportTo(const std::string& path) {
    if (ini->save(path)) return true;
    showError(phrase(L"LoadSaveSettingsDialog::EXPORT_FAILED"), phrase(L"LoadSaveSettingsDialog::OK"));
    return false;
}

void LoadSaveSettingsDialog::openBrowser(bool saveMode) {
    // The browser is modal over the dialog, so the dialog is there when the browser reports.
    auto onSelect = [this, saveMode](IItemSelectCallback::Action action, IItemOrganizer::Item*, const std::string& path,
                                     ItemSelectElement*, IItemOrganizer*) {
        if (saveMode && action == IItemSelectCallback::SAVE_CHOSEN) exportTo(path);
        if (!saveMode && action == IItemSelectCallback::OPEN_CHOSEN) importFrom(path);
    };
    createItemSelectElement(device, drawer, importExportPath, listAggregationID, rowAggregationID, iconAggregationID,
                            -1, saveMode, onSelect, iconSource, 0.98f, 0.98f, phrases, true,
                            compileRegex(".*\\.ini"));
}

bool LoadSaveSettingsDialog::OnEvent(const SEvent& event) {
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        if (event.KeyInput.Key == kKeyBrowserBack && !event.KeyInput.PressedDown)
            report(ILoadSaveSettingsCallback::CANCELLED, "");
        return true;
    }
    if (event.EventType != EET_GUI_EVENT) return gui::IGUIElement::OnEvent(event);
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
    case gui::EGET_BUTTON_CLICKED:
        if (caller == cancelButton) {
            report(ILoadSaveSettingsCallback::CANCELLED, "");
        } else if (caller == saveLoadButton) {
            openOrSave(capabilities == CAN_OPEN);
        } else if (caller == loadButton) {
            openOrSave(true);
        } else if (caller == importButton || caller == exportButton) {
            openBrowser(caller == exportButton);
        } else if (caller == deleteAllButton) {
            deleteAllBox = askYesNo(phrase(L"LoadSaveSettingsDialog::DELETE_ALL"), 0.9f);
        } else if (caller == createFolderButton) {
            newFolderDialog = new EditBoxDialog(
                nameEditCallback, device, phrase(L"LoadSaveSettingsDialog::NEW_DIRECTORY").c_str(),
                phrase(L"LoadSaveSettingsDialog::OK").c_str(), phrase(L"LoadSaveSettingsDialog::CANCEL").c_str(), L"",
                true, false, L'\u00B7', nullptr);
            addChild(newFolderDialog);
        } else if (!onRowButton(caller)) {
            // Also the buttons of the dialog's own boxes, which ask the dialog first.
            return gui::IGUIElement::OnEvent(event);
        }
        return true;
    case gui::EGET_MESSAGEBOX_YES:
        if (caller && caller == deleteAllBox) {
            deleteAllBox = nullptr;
            // Only the records: other sections of the store belong to its owner.
            for (auto it = ini->sections.lower_bound("/"); it != ini->sections.end() && startsWith(it->first, "/");) {
                it = ini->sections.erase(it);
                modified = true;
            }
            fillList(nullptr);
        } else if (caller && caller == deleteBox) {
            deleteBox = nullptr;
            deleteEntry(deleteIndex);
        } else if (caller && caller == overwriteBox) {
            overwriteBox = nullptr;
            report(ILoadSaveSettingsCallback::SAVE, pathOfName(convertWStringToUtf8String(nameEditBox->getText())));
        } else if (caller && caller == moveOverwriteBox) {
            moveOverwriteBox = nullptr;
            moveNow();
        } else if (caller && caller == importOverwriteBox) {
            importOverwriteBox = nullptr;
            importNow(true);
        } else {
            return gui::IGUIElement::OnEvent(event);
        }
        return true;
    case gui::EGET_MESSAGEBOX_NO:
        if (caller && caller == importOverwriteBox) {
            importOverwriteBox = nullptr;
            importNow(false);
        }
        deleteAllBox = overwriteBox = deleteBox = moveOverwriteBox = importOverwriteBox = nullptr;
        pendingMoves.clear();
        return gui::IGUIElement::OnEvent(event);
    case gui::EGET_LISTBOX_CHANGED: onSelectionChanged(); return true;
    default: return gui::IGUIElement::OnEvent(event);
    }
}

void LoadSaveSettingsDialog::OnPostRender(u32 timeMs) {
    gui::IGUIElement::OnPostRender(timeMs);
    // While the on-screen keyboard shows, the window stands above it, so that
    // Save, Open and Close stay in reach; as high as the screen, its title and
    // name field go above the top meanwhile.
    if (freeBottom) window->setRelativePosition(windowPlace + core::vector2di(0, liftAboveKeyboard(windowPlace, freeBottom(), true)));
    if (refillPending) {
        refillPending = false;
        fillList(nullptr);
    }
}
