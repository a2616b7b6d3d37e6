#include "core/SystemManager.h"

#include "core/AppHome.h"
#include "core/Context.h"
#include "core/SettingsFile.h"
#include "core/EventReceiver.h"
#include "core/FileTree.h"
#include "core/Installation.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/FlexibleFontManager.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "panels/Skin.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace {

// What the system reports for memory it cannot read.
constexpr uint64_t kUnknownMemoryBytes = 262144;

// The start-up cannot go on: the message stays until the window closes, then
// the process ends with a failure status.
[[noreturn]] void abortInitWithError(SystemManager* systemManager, const wchar_t* message) {
    Context* context = systemManager->getContext();
    IrrlichtDevice* device = context->getIrrlichtDevice();
    if (FlexibleFont* font = LoadFFont(systemManager, context->fontManager(), "Roboto")) {
        device->getGUIEnvironment()->getSkin()->setFont(font);
    }
    while (showState(device, message)) delay(100);
    std::exit(EXIT_FAILURE);
}

std::string workingDirectoryAsHome() {
    char buffer[4096];
    std::string dir = getcwd(buffer, sizeof(buffer)) ? buffer : ".";
    printf("cdir: %s\n", dir.c_str());
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) dir += '/';
    return dir;
}

void showOkBox(IrrlichtDevice* device, const wchar_t* text) {
    // The box belongs to the GUI tree from here on.
    new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
}

template <class T>
T* findElement(GUI* layout, const char* id, gui::EGUI_ELEMENT_TYPE type) {
    gui::IGUIElement* element = layout->getElement(id);
    return element && element->getType() == type ? static_cast<T*>(element) : nullptr;
}

const char* describe(DeviceIdSource source) {
    switch (source) {
    case DeviceIdSource::NetworkAddress: return "the hardware address of the first network interface";
    case DeviceIdSource::StoredRandom: return "the stored random identity (no network hardware address)";
    case DeviceIdSource::NewRandom: return "a new random identity (no network hardware address)";
    }
    return "";
}

}  // namespace

SystemManager::SystemManager(Context* context, Drawer2D* drawer, const char* programPath, SystemRoots roots)
    : context(context), device(context->getIrrlichtDevice()), roots(std::move(roots)) {
    // The start-up below already runs frames and events that ask the context
    // for paths (the storage choice, screenshots), so the context knows us first.
    context->knowSystemManager(this);

    // Application home.
    appHome = workingDirectoryAsHome();
    if (programPath) appHome = getAppHomePathFromArgV0(programPath);
    appHome = cleanPath(appHome);
    std::cout << "apphome: " << appHome << std::endl;

    // Memory.
    const uint64_t memory = readMemorySize(this->roots);
    std::cout << "actualRam: " << (memory ? memory : kUnknownMemoryBytes) << " bytes" << std::endl;
    const std::wstring shortage = memoryShortageMessage(memory);
    if (!shortage.empty()) abortInitWithError(this, shortage.c_str());

    // Skin: it takes over the reference to its parent skin.
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    skin = new Skin(environment->createSkin(gui::EGST_WINDOWS_CLASSIC), device, drawer, this, Skin::Dark);
    environment->setSkin(skin);

    createLocationWindow();

    // First start of this program version.
    const std::string marker = firstStartMarkerPath(appHome);
    printf("apphome: %s ss: %s\n", appHome.c_str(), marker.c_str());
    if (!fileExist(marker)) {
        std::string problem = writeDefaultDataSet(appHome);
        if (!fileExist(appHome + "data/data.ini")) chooseStorageLocations();
        if (!writeStringToFile(marker, "") && problem.empty()) {
            problem = cannotBeWritten("The folder " + appHome + "data/", appHome + "data/") +
                      ": the first-start data set is not saved.";
        }
        // Said once per start, on the overlay and in the log, however many files failed.
        if (!problem.empty()) context->settingsFile().addStartupNotice(problem);
    }
    if (!fileExist(marker)) showDataCreationError();

    // Storage folders, scheduled deletions (confined to them and the home).
    folders = readStorageFolders(IniFile(appHome + "data/data.ini"), appHome);
    runScheduledDeletions(appHome, folders);
    // A save killed midway (the settings, the saved plans) left its temporary file.
    if (const int leftovers = IniFile::removeSaveLeftovers(appHome + "data"))
        printf("Removed %d temporary files of unfinished saves.\n", leftovers);
    createStorageFolders(folders);

    printf("Redeterminating Device Id...\n");
    deviceId = determineDeviceId(this->roots.netRoot, appHome + "data/deviceid", &deviceIdSource);
    printf("Device id from %s.\n", describe(deviceIdSource));
}

SystemManager::~SystemManager() {
    delete locationGUI;
    if (locationWindow) locationWindow->remove();
    if (skin) {
        device->getGUIEnvironment()->setSkin(skin->getParentSkin());
        skin->drop();
    }
}

void SystemManager::createLocationWindow() {
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    IniFile layout;
    readIniWithAssetSupport(device->getFileSystem(), getAbsolutePath("media/GUI/location.gui"), layout);
    const core::dimension2d<u32> screen = device->getVideoDriver()->getScreenSize();
    locationWindow = addWindowForRatio(environment, &layout,
                                       core::rect<s32>(0, 0, static_cast<s32>(screen.Width),
                                                       static_cast<s32>(screen.Height)),
                                       false, nullptr, -1);
    if (!locationWindow) return;
    locationWindow->getCloseButton()->setVisible(false);
    locationWindow->setDrawTitlebar(false);
    const core::rect<s32> area = locationWindow->getRelativePosition();
    locationGUI = new GUI(environment, &layout, core::rect<s32>(10, 10, area.getWidth() - 20, area.getHeight() - 20),
                          locationWindow, true);
    logBox = findElement<gui::IGUIComboBox>(locationGUI, "logBox", gui::EGUIET_COMBO_BOX);
    terrainBox = findElement<gui::IGUIComboBox>(locationGUI, "terrainBox", gui::EGUIET_COMBO_BOX);
    imageBox = findElement<gui::IGUIComboBox>(locationGUI, "imageBox", gui::EGUIET_COMBO_BOX);
    chartBox = findElement<gui::IGUIComboBox>(locationGUI, "chartBox", gui::EGUIET_COMBO_BOX);
    logFreeText = findElement<gui::IGUIStaticText>(locationGUI, "logFreeText", gui::EGUIET_STATIC_TEXT);
    terrainFreeText = findElement<gui::IGUIStaticText>(locationGUI, "terrainFreeText", gui::EGUIET_STATIC_TEXT);
    imageFreeText = findElement<gui::IGUIStaticText>(locationGUI, "imageFreeText", gui::EGUIET_STATIC_TEXT);
    chartFreeText = findElement<gui::IGUIStaticText>(locationGUI, "chartFreeText", gui::EGUIET_STATIC_TEXT);
    okButton = findElement<gui::IGUIButton>(locationGUI, "okButton", gui::EGUIET_BUTTON);
    // The engine's combo boxes keep their own item height.
    locationWindow->setVisible(false);
}

bool SystemManager::canAskForStorage() const {
    // Without a window (a headless device) nobody could ever confirm the choice.
    if (device->getVideoDriver()->getDriverType() == video::EDT_NULL) return false;
    return locationWindow && logBox && terrainBox && imageBox && chartBox && logFreeText && terrainFreeText &&
           imageFreeText && chartFreeText && okButton;
}

void SystemManager::showSelectedFreeText(gui::IGUIComboBox* box, const std::vector<std::wstring>& freeTexts) {
    const s32 selected = box->getSelected();
    if (selected < 0 || static_cast<size_t>(selected) >= freeTexts.size()) return;
    gui::IGUIStaticText* text = box == logBox       ? logFreeText
                                : box == terrainBox ? terrainFreeText
                                : box == imageBox   ? imageFreeText
                                                    : chartFreeText;
    text->setText(freeTexts[selected].c_str());
}

void SystemManager::chooseStorageLocations() {
    const std::string home = appHome.substr(0, appHome.size() - 1);
    auto selectedFolder = [&](gui::IGUIComboBox* box) {
        const s32 selected = box ? box->getSelected() : -1;
        // Nothing to choose from: the data stays with the installation.
        return selected >= 0 && static_cast<size_t>(selected) < locationFolders.size() ? locationFolders[selected]
                                                                                       : home;
    };
    if (canAskForStorage()) {
        gui::IGUIEnvironment* environment = device->getGUIEnvironment();
        skin->setGUITransparency(255);
        EventReceiver* queue = new EventReceiver(
            device, [context = context](const std::string& path) { return context->getPath(path); }, 200);
        device->setEventReceiver(queue);
        FlexibleFont* font = LoadFFont(this, context->fontManager(), "Roboto");
        if (font) {
            const f32 scale = font->calculateOptimalScale(
                L"OOOOOOOO",
                core::dimension2d<u32>(static_cast<u32>(context->getRecommendedButtonWidth()),
                                       static_cast<u32>(context->getRecommendedButtonHeight())),
                -1);
            font->setDefaultScale(core::vector2d<f32>(scale, scale));
            environment->getSkin()->setFont(font);
        }
        locationWindow->setVisible(true);
        environment->setFocus(locationWindow);
        const core::rect<s32> placed = locationWindow->getRelativePosition();
        std::vector<MountPoint> locations;
        std::vector<std::wstring> freeTexts;
        int shown = 0;
        bool confirmed = false;
        while (!confirmed && device->run()) {
            if (linuxMountPointCount < 0) linuxMountPointCount = static_cast<int>(getUsableDirs().size());
            if (linuxMountPointCount != shown) {
                updateUsableDirs(locations, shown, freeTexts, locationFolders);
                linuxMountPointCount = shown;  // a changed count must not refill the lists on every pass
            }
            locationWindow->setRelativePosition(placed);
            locationWindow->updateAbsolutePosition();
            while (queue->isEventAvailable()) {
                const SEvent event = queue->popEvent();
                if (event.EventType != EET_GUI_EVENT) continue;
                locationGUI->Update(event.GUIEvent);
                if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED && event.GUIEvent.Caller == okButton) {
                    if (imageBox->getSelected() >= 0 && terrainBox->getSelected() >= 0 &&
                        chartBox->getSelected() >= 0 && logBox->getSelected() >= 0) {
                        confirmed = true;
                    } else {
                        showOkBox(device, L"Please select a location.");
                    }
                } else if (event.GUIEvent.EventType == gui::EGET_COMBO_BOX_CHANGED) {
                    gui::IGUIElement* caller = event.GUIEvent.Caller;
                    if (caller == logBox || caller == terrainBox || caller == imageBox || caller == chartBox) {
                        showSelectedFreeText(static_cast<gui::IGUIComboBox*>(caller), freeTexts);
                    }
                }
            }
            if (device->isWindowActive()) {
                video::IVideoDriver* driver = device->getVideoDriver();
                beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
                environment->drawAll();
                driver->endScene();
            }
            delay(10);
        }
        locationWindow->setVisible(false);
        device->setEventReceiver(nullptr);
        showState(device, L"Please wait...");
        delete queue;
        if (font) {
            context->fontManager()->removeFont(font);
            environment->getSkin()->setFont(environment->getBuiltInFont());
            font->drop();
        }
    } else {
        printf("No window to choose storage locations in: the data stays in %s\n", home.c_str());
    }

    IniFile storage;
    fillStorageChoice(storage, selectedFolder(imageBox), selectedFolder(terrainBox), selectedFolder(chartBox),
                      selectedFolder(logBox));
    const std::string storagePath = appHome + "data/data.ini";
    printf("Data saved at: %s\n", storagePath.c_str());
    storage.save(storagePath);

    const IniFile saved(storagePath);
    const std::string backgrounds = saved.get("", "Backgrounds");
    const std::string terrain = saved.get("", "Terrain");
    const std::string data = saved.get("", "Data");
    const std::string logs = saved.get("", "Logs");
    for (const std::string& folder : {backgrounds + ".Quarven", terrain + ".Quarven", data + ".Quarven",
                                      backgrounds + ".Quarven/Images", terrain + ".Quarven/Terrain",
                                      data + ".Quarven/ChartData", logs + ".Quarven", logs + ".Quarven/Logs"}) {
        mkdir(folder);
    }
}

void SystemManager::showDataCreationError() {
    context->yieldAndUpdate();
    video::IVideoDriver* driver = device->getVideoDriver();
    beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
    if (gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont()) {
        const core::dimension2d<u32> screen = driver->getScreenSize();
        font->draw(L"Unknown error: data could not be created.",
                   core::rect<s32>(0, 0, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height)),
                   video::SColor(255, 255, 255, 255), true, true);
    }
    driver->endScene();
}

std::string SystemManager::getAbsolutePath(const std::string& path) const {
    return resolveDataPath(path, appHome, folders);
}

void SystemManager::savePaths() {
    const std::string storagePath = appHome + "data/data.ini";
    IniFile storage(storagePath);
    storeStorageFolders(storage, folders);
    storage.save(storagePath);
}

std::vector<MountPoint> SystemManager::getUsableMountPoints() const { return readUsableMountPoints(roots.mountTable); }

std::vector<MountPoint> SystemManager::getUsableDirs() const { return readUsableDirs(roots.mountTable, appHome); }

void SystemManager::updateUsableDirs(std::vector<MountPoint>& locations, int& shownCount,
                                     std::vector<std::wstring>& freeTexts, std::vector<std::string>& folderList) {
    locations = getUsableDirs();
    shownCount = static_cast<int>(locations.size());
    if (locations.empty()) return;
    freeTexts.assign(locations.size(), std::wstring());
    folderList.assign(locations.size(), std::string());
    gui::IGUIComboBox* boxes[] = {logBox, terrainBox, imageBox, chartBox};
    for (gui::IGUIComboBox* box : boxes) {
        if (box) box->clear();
    }
    for (size_t i = 0; i < locations.size(); ++i) {
        const MountPoint& location = locations[i];
        folderList[i] = location.folder;
        freeTexts[i] = convertUtf8ToWString(getHumanReadableSpace(static_cast<double>(location.free), 1000) +
                                            " free of " +
                                            getHumanReadableSpace(static_cast<double>(location.total), 1000));
        const std::wstring label = convertUtf8ToWString(location.label);
        for (gui::IGUIComboBox* box : boxes) {
            if (box) box->addItem(label.c_str(), 0);
        }
    }
    for (gui::IGUIComboBox* box : boxes) {
        if (box) box->setSelected(0);
    }
    for (gui::IGUIStaticText* text : {logFreeText, terrainFreeText, imageFreeText, chartFreeText}) {
        if (text) text->setText(freeTexts[0].c_str());
    }
}

int SystemManager::getUsableDirCount() {
    if (linuxMountPointCount < 0) linuxMountPointCount = static_cast<int>(getUsableDirs().size());
    return linuxMountPointCount;
}

void SystemManager::writeStandardConfig() { writeStandardConfigFile(appHome); }

uint64_t SystemManager::getSystemMemory() const {
    const uint64_t memory = readMemorySize(roots);
    return memory ? memory : kUnknownMemoryBytes;
}

int SystemManager::getCPUCoreCount() const { return getProcessorCount(); }

int64_t SystemManager::getFreeSpace(const char* path) const { return getFreeSpaceOf(path); }

bool SystemManager::mkdir(const std::string& path) { return makeFolder(path); }

void SystemManager::setScreenModePreference(ScreenModePreference preference) {
    if (preference == SCREEN_MODE_AUTO) return;
    showOkBox(device, L"Manual screen orientation changes are not supported on desktop operating systems.");
}

FlexibleFont* LoadFFont(SystemManager* systemManager, FlexibleFontManager* fontManager, const std::string& name) {
    if (!systemManager || !fontManager) return nullptr;
    IniFile fonts;
    readIniWithAssetSupport(fontManager->getDevice()->getFileSystem(),
                            systemManager->getAbsolutePath("media/sdff/fonts.ini"), fonts);
    const std::string file = fonts.get(name, "File");
    if (file.empty()) return nullptr;  // an unknown font is no folder to load
    FlexibleFont* font = fontManager->getFont(systemManager->getAbsolutePath("media/sdff/" + file).c_str());
    if (font) {
        font->setDefaultMaterialType(fontManager->getSDFFMaterialType());
        font->setDefaultFatness(static_cast<f32>(std::strtod(fonts.get(name, "Regular").c_str(), nullptr)));
    }
    return font;
}
