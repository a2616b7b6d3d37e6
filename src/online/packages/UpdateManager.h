// The data packages and the account: the installed packages and those that
// wait for their download, the download thread (started paused, released by
// continueUpgrades), the account id and password, the program-update query
// and the map-tile update prompt. The screens, the server's results, the
// installation of finished packages and their removal come later.
#pragma once

#include <IEventReceiver.h>

#include <memory>
#include <string>
#include <vector>

#include "online/packages/ITileUpdateUI.h"
#include "online/packages/IUpdateManagerHost.h"
#include "online/packages/PackageLists.h"
#include "online/rpc/IRemoteProcedureCaller.h"

class CMBox;

class UpdateManager : public IRemoteProcedureCaller {
public:
    // tileUpdateUI (owned, may be null) is built by the caller before
    // everything else of the manager, since the map owns its type.
    UpdateManager(std::unique_ptr<ITileUpdateUI> tileUpdateUI, std::unique_ptr<IUpdateManagerHost> host);
    // Stops and joins the download thread first.
    ~UpdateManager() override;

    void checkInstalled();
    // Offers the waiting packages (with ask, in a question the pilot answers)
    // and releases the download thread.
    void continueUpgrades(bool ask);
    void Update();
    void processEvent(const irr::SEvent& event);
    void Render();
    void OnScreenChanged();

    void OnProcedureResult(IRPCValue* result, unsigned int callerId) override;
    void OnProcedureError(int code, const std::string& message, IRPCValue* data, unsigned int callerId) override;

    // Reads "data/Packages/" again: the installed list anew, the waiting packages queued.
    void readPackageLists();
    // A new account after a login or an account creation, kept in "data/data.ini".
    void saveSubId(const std::string& accountId, const std::string& newPassword);
    void setPassword(const std::string& newPassword, bool save);

    ITileUpdateUI* getTileUpdateUI() const { return tileUpdateUI.get(); }
    const std::vector<SubscriptionDataElement>& getInstalledPackages() const { return installedPackages; }
    PackageDownloader& getDownloader() { return *downloader; }
    int getUpdateState() const { return updateState; }

    // Read by the user-data synchronisation; an empty subId means no account.
    std::string subId;
    std::string password;

private:
    // Destroyed last: stops and joins the tile update thread.
    std::unique_ptr<ITileUpdateUI> tileUpdateUI;
    std::unique_ptr<IUpdateManagerHost> host;
    int updateState = 0;
    bool requestSubscriptionData = false;
    bool requestInfoFiles = false;
    bool subscriptionRequestPending = false;
    std::vector<SubscriptionDataElement> installedPackages;
    std::string deviceId;
    int downloadIndicationY = 0;
    std::unique_ptr<PackageDownloader> downloader;
};
