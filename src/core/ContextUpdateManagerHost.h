// The package manager's view of the application: the dialog loop services of
// the context, its device identity, server client and blocking caller, and
// storage queries that copy the storage folders, so that the download thread
// never reaches into the context.
#pragma once

#include "core/ContextDialogLoopHost.h"
#include "online/packages/IUpdateManagerHost.h"

class ContextUpdateManagerHost : public ContextDialogLoopHost<IUpdateManagerHost> {
public:
    explicit ContextUpdateManagerHost(Context* context) : ContextDialogLoopHost(context) {}

    irr::IrrlichtDevice* getDevice() override;
    std::string getPath(const std::string& path) override;
    std::string getDeviceId() override;
    IRPC* getRPC() override;
    BlockingProcedureCaller* getBlockingCaller() override;
    PackageStorage getPackageStorage() override;
    DownloadSettings getDownloadSettings() override;
};
