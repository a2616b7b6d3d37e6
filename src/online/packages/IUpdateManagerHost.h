// What the package manager needs of the application: the dialog loop
// services (queued input, housekeeping, one frame, message boxes), the device
// identity, the server client and its blocking caller, the storage
// queries, which the download thread gets as plain thread-safe functions, and
// the owners of installed data that take in a finished download run (index
// file writers, the terrain loader, the chart store, the menu bar, the panels).
// The defaults do nothing, so a host without them installs files only.
#pragma once

#include "gui/widgets/IDialogLoopHost.h"
#include "online/packages/PackageDownloader.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <list>
#include <string>
#include <utility>
#include <vector>

class BlockingProcedureCaller;
class Drawer2D;
class IRPC;
namespace irr { class IrrlichtDevice; namespace gui { class IGUIElement; } }

class IUpdateManagerHost : public IDialogLoopHost {
public:
    // A storage location the data may live on: its display name (UTF-8), its
    // folder and the free and total bytes of its file system.
    struct StorageLocation {
        std::string name;
        std::string path;
        double freeBytes = 0;
        double totalBytes = 0;
    };

    virtual irr::IrrlichtDevice* getDevice() = 0;
    // A path below the program's data location ("data/Packages/").
    virtual std::string getPath(const std::string& path) = 0;
    virtual std::string getDeviceId() = 0;
    virtual IRPC* getRPC() = 0;
    virtual BlockingProcedureCaller* getBlockingCaller() = 0;
    // Copied before the download thread starts; each function must be thread-safe.
    virtual PackageStorage getPackageStorage() = 0;
    // The download thread's settings: the trusted authorities of the mirrors.
    virtual DownloadSettings getDownloadSettings() { return DownloadSettings(); }
    // The UDP port on which a LAN web cache announces itself; below 0: none is listened to.
    virtual int getWebCachePort() { return -1; }
    // The HTTPS port of an announced web cache.
    virtual int getWebCacheHTTPSPort() { return 443; }

    // The index files of installed packages, in the formats of their readers:
    // a background description (type "vfr", "ifr" or "ifrh") and a terrain index.
    virtual bool writeBackgroundFile(const std::string& /*path*/, const std::string& /*vendor*/,
                                     const std::string& /*type*/, const std::vector<int>& /*indices*/) {
        return false;
    }
    virtual void writeTerrainIndexFile(const std::string& /*path*/, const std::vector<int>& /*indices*/) {}
    // Pauses (waiting until it has) or resumes the terrain loader while terrain files are replaced.
    virtual void pauseTerrainLoader(bool /*pause*/) {}
    // The end of a download run: the terrain loader, the backgrounds and the chart data take in what changed.
    virtual void reloadInstalledData() {}
    virtual void setMenuVisible(bool /*visible*/) {}
    // One frame that says "Please wait..." while the program is busy.
    virtual void showWaitFrame() {}
    // The flight plan cleared, the panels, menu and chart store closed, then
    // whileUnloaded run, then the layout of "data/config.ini" loaded anew.
    virtual void reloadPanels(const std::function<void()>& /*whileUnloaded*/) {}
    // The height of the bottom button row in pixels.
    virtual int getButtonRowHeight() { return 0; }
    // The storage locations the data may be kept on, as the system lists them.
    virtual std::vector<StorageLocation> getStorageLocations() { return {}; }
    // The sensors' battery state: 1 discharging; 0 unknown, other values on mains power.
    virtual int getBatteryState() { return 0; }
    // The height of a button (and of a list row) that a finger hits.
    virtual int getRecommendedButtonHeight() { return 48; }
    // A line for the log file and the console.
    virtual void log(const std::string& text) { std::cout << text; }

    // The band of the screen (pixel rows) that overlay messages keep clear of; cleared again.
    virtual void updateNonMessageYArea(int /*top*/, int /*bottom*/) {}
    virtual void clearNonMessageYArea() {}
    // Removes the overlay message of the owner key.
    virtual void removeMessage(void* /*owner*/) {}
    // The drawer of the busy indicator on the log-in screen; null: no indicator.
    virtual Drawer2D* getDrawer() { return nullptr; }
    // Counts the time a screen is on view (the usage tracker) under the name.
    virtual void addGUIElementTracker(const std::string& /*name*/, irr::gui::IGUIElement* /*element*/) {}
    // Opens the manual window on the AML page (its path below the home, in "media/amlDoc/").
    virtual void showManualPage(const std::string& /*page*/) {}
    // The web pages of the account: where an account is made, where a
    // forgotten password is reset (settings of the application).
    virtual std::string getAccountPage() { return "https://quarven.invalid/account"; }
    virtual std::string getLoginPage() { return "https://quarven.invalid/login"; }

    // The data kinds a storage location holds, each in a folder of its own.
    enum DataKind { TERRAIN_DATA, IMAGE_DATA, CHART_DATA };
    // The storage base of a data kind (a location's ".Quarven/" folder), kept at once.
    virtual void setStoragePath(DataKind /*kind*/, const std::string& /*base*/) {}
    // Moves a folder within one file system; false when it cannot (another file system among others).
    virtual bool renameFolder(const std::string& from, const std::string& to) {
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    // Entries and bytes below the folder, as the copy counts them.
    virtual uint64_t countFileSize(const std::string& /*folder*/, uint64_t& bytes) {
        bytes = 0;
        return 0;
    }
    virtual uint64_t getFileSystemBlockSize(const std::string& /*path*/) { return 4096; }
    // Copies the tree (with a progress display); the (source, target) pairs of
    // the copied files, empty when anything failed.
    virtual std::list<std::pair<std::string, std::string>> copyFiles(const std::string& /*source*/,
                                                                     const std::string& /*target*/) {
        return {};
    }
};
