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
    // Tests run in a loopback network of their own (tests/support/own-display.sh), where the port is free.
    int getWebCachePort() override { return 31096; }
    bool writeBackgroundFile(const std::string& path, const std::string& vendor, const std::string& type,
                             const std::vector<int>& indices) override;
    void writeTerrainIndexFile(const std::string& path, const std::vector<int>& indices) override;
    void pauseTerrainLoader(bool pause) override;
    void reloadInstalledData() override;
    void setMenuVisible(bool visible) override;
    void showWaitFrame() override;
    void reloadPanels(const std::function<void()>& whileUnloaded) override;
    int getButtonRowHeight() override;
    std::vector<StorageLocation> getStorageLocations() override;
    int getBatteryState() override;
    int getRecommendedButtonHeight() override;
    void log(const std::string& text) override;
    void updateNonMessageYArea(int top, int bottom) override;
    void clearNonMessageYArea() override;
    void removeMessage(void* owner) override;
    Drawer2D* getDrawer() override;
    void addGUIElementTracker(const std::string& name, irr::gui::IGUIElement* element) override;
    void showManualPage(const std::string& page) override;
    std::string getAccountPage() override;
    std::string getLoginPage() override;
    void setStoragePath(DataKind kind, const std::string& base) override;
    uint64_t countFileSize(const std::string& folder, uint64_t& bytes) override;
    uint64_t getFileSystemBlockSize(const std::string& path) override;
    std::list<std::pair<std::string, std::string>> copyFiles(const std::string& source,
                                                             const std::string& target) override;
};
