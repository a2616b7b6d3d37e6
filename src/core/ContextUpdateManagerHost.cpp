#include "core/ContextUpdateManagerHost.h"

#include "core/AppHome.h"
#include "core/Context.h"
#include "core/FileTree.h"
#include "core/StorageLocations.h"
#include "core/SystemManager.h"
#include "core/SystemResources.h"

irr::IrrlichtDevice* ContextUpdateManagerHost::getDevice() { return context->getIrrlichtDevice(); }

std::string ContextUpdateManagerHost::getPath(const std::string& path) { return context->getPath(path); }

std::string ContextUpdateManagerHost::getDeviceId() { return context->getDeviceId(); }

IRPC* ContextUpdateManagerHost::getRPC() { return context->rpc(); }

BlockingProcedureCaller* ContextUpdateManagerHost::getBlockingCaller() { return context->blockingCaller(); }

PackageStorage ContextUpdateManagerHost::getPackageStorage() {
    SystemManager* system = context->systemManager();
    StorageFolders folders;
    folders.image = system->getImagePath();
    folders.terrain = system->getTerrainPath();
    folders.data = system->getDataPath();
    folders.log = system->getLogPath();
    PackageStorage storage;
    // Copies of the folders as they are now: the thread never reads the system manager.
    storage.absolutePath = [home = system->getAppHome(), folders](const std::string& path) {
        return resolveDataPath(path, home, folders);
    };
    storage.makeFolder = [](const std::string& path) { return makeFolder(path); };
    storage.freeSpace = [](const std::string& path) { return getFreeSpaceOf(path.c_str()); };
    storage.spaceText = [](double bytes) { return getHumanReadableSpace(bytes, 1000); };
    return storage;
}

DownloadSettings ContextUpdateManagerHost::getDownloadSettings() {
    DownloadSettings settings;
    settings.caFile = Context::accountCAFile;
    return settings;
}

template class ContextDialogLoopHost<IUpdateManagerHost>;
