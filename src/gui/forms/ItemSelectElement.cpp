#include "gui/forms/ItemSelectElement.h"

#include "gui/forms/IItemSelectCallback.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>

using namespace irr;

const ConstantLanguagePhrases ItemSelectElement::defaultPhrases = {
    {L"ItemSelectElement::NAME", L"Name:"},
    {L"ItemSelectElement::PLACES", L"Places:"},
    {L"ItemSelectElement::CANCEL", L"Cancel"},
    {L"ItemSelectElement::OPEN", L"Open"},
    {L"ItemSelectElement::SAVE", L"Save"},
    {L"ItemSelectElement::MKDIR_ERROR", L"Error while creating new directory."},
    {L"ItemSelectElement::MKDIR_DESC", L"Please enter the name of the new directory:"},
    {L"ItemSelectElement::OK", L"OK"},
    {L"ItemSelectElement::EMPTY_FILENAME", L"Error: No filename specified."},
    {L"ItemSelectElement::ASK_OVERWRITE", L"Do you want to overwrite the existing file?"},
    {L"ItemSelectElement::YES", L"Yes"},
    {L"ItemSelectElement::NO", L"No"},
    {L"ItemSelectElement::NO_SELECTION", L"Error: No file selected."},
    {L"ItemSelectElement::UNSUCCESSFUL_CD", L"Error: Unable to change directory.\nPlease check your permissions."},
};

namespace {

const core::rect<s32> kNoItemArea(0, 0, 0, 0);

core::dimension2d<u32> screenOf(IrrlichtDevice* device) { return device->getVideoDriver()->getScreenSize(); }

// The height unit of the browser: a share of the screen's geometric mean side.
s32 unitOf(const core::dimension2d<u32>& screen, double factor) {
    const u32 area = screen.Width * screen.Height;
    return static_cast<s32>(std::sqrt(static_cast<double>(area)) * factor);
}

void sendKey(gui::IGUIElement* element, EKEY_CODE key, bool pressedDown) {
    SEvent e{};
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = pressedDown;
    element->OnEvent(e);
}

}  // namespace

void ItemSelectEditBoxCallback::OnResult(EditBoxDialog*, const wchar_t* text, bool ok) {
    element->onNewFolder(text, ok);
}

ItemSelectElement::ItemSelectElement(IrrlichtDevice* device_, Drawer2D* drawer_, const std::string& startPath,
                                     IItemOrganizer* organizer_, IItemSelectCallback* callback_,
                                     s32 listAggregationID_, s32 rowAggregationID_, s32 barAggregationID_,
                                     s32 navigationBarID, bool saveMode_, IItemSelectIconSource* iconSource_,
                                     const std::initializer_list<IAggregatableGUIElement*>& extraElements,
                                     float widthFraction, float heightFraction, const ILanguagePhrases* phrases_,
                                     bool modal, const std::regex& filter_)
    : ItemSelectElement(device_, drawer_, organizer_, callback_, listAggregationID_, rowAggregationID_,
                        barAggregationID_, iconSource_, phrases_, filter_, nullptr,
                        modal ? core::rect<s32>(0, 0, static_cast<s32>(screenOf(device_).Width),
                                                static_cast<s32>(screenOf(device_).Height))
                              : kNoItemArea) {
    saveMode = saveMode_;
    const core::dimension2d<u32> screen = screenOf(device);
    const s32 W = static_cast<s32>(screen.Width), H = static_cast<s32>(screen.Height);
    const core::rect<s32> windowSize =
        makeXic(core::rect<s32>(0, 0, static_cast<s32>(W * widthFraction), static_cast<s32>(H * heightFraction)),
                1.6f);
    const s32 w = windowSize.getWidth(), h = windowSize.getHeight();
    rowHeight = unitOf(screen, 0.049410625);

    startDirectory = organizer->pwd();
    const std::string startFolder = stripFile(startPath);
    if (!startFolder.empty()) organizer->cd(startFolder);  // a folder that cannot be entered is ignored

    editBoxCallback = new ItemSelectEditBoxCallback(this);

    gui::IGUIWindow* frame = environment->addWindow(
        core::rect<s32>(W / 2 - w / 2, H / 2 - h / 2, W / 2 + w / 2, H / 2 + h / 2), modal, L"", this, -1);
    frame->getCloseButton()->setVisible(false);
    frame->setDrawTitlebar(false);
    frame->setNotClipped(true);
    frame->setDraggable(false);
    window = frame;
    bringToFrontRecursive(window);

    const s32 P = unitOf(screen, 0.015);
    gui::IGUISkin* skin = environment->getSkin();
    gui::IGUIFont* font = skin->getFont(gui::EGDF_DEFAULT);
    const video::SColor textColor = skin->getColor(gui::EGDC_BUTTON_TEXT);
    const std::wstring& nameLabel = phrase(L"ItemSelectElement::NAME");
    const core::dimension2d<u32> nameSize = font ? font->getDimension(nameLabel.c_str()) : core::dimension2d<u32>();
    rowHeight = std::max(rowHeight, static_cast<s32>(nameSize.Height));

    s32 N = 0;
    if (saveMode) {
        const s32 tw = static_cast<s32>(nameSize.Width);
        auto* label = new BeautifulGUIText(nameLabel.c_str(), textColor, 0.0f, nullptr, true, true, environment, 1.0f,
                                           -1, 1.0f, nullptr, window, core::rect<s32>(P, P, P + tw, P + rowHeight));
        label->drop();  // the window holds it
        nameEditBox = environment->addEditBox(convertUtf8ToWString(stripDir(startPath)).c_str(),
                                              core::rect<s32>(tw + 2 * P, P, w - P, P + rowHeight), true, window, -3);
        environment->setFocus(nameEditBox);
        // The cursor after the preset name, where the pilot goes on typing.
        sendKey(nameEditBox, KEY_END, true);
        sendKey(nameEditBox, KEY_END, false);
        N = rowHeight + P;
    } else {
        environment->setFocus(window);
    }

    createPlacesGUI(core::rect<s32>(P, P / 2 + N, w / 4 - P, h - 3 * P / 2 - rowHeight), P / 2, window, rowHeight);
    navigationRect = core::rect<s32>(w / 4, P / 2 + N, w - P, P + rowHeight + N);
    createNavigationBar(saveMode, navigationBarID);
    sortField = 0;
    sortAscending = true;
    listRect = core::rect<s32>(w / 4, 3 * P / 2 + rowHeight + N, w - P, h - 3 * P / 2 - rowHeight);
    createFileList();

    auto spacer = [&](f32 space) {
        return new EmptyGUIElement(environment, space, 1.0f, space, 1.0f, false, false, -1, nullptr, nullptr,
                                   kNoItemArea);
    };
    auto textButton = [&](const wchar_t* key, f32 space) {
        auto* text = new BeautifulGUIText(phrase(key).c_str(), textColor, 0.0f, nullptr, true, true, environment,
                                          1.0f, -1, 1.0f, nullptr, nullptr, kNoItemArea);
        auto* button = new BeautifulGUIButton(environment, space, 1.0f, false, true, false, {text}, {}, -1, nullptr,
                                              nullptr, kNoItemArea);
        text->drop();
        return button;
    };
    IAggregatableGUIElement* extra;
    if (extraElements.size() == 0) {
        extra = spacer(0.6f);
    } else {
        extra = new AggregateGUIElement(environment, 0.6f, 1.0f, 0.6f, 1.0f, false, true, false, extraElements, {},
                                        false, rowAggregationID, nullptr, nullptr, kNoItemArea);
    }
    cancelButton = textButton(L"ItemSelectElement::CANCEL", 0.13f);
    okButton = textButton(saveMode ? L"ItemSelectElement::SAVE" : L"ItemSelectElement::OPEN", 0.13f);
    IAggregatableGUIElement* bottom[] = {spacer(0.05f), extra, spacer(0.05f), cancelButton, spacer(0.04f), okButton};
    auto* bottomRow = new AggregateGUIElement(
        environment, 1.0f, 1.0f, 1.0f, 1.0f, false, true, false,
        {bottom[0], bottom[1], bottom[2], bottom[3], bottom[4], bottom[5]}, {}, false, barAggregationID, nullptr,
        window, core::rect<s32>(P, h - P - rowHeight, w - P, h - P));
    for (IAggregatableGUIElement* e : bottom) e->drop();
    bottomRow->drop();  // the window holds it

    drop();  // the GUI root holds the only reference now
}

ItemSelectElement::ItemSelectElement(IrrlichtDevice* device_, Drawer2D* drawer_, IItemOrganizer* organizer_,
                                     IItemSelectCallback* callback_, s32 listAggregationID_, s32 rowAggregationID_,
                                     s32 barAggregationID_, IItemSelectIconSource* iconSource_,
                                     const core::rect<s32>& rect, float placesFraction, float navigationFraction,
                                     const ILanguagePhrases* phrases_, gui::IGUIElement* parent,
                                     const std::regex& filter_)
    : ItemSelectElement(device_, drawer_, organizer_, callback_, listAggregationID_, rowAggregationID_,
                        barAggregationID_, iconSource_, phrases_, filter_, parent, rect) {
    const core::dimension2d<u32> screen = screenOf(device);
    const s32 R = rect.getHeight(), X = rect.getWidth();
    window = this;
    rowHeight = unitOf(screen, 0.049410625);
    const s32 placesBottom = static_cast<s32>(placesFraction * R);
    createPlacesGUI(core::rect<s32>(0, 0, X, placesBottom), unitOf(screen, 0.015) / 2, this, rowHeight);
    const s32 navigationBottom = static_cast<s32>((placesFraction + navigationFraction) * R);
    navigationRect = core::rect<s32>(0, placesBottom, X, navigationBottom);
    createNavigationBar(false, -1);
    listRect = core::rect<s32>(0, navigationBottom, X, R);
    createFileList();
    startDirectory = organizer->pwd();
    if (!parent) drop();  // the root holds the only reference
}

ItemSelectElement::ItemSelectElement(IrrlichtDevice* device_, Drawer2D* drawer_, IItemOrganizer* organizer_,
                                     IItemSelectCallback* callback_, s32 listAggregationID_, s32 rowAggregationID_,
                                     s32 barAggregationID_, IItemSelectIconSource* iconSource_,
                                     const ILanguagePhrases* phrases_, const std::regex& filter_,
                                     gui::IGUIElement* parent, const core::rect<s32>& rect)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, device_->getGUIEnvironment(),
                       parent ? parent : device_->getGUIEnvironment()->getRootGUIElement(), -1, rect),
      device(device_),
      drawer(drawer_),
      organizer(organizer_),
      callback(callback_),
      iconSource(iconSource_),
      environment(device_->getGUIEnvironment()),
      driver(device_->getVideoDriver()),
      phrases(phrases_ ? phrases_ : &defaultPhrases),
      listAggregationID(listAggregationID_),
      rowAggregationID(rowAggregationID_),
      barAggregationID(barAggregationID_),
      filter(filter_) {
    organizer->setLanguage(phrases);
}

ItemSelectElement::~ItemSelectElement() {
    delete editBoxCallback;
    // Removed by its owner while browsing: the folder it found is restored all the same.
    if (!finished && organizer) organizer->cd(startDirectory);
}

const std::wstring& ItemSelectElement::phrase(const wchar_t* key) const {
    return phrases->getPhrase(key, &defaultPhrases);
}

void ItemSelectElement::showError(const wchar_t* key) {
    new CMBox(device, phrase(key), 0.75f, 0.75f, L"OK", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT,
              gui::EGUIA_UPPERLEFT);
}

void ItemSelectElement::report(int action, IItemOrganizer::Item* item, const std::string& path) {
    if (callback) callback->OnItemSelect(static_cast<IItemSelectCallback::Action>(action), item, path, this, organizer);
}

void ItemSelectElement::finish(int action, IItemOrganizer::Item* item, const std::string& path) {
    organizer->cd(startDirectory);
    finished = true;
    grab();  // alive until the end of this call, whatever the callback does
    // The callback may delete itself and the organizer: neither is touched afterwards.
    report(action, item, path);
    remove();
    drop();
}

void ItemSelectElement::retire(gui::IGUIElement* element) {
    if (!element) return;
    element->setVisible(false);
    removalQueue.push_back(element);
}

void ItemSelectElement::deactivateSelectedRow() {
    IAggregatableGUIElement* row = nullptr;
    if (filesList && filesList->getSingleSelected(&row) >= 0) row->setActive(false, true);
}

void ItemSelectElement::cd(const std::string& path, bool deselectPlace) {
    report(IItemSelectCallback::SELECTION_CLEARED, nullptr, "");
    selectedIndex = -1;
    if (!organizer->cd(path)) {
        deactivateSelectedRow();
        showError(L"ItemSelectElement::UNSUCCESSFUL_CD");
        return;
    }
    report(IItemSelectCallback::SELECTION_CLEARED, nullptr, "");
    selectedIndex = -1;
    const bool withMkdir = mkdirButton != nullptr;
    const s32 mkdirId = mkdirButton ? mkdirButton->getID() : -1;
    retire(listPanel);
    retire(mkdirButton);
    retire(navigationBar);
    listPanel = nullptr;
    filesList = nullptr;
    mkdirButton = nullptr;
    navigationBar = nullptr;
    pathButtons.clear();
    createNavigationBar(withMkdir, mkdirId);
    createFileList();
    if (placesList && deselectPlace) {
        IAggregatableGUIElement* place = nullptr;
        if (placesList->getSingleSelected(&place) >= 0) place->setActive(false, true);
    }
}

void ItemSelectElement::clearSelection() {
    if (filesList && filesList->getSingleSelected(nullptr) >= 0) {
        deactivateSelectedRow();
        report(IItemSelectCallback::SELECTION_CLEARED, nullptr, "");
    }
}

void ItemSelectElement::onSelectionChanged() {
    const s32 row = filesList->getSingleSelected(nullptr);
    if (row < 0) {
        selectedIndex = -1;
        report(IItemSelectCallback::SELECTION_CLEARED, nullptr, "");
        return;
    }
    const u32 k = rowItems[static_cast<size_t>(row)];
    selectedIndex = static_cast<s32>(k);
    IItemOrganizer::Item* item = items[k];
    if (item->isFolder) {
        cd(item->name, true);  // a single tap enters a folder
        return;
    }
    if (saveMode && nameEditBox) nameEditBox->setText(convertUtf8ToWString(item->name).c_str());
    report(IItemSelectCallback::ITEM_SELECTED, item, organizer->getAbsolutePath(item));
}

void ItemSelectElement::onSave(bool overwriteConfirmed) {
    const std::string name = convertWStringToUtf8String(nameEditBox->getText());
    if (name.empty()) {
        showError(L"ItemSelectElement::EMPTY_FILENAME");
        return;
    }
    if (!overwriteConfirmed && organizer->doesExist(name)) {
        overwriteBox = new CMBox(device, phrase(L"ItemSelectElement::ASK_OVERWRITE"), 0.75f, 0.75f,
                                 phrase(L"ItemSelectElement::YES").c_str(), phrase(L"ItemSelectElement::NO").c_str(),
                                 -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        addChild(overwriteBox);  // its answer comes to OnEvent
        return;
    }
    overwriteBox = nullptr;
    finish(IItemSelectCallback::SAVE_CHOSEN, nullptr, organizer->getAbsolutePath(name));
}

void ItemSelectElement::onOpen() {
    if (selectedIndex < 0) {
        showError(L"ItemSelectElement::NO_SELECTION");
        return;
    }
    // The return to the start folder rebuilds the organizer's listing, which
    // the selected entry points into: the report carries a copy.
    IItemOrganizer::Item chosen = *items[static_cast<size_t>(selectedIndex)];
    const std::string path = organizer->getAbsolutePath(chosen.name);
    finish(IItemSelectCallback::OPEN_CHOSEN, &chosen, path);
}

void ItemSelectElement::onSort(s32 field) {
    if (field == sortField) {
        sortAscending = !sortAscending;
    } else {
        sortField = field;
        sortAscending = true;
    }
    selectedIndex = -1;
    report(IItemSelectCallback::SELECTION_CLEARED, nullptr, "");
    retire(listPanel);
    listPanel = nullptr;
    filesList = nullptr;
    createFileList();
}

void ItemSelectElement::onNewFolder(const wchar_t* text, bool ok) {
    if (!ok) return;
    const std::string name = convertWStringToUtf8String(text ? text : L"");
    if (name.empty()) return;
    if (organizer->mkdir(name)) {
        cd(name, true);
    } else {
        showError(L"ItemSelectElement::MKDIR_ERROR");
    }
}

bool ItemSelectElement::OnEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return gui::IGUIElement::OnEvent(event);
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
    case gui::EGET_BUTTON_CLICKED: {
        auto path = pathButtons.find(caller);
        if (path != pathButtons.end()) {
            const std::string target = path->second;  // cd empties pathButtons
            cd(target, true);
            return true;
        }
        if (caller && caller == mkdirButton) {
            new EditBoxDialog(editBoxCallback, device, phrase(L"ItemSelectElement::MKDIR_DESC").c_str(),
                              phrase(L"ItemSelectElement::OK").c_str(), phrase(L"ItemSelectElement::CANCEL").c_str(),
                              L"", true, false, L'\xB7', nullptr);
            return true;
        }
        if (caller && caller == cancelButton) {
            finish(IItemSelectCallback::CANCEL_CHOSEN, nullptr, "");
            return true;
        }
        if (caller && caller == okButton) {
            if (saveMode) {
                onSave(false);
            } else {
                onOpen();
            }
            return true;
        }
        for (size_t f = 0; f < headerButtons.size(); ++f) {
            if (caller == headerButtons[f]) {
                onSort(static_cast<s32>(f));
                return true;
            }
        }
        break;
    }
    case gui::EGET_LISTBOX_CHANGED:
        if (caller && caller == placesList) {
            const s32 place = placesList->getSingleSelected(nullptr);
            if (place >= 0) cd(organizer->getPlaces()[static_cast<size_t>(place)].path, false);
            return true;
        }
        if (caller && caller == filesList) {
            onSelectionChanged();
            return true;
        }
        break;
    case gui::EGET_EDITBOX_CHANGED:
        if (caller && caller == nameEditBox) {
            deactivateSelectedRow();
            return true;
        }
        break;
    case gui::EGET_MESSAGEBOX_YES:
        if (caller && caller == overwriteBox) {
            onSave(true);
            return true;
        }
        break;
    case gui::EGET_MESSAGEBOX_NO:
        if (caller && caller == overwriteBox) {
            overwriteBox = nullptr;
            return true;
        }
        break;
    default:
        break;
    }
    return gui::IGUIElement::OnEvent(event);
}

void ItemSelectElement::OnPostRender(u32 timeMs) {
    for (gui::IGUIElement* element : removalQueue) element->remove();
    removalQueue.clear();
    gui::IGUIElement::OnPostRender(timeMs);
}
