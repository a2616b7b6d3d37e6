// The application's link to the machine: the application home and the paths
// below it, the first-start data set and storage choice, scheduled deletions,
// the storage folders, the device identity, memory and processors, and the
// application's GUI skin.
#pragma once

#include "core/StorageLocations.h"
#include "core/SystemResources.h"

#include <cstdint>
#include <string>
#include <vector>

class Context;
class Drawer2D;
class FlexibleFont;
class FlexibleFontManager;
class GUI;
class Skin;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; class IGUIComboBox; class IGUIStaticText; class IGUIWindow; }
}

class SystemManager {
public:
    enum ScreenModePreference { SCREEN_MODE_AUTO = 0, SCREEN_MODE_LANDSCAPE = 1, SCREEN_MODE_PORTRAIT = 2,
                                SCREEN_MODE_DYNAMIC = 3 };

    // Prepares the installation (see the class comment). programPath null: the
    // working directory is the home. Does not return when the machine has too
    // little memory: the message stays on the screen until the window closes.
    SystemManager(Context* context, Drawer2D* drawer, const char* programPath, SystemRoots roots = SystemRoots());
    ~SystemManager();
    SystemManager(const SystemManager&) = delete;
    SystemManager& operator=(const SystemManager&) = delete;

    Skin* getSkin() const { return skin; }
    std::string getDeviceId() const { return deviceId; }
    DeviceIdSource getDeviceIdSource() const { return deviceIdSource; }

    // Absolute paths are returned unchanged; "Images/", "Terrain/", "ChartData/"
    // and "Logs/" lie in their storage folders, every other path below the home.
    std::string getAbsolutePath(const std::string& path) const;
    // Writes the four storage locations back to "data/data.ini".
    void savePaths();
    std::vector<MountPoint> getUsableMountPoints() const;
    std::vector<MountPoint> getUsableDirs() const;
    // Refills the location window's four lists; item 0 is selected in each.
    void updateUsableDirs(std::vector<MountPoint>& locations, int& shownCount, std::vector<std::wstring>& freeTexts,
                          std::vector<std::string>& folders);
    int getUsableDirCount();

    // Replaces "data/config.ini" with the standard configuration.
    void writeStandardConfig();

    // Installed memory in bytes; 262144 when the machine cannot tell.
    uint64_t getSystemMemory() const;
    int getCPUCoreCount() const;
    // Free bytes of the file system that holds the path; -1 when unknown.
    int64_t getFreeSpace(const char* path) const;
    // One folder, mode 0770; true when it was created.
    static bool mkdir(const std::string& path);

    // Full folders including ".Quarven/"; savePaths makes a change permanent.
    void setImagePath(const std::string& path) { folders.image = path; }
    void setTerrainPath(const std::string& path) { folders.terrain = path; }
    void setDataPath(const std::string& path) { folders.data = path; }
    void setLogPath(const std::string& path) { folders.log = path; }
    std::string getImagePath() const { return folders.image; }
    std::string getTerrainPath() const { return folders.terrain; }
    std::string getDataPath() const { return folders.data; }
    std::string getLogPath() const { return folders.log; }
    std::string getAppHome() const { return appHome; }

    // The desktop keeps its orientation: any preference but automatic is answered with a message.
    void setScreenModePreference(ScreenModePreference preference);

    const SystemRoots& getSystemRoots() const { return roots; }
    Context* getContext() const { return context; }

private:
    void createLocationWindow();
    void chooseStorageLocations();
    // The location lists are shown only where a pilot can answer them.
    bool canAskForStorage() const;
    void showSelectedFreeText(irr::gui::IGUIComboBox* box, const std::vector<std::wstring>& freeTexts);
    void showDataCreationError();

    GUI* locationGUI = nullptr;
    irr::gui::IGUIWindow* locationWindow = nullptr;
    irr::gui::IGUIComboBox* logBox = nullptr;
    irr::gui::IGUIComboBox* terrainBox = nullptr;
    irr::gui::IGUIComboBox* imageBox = nullptr;
    irr::gui::IGUIComboBox* chartBox = nullptr;
    irr::gui::IGUIStaticText* logFreeText = nullptr;
    irr::gui::IGUIStaticText* terrainFreeText = nullptr;
    irr::gui::IGUIStaticText* imageFreeText = nullptr;
    irr::gui::IGUIStaticText* chartFreeText = nullptr;
    irr::gui::IGUIButton* okButton = nullptr;
    std::string appHome;  // ends with "/"
    StorageFolders folders;
    Skin* skin = nullptr;
    std::string deviceId;
    DeviceIdSource deviceIdSource = DeviceIdSource::NetworkAddress;
    Context* context = nullptr;
    irr::IrrlichtDevice* device = nullptr;
    SystemRoots roots;
    std::vector<std::string> locationFolders;  // of the listed locations, by index
};

// The signed-distance-field font named in "media/sdff/fonts.ini" (key "File"
// of its section), with the distance-field material and the fatness "Regular";
// null when it cannot be loaded. The font manager keeps it.
FlexibleFont* LoadFFont(SystemManager* systemManager, FlexibleFontManager* fontManager, const std::string& name);
