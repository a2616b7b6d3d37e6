// What the package manager needs of the application: the dialog loop
// services (queued input, housekeeping, one frame, message boxes), the device
// identity, the server client and its blocking caller, and the storage
// queries, which the download thread gets as plain thread-safe functions.
#pragma once

#include "gui/widgets/IDialogLoopHost.h"
#include "online/packages/PackageDownloader.h"

#include <string>

class BlockingProcedureCaller;
class IRPC;
namespace irr { class IrrlichtDevice; }

class IUpdateManagerHost : public IDialogLoopHost {
public:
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
};
