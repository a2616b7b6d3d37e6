#include "online/packages/UpdateManager.h"

#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "online/packages/PackageInfo.h"
#include "online/packages/PasswordSeal.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "util/IniFile.h"
#include "util/UDPSocket.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <iostream>

using namespace irr;

namespace {
constexpr unsigned int kUpgradeInfoCallerId = 11;
}  // namespace

UpdateManager::UpdateManager(std::unique_ptr<ITileUpdateUI> tileUpdateUIIn, std::unique_ptr<IUpdateManagerHost> hostIn)
    : tileUpdateUI(std::move(tileUpdateUIIn)), host(std::move(hostIn)) {
    const std::string accountFile = host->getPath("data/data.ini");
    const std::string keyFile = host->getPath("data/passwordKey");
    {
        IniFile account(accountFile);
        subId = account.get("", "SubId");
        bool wasClear = false;
        const std::string stored = account.get("", "password");
        if (!unsealPassword(stored, keyFile, password, wasClear))
            std::cerr << "The stored account password cannot be read; it is asked for again\n";
        if (wasClear && !password.empty()) {
            // A clear password of an older file is sealed at once; the file's other keys stay.
            const std::string sealed = sealPassword(password, keyFile);
            if (!sealed.empty()) {
                account.set("", "password", sealed);
                account.save(accountFile);
            }
        }
    }
    deviceId = host->getDeviceId();
    // The lists first, then the thread: the queue is filled before the thread's first look.
    const PackageLists lists = ::readPackageLists(host->getPath("data/Packages"));
    installedPackages = lists.installed;
    // The ".dat" files of the last run take their names before the chart store opens them.
    storage = host->getPackageStorage();
    renameOnStart();
    downloader = std::make_unique<PackageDownloader>(storage, host->getDownloadSettings());
    for (const QueuedPackage& package : lists.waiting) downloader->enqueue(package);
    if (IrrlichtDevice* device = host->getDevice())
        downloadIndicationY = static_cast<int>(device->getVideoDriver()->getScreenSize().Height);
    const int webCachePort = host->getWebCachePort();
    if (webCachePort >= 0) {
        webCacheSocket = std::make_unique<IPv4UDPSocket>();
        if (!webCacheSocket->bind(webCachePort, false)) {
            std::cerr << "The LAN web cache cannot be listened for on UDP port " << webCachePort << "\n";
            webCacheSocket.reset();
        }
    }
    initScreenRelated();
    // Offers a pending map-tile update.
    if (tileUpdateUI) tileUpdateUI->dirtyCheckEtc(true);
    if (IRPC* rpc = host->getRPC()) {
        const std::vector<IRPCValue*> params = {createRPCValue(std::string("Linux"))};
        if (!rpc->callRemoteProcedure("getUpgradeInfo", params, this, kUpgradeInfoCallerId, true))
            for (IRPCValue* value : params) delete value;
    }
}

UpdateManager::~UpdateManager() {
    std::cout << "mustExit true\n";
    std::cout << "join\n";
    downloader.reset();
    std::cout << "continue\n";
    deleteScreens();
    // A reply still on its way must not reach a manager that is gone.
    if (IRPC* rpc = host->getRPC()) rpc->removeProcedureCaller(this);
}

void UpdateManager::readPackageLists() {
    const PackageLists lists = ::readPackageLists(host->getPath("data/Packages"));
    installedPackages.clear();
    // A package removed in this run keeps its information file until the next start: it stays removed.
    for (const SubscriptionDataElement& package : lists.installed)
        if (!removedPackages.count(package.name)) installedPackages.push_back(package);
    for (const QueuedPackage& package : lists.waiting)
        if (!removedPackages.count(packageNameOfPath(package.infoPath))) downloader->enqueue(package);
}

void UpdateManager::saveSubId(const std::string& accountId, const std::string& newPassword) {
    const std::string accountFile = host->getPath("data/data.ini");
    IniFile account(accountFile);
    account.set("", "SubId", accountId);
    account.set("", "password", sealPassword(newPassword, host->getPath("data/passwordKey")));
    account.save(accountFile);
    subId = accountId;
    password = newPassword;
    if (deviceAccountText)
        deviceAccountText->setText((L"Device Account Id: " + convertUtf8ToWString(subId)).c_str());
    for (gui::IGUIWindow* window : {loginWindow, createAccountWindow})
        if (window) window->setVisible(false);
    requestSubscriptionData = true;
    subscriptionRequestPending = true;
}

void UpdateManager::setPassword(const std::string& newPassword, bool save) {
    password = newPassword;
    if (!save) return;
    const std::string accountFile = host->getPath("data/data.ini");
    IniFile account(accountFile);
    account.set("", "password", sealPassword(newPassword, host->getPath("data/passwordKey")));
    account.save(accountFile);
}

void UpdateManager::continueUpgrades(bool ask) {
    const size_t waiting = downloader->queueLength();
    if (updateState != 0 || waiting == 0) return;
    if (ask) {
        IrrlichtDevice* device = host->getDevice();
        if (!device) return;
        CMBox* box = new CMBox(device,
                               L"There are " + std::to_wstring(waiting) +
                                   L" Updates available for download.\nDo you wish to update now?",
                               0.75f, 0.5f, L"Yes", L"No", -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        bool answered = false;
        while (!answered) {
            if (!host->runDevice()) return;  // the program is closing: nothing is started
            SEvent event;
            while (host->takeEvent(event)) {
                if (event.EventType != EET_GUI_EVENT || event.GUIEvent.Caller != box) continue;
                if (event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_NO) return;
                if (event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_YES) answered = true;
            }
            if (answered) break;
            if (host->yieldAndUpdate() != 0) return;
            host->drawDialogFrame();
        }
    }
    updateState = 3;
    downloader->release();
}

