// The server's answers to the package manager: the account's package list
// (removal of what the account no longer holds, the offer, the list rows),
// the information files (stored and queued), the global feature switches and
// the program-update notice. Every answer is read defensively: a reply of
// another kind or a missing member never crashes and never removes an
// installed package without the pilot's word.
#include "online/packages/UpdateManager.h"
#include "online/packages/UpdateRequestIds.h"

#include "gui/draw/font.h"
#include "gui/widgets/CMBox.h"
#include "online/packages/PackageInfo.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <algorithm>
#include <fstream>
#include <iostream>

using namespace irr;

namespace {

constexpr unsigned int kUpgradeInfoId = 11;

const wchar_t* const kConnectionAdvice = L"\nPlease check your internet connection and try again later...";

const char* const packagePrefixes[4] = {"Data", "OSM", "Terrain", "Image"};
const wchar_t* const packagePrefixLabels[4] = {L"Aviation Vector Charts:", L"Ground (Taxiways/Water/Landmarks/..) Charts:",
                                                L" Terrain (Relief/Mountains/Oceans):", L"Raster Charts:"};

const SubscriptionDataElement* findByName(const std::vector<SubscriptionDataElement>& list, const std::string& name) {
    for (const SubscriptionDataElement& element : list)
        if (element.name == name) return &element;
    return nullptr;
}

long longMemberOf(const ObjectValue* object, const char* name) {
    if (!object) return 0;
    const IRPCValue* value = getObjectField(const_cast<ObjectValue*>(object), name, IRPCValue::LONG_TYPE);
    return value ? static_cast<const LongValue*>(value)->value : 0;
}

std::string stringMemberOf(const ObjectValue* object, const char* name) {
    if (!object) return std::string();
    const IRPCValue* value = getObjectField(const_cast<ObjectValue*>(object), name, IRPCValue::STRING_TYPE);
    return value ? static_cast<const StringValue*>(value)->value : std::string();
}

}  // namespace

bool isOpenableUpgradeURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 || url.size() <= 8) return false;
    for (unsigned char c : url)
        if (c <= 32 || c == 127 || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
    return true;
}

void UpdateManager::getGlobalFeatures(IRPC* rpc, IRemoteProcedureCaller* caller, unsigned int callerId) {
    if (rpc) rpc->callRemoteProcedure("getGlobalFeatures", {}, caller, callerId, true);
}

void UpdateManager::showMessage(const std::wstring& text, float width, float height, bool modal) {
    if (IrrlichtDevice* device = host->getDevice())
        new CMBox(device, text, width, height, L"OK", nullptr, -1, -1, modal, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
}

CMBox* UpdateManager::openQuestion(const std::wstring& text, const wchar_t* yes, const wchar_t* no) {
    IrrlichtDevice* device = host->getDevice();
    if (!device) return nullptr;
    return new CMBox(device, text, 0.75f, 0.75f, yes, no, host->getButtonStyle("confirmation"),
                     host->getButtonStyle("cancellation"), true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
}

void UpdateManager::OnProcedureResult(IRPCValue* result, unsigned int callerId) {
    if (static_cast<int>(callerId) == awaitedCallId) awaitedCallId = -1;
    if (!result || result->getType() == IRPCValue::NULL_TYPE) {
        showMessage(L"Protocol error while server communication.\nPlease update Quarven or contact support via: " +
                        convertUtf8ToWString(kSupportAddress),
                    0.75f, 0.75f, true);
        // The request is over all the same: the next one may go.
        if (callerId == kSubscriptionDataId || callerId == kInfoFilesId) updateState = 0;
    } else {
        switch (callerId) {
            case kSubscriptionDataId: onPackageList(result); break;
            case kInfoFilesId: onInfoFiles(result); break;
            case kGlobalFeaturesId: onGlobalFeatures(result); break;
            case kUpgradeInfoId: onUpgradeInfo(result); break;
            default: break;
        }
    }
    delete result;
}

void UpdateManager::onPackageList(const IRPCValue* result) {
    subscriptionRequestPending = false;
    // A list that cannot be read removes nothing and offers nothing.
    auto refuse = [this] {
        showMessage(L"The server's package list cannot be read." + std::wstring(kConnectionAdvice), 0.75f, 0.75f, true);
        updateState = 0;
    };
    if (result->getType() != IRPCValue::ARRAY_TYPE) {
        std::cerr << "The account's package list is not a list (type " << result->getType() << "); ignored\n";
        refuse();
        return;
    }
    std::vector<SubscriptionDataElement> listed;
    for (const SubscriptionDataElement& record : createNativeSubscriptionData(result))
        if (!record.name.empty()) listed.push_back(record);
    const size_t elements = static_cast<const ArrayValue*>(result)->elements.size();
    if (listed.size() < elements) std::cerr << elements - listed.size() << " records of the package list have no name\n";
    if (listed.empty() && elements > 0) {
        // Records without a name say nothing of the account: they must not read as an empty list.
        refuse();
        return;
    }
    availList.clear();
    offeredPackages.clear();
    offeredRowIndices.clear();

    bool removeMissing = true;
    if (listed.empty() && !installedPackages.empty()) {
        // An empty list would remove everything installed: only on the pilot's word.
        removeAllAnswer = false;
        removeAllBox = openQuestion(L"The account lists no packages.\nRemove all " +
                                        std::to_wstring(installedPackages.size()) + L" installed packages?",
                                    L"Remove", L"No, keep them");
        blockForCMBox(&removeAllBox);
        removeMissing = removeAllAnswer;
    }
    if (removeMissing) {
        size_t i = 0;
        while (i < installedPackages.size()) {
            const std::string name = installedPackages[i].name;
            if (findByName(listed, name)) {
                ++i;
                continue;
            }
            std::cout << "MARKING FOR DELETE: " << name << "\n";
            const size_t before = installedPackages.size();
            markForDelete(name);
            if (installedPackages.size() == before) ++i;  // never loop on an entry that stays
        }
    }

    unsigned updates = 0;
    for (const SubscriptionDataElement& record : listed) {
        const SubscriptionDataElement* installed = findByName(installedPackages, record.name);
        if (!installed) {
            offeredPackages.push_back(record);
        } else if (installed->version < record.version) {
            offeredPackages.push_back(record);
            ++updates;
        }
    }
    if (updates > 0) {
        updatesAvailableBox = openQuestion(std::to_wstring(updates) +
                                               L" chart data packages can be updated.\nDo you whish to update now?",
                                           L"Yes", L"No, perhaps later");
        blockForCMBox(&updatesAvailableBox);
    }
    std::sort(offeredPackages.begin(), offeredPackages.end(), isSubscriptionDataElementLess);
    fillAvailableRows();
    updateState = 0;
    showEasyGUI();
}

void UpdateManager::fillAvailableRows() {
    IrrlichtDevice* device = host->getDevice();
    gui::IGUIFont* font = device ? device->getGUIEnvironment()->getSkin()->getFont() : nullptr;
    auto addTitle = [&](const std::wstring& title) {
        availList.push_back({title, kNoIcon});
        availList.push_back({calculateUnderlineDashes(font, title), kNoIcon});
    };
    int section = -1;
    for (const SubscriptionDataElement& package : offeredPackages) {
        int j = -1;
        for (int k = 0; k < 4 && j < 0; ++k)
            if (package.name.rfind(packagePrefixes[k], 0) == 0) j = k;
        if (j >= 0 && j != section) {
            addTitle(packagePrefixLabels[j]);
            section = j;
        } else if (j < 0 && section != -1) {
            addTitle(L"Other packages:");
            section = -1;
        }
        const std::wstring size = package.spaceReq <= 99999999u
                                      ? roundToString<wchar_t>(package.spaceReq / 1000000.0, 2) + L"MB"
                                      : roundToString<wchar_t>(package.spaceReq / 1000000000.0, 2) + L"GB";
        const bool preselect = mustPreselectPackage(package);
        availList.push_back({convertUtf8ToWString(package.name) + L" ~" + size,
                             preselect ? checkedSpriteIndex : uncheckedSpriteIndex});
        offeredRowIndices.push_back(availList.size() - 1);
    }
    ++availRevision;
}

void UpdateManager::setRowIcon(size_t row, int icon) {
    if (row < availList.size() && availList[row].icon != kNoIcon) availList[row].icon = icon;
    ++availRevision;
}

void UpdateManager::onInfoFiles(const IRPCValue* result) {
    if (IrrlichtDevice* device = host->getDevice()) device->run();
    if (result->getType() != IRPCValue::ARRAY_TYPE)
        std::cerr << "The information files are not a list (type " << result->getType() << "); nothing queued\n";
    const std::string folder = host->getPath("data/Packages/");
    if (storage.makeFolder) storage.makeFolder(folder);
    for (const ReceivedFile& file : createNativeReceivedFiles(result)) {
        // The name becomes a file name in the packages folder only when it stays there.
        if (!isSafePackageFileName(file.name) || file.name.find('/') != std::string::npos) {
            std::cerr << "An information file with the unsafe name \"" << file.name << "\" is skipped\n";
            continue;
        }
        const std::string path = folder + file.name + ".ini";
        removedPackages.erase(file.name);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
        }
        QueuedPackage package;
        package.infoPath = path;
        package.info.setFromString(file.content.c_str());
        downloader->enqueue(std::move(package));
    }
    if (IrrlichtDevice* device = host->getDevice()) device->run();
    updateState = 0;
    continueUpgrades(false);
}

void UpdateManager::onGlobalFeatures(const IRPCValue* result) {
    globalFeatures.clear();
    if (result->getType() == IRPCValue::OBJECT_TYPE)
        for (const auto& member : static_cast<const ObjectValue*>(result)->members)
            if (member.second && member.second->getType() == IRPCValue::STRING_TYPE)
                globalFeatures[member.first] = static_cast<const StringValue*>(member.second)->value;
    const auto found = globalFeatures.find("Default.createAccountInApp");
    const int inApp = found == globalFeatures.end() ? 0 : convertStringTo<int>(found->second);
    updateCreateAccountGUI(inApp != 0);
}

void UpdateManager::onUpgradeInfo(const IRPCValue* result) {
    const ObjectValue* object =
        result->getType() == IRPCValue::OBJECT_TYPE ? static_cast<const ObjectValue*>(result) : nullptr;
    const uint32_t major = static_cast<uint32_t>(static_cast<unsigned long>(longMemberOf(object, "major")));
    const uint32_t minor = static_cast<uint32_t>(static_cast<unsigned long>(longMemberOf(object, "minor")));
    if (!(major > 3 || (major == 3 && minor > 2))) return;
    const std::string url = stringMemberOf(object, "url");
    upgradeUrl = isOpenableUpgradeURL(url) ? url : std::string();
    if (upgradeUrl.empty()) {
        // A notice without a safe address: said, but nothing to open.
        if (!url.empty()) std::cerr << "The program-update address is refused: it is not a plain https address\n";
        showMessage(L"A new application update is available.", 0.75f, 0.75f, true);
        return;
    }
    programUpdateBox = openQuestion(L"A new application update is available.\nDo you want to download and install it now?",
                                    L"Yes", L"No, perhaps later");
    blockForCMBox(&programUpdateBox);
}

void UpdateManager::OnProcedureError(int code, const std::string& message, IRPCValue* data, unsigned int callerId) {
    std::cout << "OnProcedureError: errorCode: " << code << " errorMessage: " << message << " id: " << callerId << "\n";
    if (static_cast<int>(callerId) == awaitedCallId) awaitedCallId = -1;
    if ((callerId == kSubscriptionDataId && subscriptionRequestPending) || callerId == kInfoFilesId) {
        subscriptionRequestPending = false;
        showMessage(convertUtf8ToWString(message) + kConnectionAdvice, 0.75f, 0.75f, true);
    } else if (callerId == kGlobalFeaturesId) {
        // Asked again while the log-in screen waits for it.
        delay(50);
        if (loginWindow && loginWindow->isVisible()) getGlobalFeatures(host->getRPC(), this, kGlobalFeaturesId);
    }
    updateState = 0;
    delete data;
}

void UpdateManager::blockForMethodReturn(int callerId) {
    awaitedCallId = callerId;
    IrrlichtDevice* device = host->getDevice();
    while (host->runDevice() && awaitedCallId != -1) {
        host->yieldAndUpdate();
        Update();
        SEvent event;
        while (host->takeEvent(event)) processEvent(event);
        if (device && host->isWindowActive()) host->showWaitFrame();
    }
}
