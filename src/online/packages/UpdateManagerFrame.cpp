// The package manager's step of every frame: the LAN web cache's
// announcement, the server requests the screens and answers asked for, and
// the hand-over of what the download thread finished (messages, files given
// their final names, packages installed, the end of a run), plus the answers
// to its message boxes and the modal wait for one.
#include "online/packages/UpdateManager.h"
#include "online/packages/UpdateRequestIds.h"

#include "gui/widgets/CMBox.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "util/StringHelpers.h"
#include "util/timing.h"
#include "util/UDPSocket.h"

#include <irrlicht.h>

#include <sys/socket.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <iostream>

using namespace irr;

const char* const kWebCacheTag = "Quarven-Glass-Cockpit-WebCache;";

namespace {
const size_t adBufLen = 2 * std::strlen(kWebCacheTag) + 1;
}  // namespace

int UpdateManager::getWebCachePort() const {
    if (!webCacheSocket) return 0;
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (getsockname(webCacheSocket->getSocketHandle(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

void UpdateManager::Update() {
    if (tileUpdateUI) tileUpdateUI->Update();
    listenForWebCache();
    if (updateState == 0) sendRequests();
    if (updateState == 3)
        takeOverDownloads();
    else
        showNextMessage();  // what the run's last hand-over left
}

void UpdateManager::showNextMessage() {
    if (pendingMessages.empty()) return;
    showMessage(pendingMessages.front(), 0.9f, 0.9f, false);
    pendingMessages.erase(pendingMessages.begin());
}

void UpdateManager::listenForWebCache() {
    if (!webCacheSocket) return;
    std::vector<unsigned char> buffer(adBufLen, 0);
    const int received = webCacheSocket->recv(buffer.data(), static_cast<unsigned>(adBufLen - 1), false);
    if (received <= 0) return;
    buffer[static_cast<size_t>(received)] = 0;
    if (std::strcmp(reinterpret_cast<const char*>(buffer.data()), kWebCacheTag) != 0) return;
    const std::string address = webCacheSocket->getLastDatagramAddress().getAddressAsString();
    if (address.empty() || address == mirrorOverride) return;
    mirrorOverride = address;
    // Only where the bytes come from changes: every file is still checked against its checksum, over verified TLS.
    const int httpsPort = host->getWebCacheHTTPSPort();
    downloader->setMirrorOverride(httpsPort == 443 ? address : address + ":" + std::to_string(httpsPort));
    host->setMessage(&webCacheMessageKey, L"Mirror Override: " + convertStringToWString(address), 1, 60000);
}

void UpdateManager::sendRequests() {
    IRPC* rpc = host->getRPC();
    if (requestSubscriptionData) {
        requestSubscriptionData = false;
        std::cout << "Update...\n";
        host->showWaitFrame();
        if (rpc) rpc->callRemoteProcedure("getSubscriptionData", {createRPCValue(subId)}, this, kSubscriptionDataId, true);
        updateState = 1;
        return;
    }
    if (!requestInfoFiles) return;
    requestInfoFiles = false;
    std::vector<std::string> names;
    for (size_t i = 0; i < offeredPackages.size() && i < offeredRowIndices.size(); ++i) {
        const size_t row = offeredRowIndices[i];
        if (row < availList.size() && availList[row].icon == checkedSpriteIndex) names.push_back(offeredPackages[i].name);
    }
    if (names.empty()) {
        showMessage(L"No downloadable packages selected.", 0.75f, 0.75f, true);
        return;
    }
    if (rpc)
        rpc->callRemoteProcedure("getInfoFiles", {createRPCValue(subId), ArrayValue::create(names)}, this, kInfoFilesId,
                                 true);
    updateState = 2;
}

void UpdateManager::takeOverDownloads() {
    PackageDownloader::Results results = downloader->takeResults();
    for (std::wstring& message : results.errorMessages) pendingMessages.push_back(std::move(message));
    const int state = results.downloadState;
    if (state == WRITE_ERROR || state == DOWNLOAD_ERROR) {
        showMessage(state == WRITE_ERROR
                        ? L"ERROR: Error while writing file.\nProbably no permission or no space left."
                        : L"ERROR: Error while downloading file.\nProbably no (reliable) internet connection or "
                          L"firewall problems.\nGo to Menu -> Download Charts to try again.",
                    0.75f, 0.75f, false);
        // What arrived of the abandoned run is not installed: its packages are offered again next time.
        // The thread's messages stay and are shown in the frames after the error box.
        downloader->abandonRun();
        endRun(state, false);
        return;
    }
    showNextMessage();
    if (!results.finishedFiles.empty()) takeOverFinishedFiles(results.finishedFiles, results.terrainUpgrading);
    for (QueuedPackage& package : results.finishedPackages) installFinishedPackage(package.infoPath, package.info);
    if (results.queued == 0 && state != DOWNLOADING) endRun(state, true);
}

void UpdateManager::takeOverFinishedFiles(const std::vector<std::string>& files, bool terrainUpgrading) {
    if (!terrainThreadPaused && terrainUpgrading) {
        terrainThreadPaused = true;
        host->pauseTerrainLoader(true);
    }
    for (const std::string& temporary : files) {
        const std::string target = stripExt(temporary);
        if (isStringSuffixEqual(target, std::string(".dat"))) {
            // The chart store holds its ".dat" files open: they move at the next start or reload.
            datRenameLog += temporary + "\n";
            continue;
        }
        std::printf("Renaming %s -> %s\n", temporary.c_str(), target.c_str());
        // rename() replaces the old file in one step: a reader sees the old or the new file, never none.
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            std::cerr << "Renaming " << temporary << " failed: " << std::strerror(errno) << "\n";
            failedRenames.insert(temporary);
        }
    }
}

void UpdateManager::endRun(int state, bool queueWasEmpty) {
    failedRenames.clear();
    readPackageLists();
    updateState = 0;
    downloader->setPaused(true);
    host->setMenuVisible(false);
    if (queueWasEmpty && state != WRITE_ERROR && state != DOWNLOAD_ERROR && tileUpdateUI)
        tileUpdateUI->dirtyCheckEtc(false);
    if (terrainThreadPaused) {
        terrainThreadPaused = false;
        host->pauseTerrainLoader(false);
    }
    host->reloadInstalledData();
    IrrlichtDevice* device = host->getDevice();
    if (state == DOWNLOAD_OK && device)
        downloadsFinishedBox =
            new CMBox(device, L"All downloads are finished.\nPress \"Ok\" to load and use the new data.", 0.75f, 0.5f,
                      L"OK", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    host->setMenuVisible(true);
}

void UpdateManager::processEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return;
    const gui::IGUIElement* caller = event.GUIEvent.Caller;
    const gui::EGUI_EVENT_TYPE type = event.GUIEvent.EventType;
    if (type != gui::EGET_MESSAGEBOX_YES && type != gui::EGET_MESSAGEBOX_NO) return;
    const bool yes = type == gui::EGET_MESSAGEBOX_YES;
    if (downloadsFinishedBox && caller == downloadsFinishedBox) {
        downloadsFinishedBox = nullptr;
        if (yes) reloadAfterInstallation();
    } else if (updatesAvailableBox && caller == updatesAvailableBox) {
        updatesAvailableBox = nullptr;
        requestInfoFiles = yes;
    } else if (programUpdateBox && caller == programUpdateBox) {
        if (yes && !upgradeUrl.empty()) host->gotoURL(upgradeUrl);
        programUpdateBox = nullptr;
        upgradeUrl.clear();
    } else if (removeAllBox && caller == removeAllBox) {
        removeAllBox = nullptr;
        removeAllAnswer = yes;
    }
}

void UpdateManager::reloadAfterInstallation() {
    host->showWaitFrame();
    host->reloadPanels([this] { renameOnStart(); });
    requestSubscriptionData = true;
    subscriptionRequestPending = true;
}

void UpdateManager::blockForCMBox(CMBox** box) {
    host->setMenuVisible(false);
    while (*box && host->runDevice()) {
        Update();
        SEvent event;
        while (host->takeEvent(event)) processEvent(event);
        if (!*box) break;
        if (host->isWindowActive()) host->drawDialogFrame([this] { Render(); });
        delay(40);
    }
    host->setMenuVisible(true);
}
