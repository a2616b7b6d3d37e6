// The package manager's screens: the updates window (offered and installed
// packages, their check icons, "Download", removal) and the move-data window
// with the storage locations and their free space, built from layout files
// and rebuilt after a screen change; and the screen loop that shows them.
#include "online/packages/UpdateManager.h"

#include "online/packages/ScreenElements.h"

#include "gui/draw/LoadTextureFile.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ComboBoxItemHeight.h"
#include "gui/widgets/DialogLoop.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/SpinningGUIImage.h"
#include "util/HumanReadableSpace.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cmath>
#include <mutex>

using namespace irr;

namespace {

int largestPowerOfTwoNotAbove(int size) {
    int power = 1;
    while (power * 2 <= size) power *= 2;
    return power;
}

// Whether the path lies in the folder: "/media/sd" holds "/media/sd/Terrain/", not "/media/sd2/Terrain/".
bool isInsideFolder(const std::string& path, const std::string& folder) {
    if (path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || folder.empty() || folder.back() == '/' || path[folder.size()] == '/';
}

}  // namespace

video::ITexture* loadTextureScaled(video::IVideoDriver* driver, const std::string& name, int width, int height) {
    video::IImage* source = driver->createImageFromFile(name.c_str());
    if (!source) return nullptr;
    const int w = largestPowerOfTwoNotAbove(std::max(1, width));
    const int h = largestPowerOfTwoNotAbove(std::max(1, height));
    video::IImage* scaled = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(w, h));
    const core::dimension2d<u32> size = source->getDimension();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            scaled->setPixel(x, y,
                             getInterpolatedColor(source, static_cast<double>(x) / w * size.Width,
                                                  static_cast<double>(y) / h * size.Height),
                             false);
    video::ITexture* texture = addDecodedTextureFile(driver, name.c_str(), scaled);
    scaled->drop();
    source->drop();
    return texture;
}

void addFullscreenGUIWindow(IrrlichtDevice* device, const std::string& layoutFile, gui::IGUIWindow*& window,
                            std::unique_ptr<GUI>& layout) {
    const core::dimension2d<u32> screen = device->getVideoDriver()->getScreenSize();
    const s32 width = static_cast<s32>(screen.Width);
    const s32 height = static_cast<s32>(screen.Height);
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    window = environment->addWindow(core::rect<s32>(0, 0, width, height), false, L"", nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setDraggable(false);
    IniFile ini;
    readIniWithAssetSupport(device->getFileSystem(), layoutFile, ini);
    layout = std::make_unique<GUI>(environment, &ini, core::rect<s32>(10, 10, width - 20, height - 20), window, false);
}

bool UpdateManager::mustPreselectPackage(const SubscriptionDataElement& offered) const {
    for (const SubscriptionDataElement& installed : installedPackages)
        if (installed.name == offered.name && installed.version < offered.version) return true;
    return false;
}

void UpdateManager::deleteScreens() {
    updatesGUI.reset();
    moveGUI.reset();
    loginGUI.reset();
    createAccountGUI.reset();
    waitSpinner = nullptr;  // a child of the log-in window
    for (gui::IGUIWindow** window : {&updatesWindow, &moveWindow, &loginWindow, &createAccountWindow})
        if (*window) {
            // Held by the manager: the GUI environment may have been cleared under it.
            if ((*window)->getParent()) (*window)->remove();
            (*window)->drop();
            *window = nullptr;
        }
}

void UpdateManager::initScreenRelated() {
    IrrlichtDevice* device = host->getDevice();
    if (!device) return;
    // Boxes of the old screens are gone with them: their answers must not act.
    powerWarningBox = removeConfirmBox = moveConfirmBox = copyConfirmBox = nullptr;
    updatesAvailableBox = programUpdateBox = downloadsFinishedBox = removeAllBox = nullptr;
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    gui::IGUISkin* skin = environment->getSkin();
    const int rowHeight = host->getRecommendedButtonHeight();

    if (checkedSprite < 0) {
        gui::IGUISpriteBank* bank = skin->getSpriteBank();
        if (!bank) {
            bank = environment->addEmptySpriteBank("packageChecks");
            skin->setSpriteBank(bank);
        }
        video::IVideoDriver* driver = device->getVideoDriver();
        if (video::ITexture* checked = loadTextureScaled(driver, host->getPath("media/lbox_checked.png"),
                                                         rowHeight, rowHeight))
            checkedSprite = bank->addTextureAsSprite(checked);
        if (video::ITexture* unchecked = loadTextureScaled(
                driver, host->getPath("media/lbox_unchecked.png"), rowHeight, rowHeight))
            uncheckedSprite = bank->addTextureAsSprite(unchecked);
    }

    addFullscreenGUIWindow(device,
                           host->getPath(host->isPortrait() ? "media/GUI/updates_portrait.gui" : "media/GUI/updates.gui"),
                           updatesWindow, updatesGUI);
    updatesWindow->grab();
    host->addGUIElementTracker("NormalDownload", updatesWindow);
    GUI* layout = updatesGUI.get();
    deviceAccountText = findLayoutElement<gui::IGUIStaticText>(layout, "subId", gui::EGUIET_STATIC_TEXT);
    changeButton = findLayoutElement<gui::IGUIButton>(layout, "Change", gui::EGUIET_BUTTON);
    closeButton = findLayoutElement<gui::IGUIButton>(layout, "Close", gui::EGUIET_BUTTON);
    checkButton = findLayoutElement<gui::IGUIButton>(layout, "Check", gui::EGUIET_BUTTON);
    helpButton = findLayoutElement<gui::IGUIButton>(layout, "Help", gui::EGUIET_BUTTON);
    moveDataButton = findLayoutElement<gui::IGUIButton>(layout, "moveData", gui::EGUIET_BUTTON);
    availListBox = findLayoutElement<gui::IGUIListBox>(layout, "UpAvailList", gui::EGUIET_LIST_BOX);
    downloadButton = findLayoutElement<gui::IGUIButton>(layout, "Download", gui::EGUIET_BUTTON);
    installedListBox = findLayoutElement<gui::IGUIListBox>(layout, "InstalledList", gui::EGUIET_LIST_BOX);
    removeButton = findLayoutElement<gui::IGUIButton>(layout, "Remove", gui::EGUIET_BUTTON);
    if (deviceAccountText)
        deviceAccountText->setText((L"Device Account Id: " + convertUtf8ToWString(subId)).c_str());
    setButtonStyle(checkButton, host->getButtonStyle("confirmation"));
    setButtonStyle(downloadButton, host->getButtonStyle("confirmation"));
    setButtonStyle(removeButton, host->getButtonStyle("cancellation"));
    if (moveDataButton) moveDataButton->setVisible(false);
    for (gui::IGUIListBox* list : {availListBox, installedListBox})
        if (list) list->setItemHeight(rowHeight);

    addFullscreenGUIWindow(device, host->getPath("media/GUI/moveUpdates.gui"), moveWindow, moveGUI);
    moveWindow->grab();
    layout = moveGUI.get();
    terrainCheck = findLayoutElement<gui::IGUICheckBox>(layout, "TerrainC", gui::EGUIET_CHECK_BOX);
    imageCheck = findLayoutElement<gui::IGUICheckBox>(layout, "ImageC", gui::EGUIET_CHECK_BOX);
    chartCheck = findLayoutElement<gui::IGUICheckBox>(layout, "ChartC", gui::EGUIET_CHECK_BOX);
    moveButton = findLayoutElement<gui::IGUIButton>(layout, "Move", gui::EGUIET_BUTTON);
    newFreeText = findLayoutElement<gui::IGUIStaticText>(layout, "newFreeText", gui::EGUIET_STATIC_TEXT);
    locationText = findLayoutElement<gui::IGUIStaticText>(layout, "LocationText", gui::EGUIET_STATIC_TEXT);
    freeText = findLayoutElement<gui::IGUIStaticText>(layout, "FreeText", gui::EGUIET_STATIC_TEXT);
    moveCloseButton = findLayoutElement<gui::IGUIButton>(layout, "Close", gui::EGUIET_BUTTON);
    locationList = findLayoutElement<gui::IGUIComboBox>(layout, "cLocList", gui::EGUIET_COMBO_BOX);
    usableDirs = host->getStorageLocations();
    if (locationList) {
        setComboBoxItemHeight(environment, locationList, rowHeight);
        for (const IUpdateManagerHost::StorageLocation& location : usableDirs)
            locationList->addItem(convertUtf8ToWString(location.name).c_str(), 0);
    }

    buildAccountScreens();
    moveWindow->setVisible(false);
    updatesWindow->setVisible(false);
    if (availListBox) availListBox->setSpriteBank(skin->getSpriteBank());
    shownAvailRevision = ~0u;
    showAvailableRows();
    subscriptionRequestPending = false;
}

void UpdateManager::OnScreenChanged() {
    IrrlichtDevice* device = host->getDevice();
    if (!device) return;
    // A box of the old screen must not hold the overlay up on the new one; the next frame draws it anew.
    downloadIndicationY = static_cast<int>(device->getVideoDriver()->getScreenSize().Height);
    const bool updatesShown = updatesWindow && updatesWindow->isVisible();
    const bool moveShown = moveWindow && moveWindow->isVisible();
    const bool loginShown = loginWindow && loginWindow->isVisible();
    const bool createShown = createAccountWindow && createAccountWindow->isVisible();
    deleteScreens();
    initScreenRelated();
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    if (updatesShown && updatesWindow) {
        updatesWindow->setVisible(true);
        environment->setFocus(updatesWindow);
        requestSubscriptionData = true;
        fillInstalledListGUI();
    }
    if (moveShown && moveWindow) {
        moveWindow->setVisible(true);
        environment->setFocus(moveWindow);
    }
    // The log-in screens ask for nothing anew: the pilot is typing.
    for (const auto& shown : {std::make_pair(loginShown, loginWindow), std::make_pair(createShown, createAccountWindow)})
        if (shown.first && shown.second) {
            shown.second->setVisible(true);
            environment->setFocus(shown.second);
            requestSubscriptionData = false;
        }
}

void UpdateManager::fillInstalledListGUI() {
    if (!installedListBox) return;
    installedListBox->clear();
    for (const SubscriptionDataElement& package : installedPackages)
        installedListBox->addItem(convertUtf8ToWString(package.name).c_str());
}

void UpdateManager::showAvailableRows() {
    if (!availListBox || shownAvailRevision == availRevision) return;
    shownAvailRevision = availRevision;
    const s32 selected = availListBox->getSelected();
    availListBox->clear();
    for (const AvailableRow& row : availList) {
        const int icon = row.icon == checkedSpriteIndex ? checkedSprite
                         : row.icon == uncheckedSpriteIndex ? uncheckedSprite
                                                            : -1;
        availListBox->addItem(row.text.c_str(), icon);
    }
    if (selected >= 0 && static_cast<u32>(selected) < availListBox->getItemCount()) availListBox->setSelected(selected);
}

void UpdateManager::toggleSelectedRow() {
    if (!availListBox) return;
    const s32 row = availListBox->getSelected();
    if (row < 0 || static_cast<size_t>(row) >= availList.size() || availList[row].icon == kNoIcon) return;
    setRowIcon(static_cast<size_t>(row),
               availList[row].icon == checkedSpriteIndex ? uncheckedSpriteIndex : checkedSpriteIndex);
    showAvailableRows();
}

void UpdateManager::findLocations() {
    const std::string folders[3] = {host->getPath("Terrain/"), host->getPath("ChartData/"), host->getPath("Images/")};
    std::wstring* names[3] = {&terrainLocationName, &chartLocationName, &imageLocationName};
    std::wstring* spaces[3] = {&terrainSpaceText, &chartSpaceText, &imageSpaceText};
    for (int kind = 0; kind < 3; ++kind) {
        names[kind]->clear();
        spaces[kind]->clear();
    }
    // The last matching location wins: a home folder listed after the file system root it lies on.
    for (const IUpdateManagerHost::StorageLocation& location : usableDirs)
        for (int kind = 0; kind < 3; ++kind)
            if (isInsideFolder(folders[kind], location.path)) {
                *names[kind] = convertUtf8ToWString(location.name);
                *spaces[kind] = convertUtf8ToWString(getHumanReadableSpace<char>(location.freeBytes, 1000) +
                                                     " free of " +
                                                     getHumanReadableSpace<char>(location.totalBytes, 1000));
            }
}

void UpdateManager::refreshLocationTexts() {
    const bool terrain = terrainCheck && terrainCheck->isChecked();
    const bool image = !terrain && imageCheck && imageCheck->isChecked();
    const std::wstring& name = terrain ? terrainLocationName : image ? imageLocationName : chartLocationName;
    const std::wstring& space = terrain ? terrainSpaceText : image ? imageSpaceText : chartSpaceText;
    if (locationText) locationText->setText(name.c_str());
    if (freeText) freeText->setText(space.c_str());
}

void UpdateManager::onScreenEvent(const SEvent& event) {
    processEvent(event);
    if (event.EventType != EET_GUI_EVENT) return;
    const SEvent::SGUIEvent& gui = event.GUIEvent;
    for (GUI* layout : {updatesGUI.get(), moveGUI.get(), loginGUI.get()})
        if (layout) layout->Update(gui);
    IrrlichtDevice* device = host->getDevice();
    gui::IGUIElement* caller = gui.Caller;
    switch (gui.EventType) {
    case gui::EGET_BUTTON_CLICKED:
        if (onAccountEvent(caller)) {
        } else if (caller == moveButton) {
            requestMove();
        } else if (caller == changeButton && loginWindow) {
            if (homepageText) homepageText->setVisible(false);
            if (webpageButton) webpageButton->setVisible(false);
            loginWindow->setVisible(true);
            device->getGUIEnvironment()->setFocus(loginWindow);
            bringToFrontRecursive(loginWindow);
        } else if (caller == closeButton) {
            keepRunningGUI = false;
        } else if (caller == helpButton) {
            host->showHelpPage("UpdateManager.hti");
        } else if (caller == moveDataButton && moveWindow) {
            moveWindow->setVisible(true);
            device->getGUIEnvironment()->setFocus(moveWindow);
        } else if (caller == moveCloseButton && moveWindow) {
            moveWindow->setVisible(false);
        } else if (caller == removeButton) {
            const s32 row = installedListBox ? installedListBox->getSelected() : -1;
            if (row < 0 || static_cast<size_t>(row) >= installedPackages.size()) {
                showMessage(L"No package selected.", 0.75f, 0.75f, false);
            } else {
                removeConfirmBox = new CMBox(
                    device, L"Do you really want to delete " + convertUtf8ToWString(installedPackages[row].name) + L" ?",
                    0.5f, 0.5f, L"Yes", L"No", -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
            }
        } else if (caller == checkButton) {
            if (updateState != 0)
                showMessage(L"Another update process is running already.\nPlease try again in a few seconds.", 0.75f,
                            0.75f, false);
            else
                requestPackageList();
        } else if (caller == downloadButton && !offeredPackages.empty()) {
            if (host->getBatteryState() == 1)
                powerWarningBox = new CMBox(device,
                                            L"It is safer to connect your tablet to an external power source before "
                                            L"updating.\nDo you wish to continue?",
                                            0.75f, 0.5f, L"Yes", L"No", -1, -1, true, gui::EGUIA_UPPERLEFT,
                                            gui::EGUIA_UPPERLEFT);
            else
                requestInfoFiles = true;
        }
        break;
    case gui::EGET_CHECKBOX_CHANGED:
        refreshLocationTexts();
        break;
    case gui::EGET_COMBO_BOX_CHANGED:
        if (caller == locationList) updateSpace();
        break;
    case gui::EGET_LISTBOX_CHANGED:
    case gui::EGET_LISTBOX_SELECTED_AGAIN:
        if (caller == availListBox) toggleSelectedRow();
        break;
    case gui::EGET_MESSAGEBOX_YES:
        if (powerWarningBox && caller == powerWarningBox) {
            powerWarningBox = nullptr;
            requestInfoFiles = true;
        } else if (moveConfirmBox && caller == moveConfirmBox) {
            moveData();
        } else if (copyConfirmBox && caller == copyConfirmBox) {
            copyData();
        } else if (removeConfirmBox && caller == removeConfirmBox) {
            removeConfirmBox = nullptr;
            const s32 row = installedListBox ? installedListBox->getSelected() : -1;
            if (row >= 0) {
                markForDelete(convertWStringToUtf8String(installedListBox->getListItem(row)));
                fillInstalledListGUI();
                showMessage(L"Data will be deleted on next start.", 0.75f, 0.75f, true);
            }
        }
        break;
    case gui::EGET_MESSAGEBOX_NO:
        if (caller == powerWarningBox) powerWarningBox = nullptr;
        if (caller == removeConfirmBox) removeConfirmBox = nullptr;
        if (caller == moveConfirmBox) moveConfirmBox = nullptr;
        if (caller == copyConfirmBox) copyConfirmBox = nullptr;
        break;
    default:
        break;
    }
}

void UpdateManager::startGUI() {
    IrrlichtDevice* device = host->getDevice();
    if (!device) return;
    if (installedPackages.empty())
        host->setMessage(this, L"No data installed.\nUse an account to download chart/terrain data.", 1, 120000);
    if (updateState >= 1 && updateState <= 3) {
        showMessage(L"Update process already running...", 0.75f, 0.75f, true);
        return;
    }
    if (!updatesWindow) initScreenRelated();
    if (!updatesWindow) return;
    if (downloader->queueLength() != 0) {
        continueUpgrades(true);
    } else if (!subId.empty() && availList.empty()) {
        requestPackageList();
    }
    if (!host->isPortrait() && installedListBox)
        host->updateNonMessageYArea(installedListBox->getAbsolutePosition().LowerRightCorner.Y,
                                    static_cast<int>(device->getVideoDriver()->getScreenSize().Height));
    findLocations();
    refreshLocationTexts();
    fillInstalledListGUI();
    updatesWindow->setVisible(true);
    device->getGUIEnvironment()->setFocus(updatesWindow);
    if (subId.empty() && loginWindow) {
        getGlobalFeatures(host->getRPC(), this, 4);
        showElement(waitText, true);
        showElement(waitSpinner, true);
        showElement(homepageText, false);
        showElement(webpageButton, false);
        loginWindow->setVisible(true);
        device->getGUIEnvironment()->setFocus(loginWindow);
        bringToFrontRecursive(loginWindow);
    }
    const bool acceptedMessages = host->isAcceptMessagesEnabled();
    host->setAcceptMessagesEnabled(false);
    host->setModalDialog(true);

    keepRunningGUI = true;
    DialogLoopPass pass;
    pass.onEvent = [this](const SEvent& event) {
        host->setBackButton(createAccountWindow && createAccountWindow->isVisible() ? createCancelButton
                            : loginWindow && loginWindow->isVisible()               ? cancelButton
                                                                                    : closeButton);
        onScreenEvent(event);
    };
    pass.overGUI = [this, device] {
        if (updateState == 1) showState(device, L"Checking for updates. Please wait...");
        if (updateState == 2) showState(device, L"Downloading meta data of packages. Please wait...");
    };
    while (keepRunningGUI && updateState != 3) {
        if (downloadButton) downloadButton->setVisible(!offeredPackages.empty());
        showAvailableRows();
        if (runDialogLoopPass(*host, pass) == kDialogDeviceStopped) break;
        Update();
    }
    keepRunningGUI = false;
    host->setAcceptMessagesEnabled(acceptedMessages);
    host->setModalDialog(false);
    if (updatesWindow) updatesWindow->setVisible(false);
    host->setBackButton(nullptr);
    host->clearNonMessageYArea();
}
