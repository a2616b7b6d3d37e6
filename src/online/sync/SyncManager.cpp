#include "online/sync/SyncManager.h"

#include "gui/draw/utilities.h"
#include "gui/forms/EasyWindowItemSelectCallback.h"
#include "gui/forms/ItemSelectElement.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ChooseFromListDialog.h"
#include "gui/widgets/EditBoxDialog.h"
#include "gui/widgets/GUI.h"
#include "online/rpc/BlockingProcedureCaller.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "online/rpc/NonceChallenge.h"
#include "online/sync/ISyncManagerHost.h"
#include "online/sync/LambdaEditBoxCallback.h"
#include "online/sync/PayloadPacking.h"
#include "online/sync/SyncReplies.h"
#include "util/Base64.h"
#include "util/IniFile.h"
#include "util/Regex.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <fstream>
#include <iostream>
#include <iterator>

using namespace irr;

namespace {

constexpr unsigned int kNonceCallerId = 5;
constexpr unsigned int kDownloadCallerId = 7;
constexpr unsigned int kUploadCallerId = 8;

const wchar_t* const kKindTexts[SyncManager::kKindCount] = {L"Aircrafts + Checklists", L"Flightplans", L"Logbook"};

core::rect<s32> screenRect(IrrlichtDevice* device) {
    const core::dimension2d<u32> size = device->getVideoDriver()->getScreenSize();
    return core::rect<s32>(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
}

}  // namespace

std::string SyncManager::fileNameOf(int kind) {
    switch (kind) {
        case 0: return "export.aircrafts";
        case 1: return "export.flightplans";
        default: return "export.logbook";
    }
}

std::regex SyncManager::fileFilterOf(int kind) {
    switch (kind) {
        case 0: return compileRegex(".*\\.aircrafts");
        case 1: return compileRegex(".*\\.flightplans");
        default: return compileRegex(".*\\.logbook");
    }
}

SyncManager::SyncManager(ISyncManagerHost& host)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, host.device()->getGUIEnvironment(),
                       host.device()->getGUIEnvironment()->getRootGUIElement(), -1, screenRect(host.device())),
      host(host) {
    // The root owns the element from here on.
    drop();
    gui::IGUIEnvironment* environment = host.device()->getGUIEnvironment();
    const s32 width = AbsoluteRect.getWidth();
    const s32 height = AbsoluteRect.getHeight();

    layoutFile = std::make_unique<IniFile>();
    // A portrait screen (taller than wide, as the program decides it) gets the layout that stacks the
    // list over the buttons: the landscape one would fill only a third of the space there.
    const char* layoutName = height > width ? "media/GUI/sync_portrait.gui" : "media/GUI/sync.gui";
    readIniWithAssetSupport(host.device()->getFileSystem(), host.path(layoutName), *layoutFile);
    window = addWindowForRatio(environment, layoutFile.get(),
                               core::rect<s32>(width / 8, height / 8, 7 * width / 8, 7 * height / 8), true, this, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setDraggable(false);
    window->setNotClipped(true);
    const core::rect<s32>& client = window->getRelativePosition();
    layout = std::make_unique<GUI>(environment, layoutFile.get(),
                                   core::rect<s32>(0, 0, client.getWidth(), client.getHeight()), window, true);

    kindList = dynamic_cast<gui::IGUIListBox*>(layout->getElement("lwhat"));
    importButton = dynamic_cast<gui::IGUIButton*>(layout->getElement("bimport"));
    exportButton = dynamic_cast<gui::IGUIButton*>(layout->getElement("bexport"));
    downloadButton = dynamic_cast<gui::IGUIButton*>(layout->getElement("bdownload"));
    uploadButton = dynamic_cast<gui::IGUIButton*>(layout->getElement("bupload"));
    cancelButton = dynamic_cast<gui::IGUIButton*>(layout->getElement("bcancel"));
    helpButton = dynamic_cast<gui::IGUIButton*>(layout->getElement("bhelp"));
    layout->getElement("ttitle");

    if (cancelButton) cancelButton->setID(host.buttonStyle("cancellation"));
    if (kindList) {
        kindList->setItemHeight(host.buttonHeight());
        for (const wchar_t* text : kKindTexts) kindList->addItem(text);
    }
    passwordCallback = std::make_unique<LambdaEditBoxCallback>(
        [this](EditBoxDialog*, const wchar_t* text, bool confirmed) { onPassword(text, confirmed); });
}

SyncManager::~SyncManager() { layout.reset(); }

gui::IGUIButton* SyncManager::getButton(const std::string& id) const {
    return layout ? dynamic_cast<gui::IGUIButton*>(layout->getElement(id)) : nullptr;
}

bool SyncManager::OnEvent(const SEvent& event) {
    if (Parent && Parent->OnEvent(event)) return true;
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED)
        onButton(event.GUIEvent.Caller);
    return false;
}

void SyncManager::onButton(gui::IGUIElement* caller) {
    if (!caller) return;
    if (caller == cancelButton) {
        setVisible(false);
        return;
    }
    const int started = caller == importButton     ? kImportChoosing
                        : caller == exportButton   ? kExportBrowsing
                        : caller == downloadButton ? kDownloadChoosing
                        : caller == uploadButton   ? kUploadPacking
                                                   : kIdle;
    if (started != kIdle) {
        const s32 selected = kindList ? kindList->getSelected() : -1;
        if (selected < 0) {
            showMessage(L"Error: Nothing selected.");
        } else if (host.accountId().empty()) {
            showMessage(L"Error: Missing account.");
        } else {
            kind = selected;
            state = started;
            updateState();
        }
        return;
    }
    if (caller == helpButton) {
        setVisible(false);
        host.showHelp("Sync.hti");
        return;
    }
    for (size_t i = 0; i < choiceButtons.size(); ++i) {
        if (choiceButtons[i] != caller) continue;
        closeChoice();
        if (i == 2) {
            state = kIdle;
            return;
        }
        merge = i == 1;
        state = state == kImportChoosing ? kImportBrowsing : kDownloadLookingForPassword;
        updateState();
        return;
    }
}

void SyncManager::updateState() {
    switch (state) {
        case kImportChoosing:
        case kDownloadChoosing:
            openChoice();
            break;
        case kExportBrowsing:
            packForExportOrUpload();
            openFileBrowser(true);
            break;
        case kUploadPacking:
            packForExportOrUpload();
            continueWithPassword(kUploading, kUploadPassword);
            break;
        case kUploading:
            transfer(true);
            break;
        case kApplying:
            apply();
            break;
        case kImportBrowsing:
            openFileBrowser(false);
            break;
        case kDownloadLookingForPassword:
            continueWithPassword(kDownloading, kDownloadPassword);
            break;
        case kDownloading:
            transfer(false);
            break;
        default:
            break;
    }
}

void SyncManager::continueWithPassword(int withPassword, int asking) {
    password = host.password();
    if (!password.empty()) {
        state = withPassword;
        updateState();
    } else {
        state = asking;
        askForPassword();
    }
}

void SyncManager::openChoice() {
    closeChoice();
    const std::vector<int> styles = {-1, -1, host.buttonStyle("cancellation")};
    const std::vector<std::wstring> texts = {L"Delete all", L"Merge with remote data", L"Cancel"};
    choiceDialog = createChooseFromListDialog(
        host.device(), choiceButtons, styles, texts,
        L"Please select how to deal with locally existing data.\nWarning: This can not be undone.", 4, 0, true, false);
    if (choiceDialog) addChild(choiceDialog);
}

void SyncManager::closeChoice() {
    if (choiceDialog) choiceDialog->remove();
    choiceDialog = nullptr;
    choiceButtons.clear();
}

void SyncManager::packForExportOrUpload() {
    fileName = fileNameOf(kind);
    const std::string text = host.exportKind(kind);
    payload = compressString(text);
    std::cout << "fileContent.size(): " << text.size() << " compressedFileContent.size(): " << payload.size()
              << "\n";
}

void SyncManager::askForPassword() {
    const std::wstring text =
        L"Please provide the password for your account:\n" + convertUtf8ToWString(host.accountId());
    passwordDialog = new EditBoxDialog(passwordCallback.get(), host.device(), text.c_str(), L"OK", L"Cancel", L"",
                                       true, true, L'\u00B7', nullptr);
    // Its callback is this window's: the dialog goes with the window.
    addChild(passwordDialog);
}

void SyncManager::onPassword(const wchar_t* text, bool confirmed) {
    passwordDialog = nullptr;
    if (!confirmed) {
        state = kIdle;
        return;
    }
    if (state != kUploadPassword && state != kDownloadPassword) return;
    password = convertWStringToUtf8String(text ? std::wstring(text) : std::wstring());
    host.setPassword(password);
    state = state == kUploadPassword ? kUploading : kDownloading;
    updateState();
}

bool SyncManager::transfer(bool upload) {
    if (!upload) fileName = fileNameOf(kind);
    IRPC* rpc = host.rpc();
    BlockingProcedureCaller* caller = host.blockingCaller();
    if (!rpc || !caller) return false;

    std::string nonce;
    bool wellFormed = true;
    getNonce(rpc, caller, kNonceCallerId);
    if (!caller->blockForResult(kNonceCallerId, [&](IRPCValue* result, unsigned int) {
            wellFormed = syncreply::readNonce(result, nonce);
            delete result;
            return wellFormed;
        })) {
        if (!wellFormed) showMessage(L"The server's answer could not be read.");
        return false;
    }
    const std::string answer = solveNonceChallenge(nonce);
    const std::string account = host.accountId();

    std::vector<IRPCValue*> params = {createRPCValue(account), createRPCValue(password), createRPCValue(fileName)};
    if (upload) params.push_back(createRPCValue(encodeBase64(payload)));
    params.push_back(createRPCValue(nonce));
    params.push_back(createRPCValue(answer));
    const unsigned int callerId = upload ? kUploadCallerId : kDownloadCallerId;
    if (!rpc->callRemoteProcedure(upload ? "uploadUserData" : "downloadUserData", params, caller, callerId, true)) {
        for (IRPCValue* value : params) delete value;
        showMessage(upload ? L"Upload not successful." : L"Download not successful.");
        return false;
    }

    // The reply is read inside the handler; what it leads to (messages, the
    // password dialog, applying the data) comes after the wait has ended.
    long code = -1;
    std::string received;
    const bool answered = caller->blockForResult(callerId, [&](IRPCValue* result, unsigned int) {
        wellFormed = upload ? syncreply::readUploadCode(result, code) : syncreply::readDownload(result, code, received);
        delete result;
        return true;
    });
    if (!answered) return false;
    if (!wellFormed) {
        state = kIdle;
        showMessage(upload ? L"Upload not successful." : L"Download not successful.");
        return false;
    }
    if (code == syncreply::kWrongAccount) {
        state = upload ? kUploadPassword : kDownloadPassword;
        askForPassword();
        showMessage(L"Wrong account id or password.");
        return false;
    }
    if (upload) {
        state = kIdle;
        if (code == syncreply::kSuccess) {
            payload.clear();
            showMessage(L"Upload successful.");
            return true;
        }
        showMessage(L"Upload not successful.");
        return false;
    }
    if (code == syncreply::kSuccess) {
        state = kApplying;
        payload = received;
        updateState();
        return true;
    }
    state = kIdle;
    showMessage(code == syncreply::kNoSuchData ? L"Requested data does not exist on remote server."
                                               : L"Download not successful.");
    return false;
}

void SyncManager::apply() {
    std::string text;
    const bool whole = decompressString(payload, text);
    payload.clear();
    state = kIdle;
    std::string why = "the data is damaged.";
    if (!whole || !host.importKind(kind, text, merge, why)) {
        showMessage(L"The data could not be applied: " + convertUtf8ToWString(why));
        return;
    }
    setVisible(false);
    showMessage(L"Data has been applied.");
}

void SyncManager::openFileBrowser(bool save) {
    const std::string start = host.path("Logs/") + fileNameOf(kind);
    const std::string defaultName = fileNameOf(kind);
    // A child of the window's element, so that it goes with it (a screen
    // change rebuilds the menu) and never reports to a window that is gone.
    ItemSelectElement* browser = createItemSelectElement(
        host.device(), host.drawer(), start, 2, 5, 4, -1, save,
        [this, save, defaultName](IItemSelectCallback::Action action, IItemOrganizer::Item*, const std::string& path,
                                  ItemSelectElement*, IItemOrganizer*) {
            if (action == IItemSelectCallback::CANCEL_CHOSEN) {
                state = kIdle;
            } else if (save && action == IItemSelectCallback::SAVE_CHOSEN) {
                saveExport(path);
            } else if (!save && action == IItemSelectCallback::OPEN_CHOSEN) {
                readImport(path);
            }
        },
        host.browserIcons(), 0.95f, 0.95f, host.phrases(), true, fileFilterOf(kind));
    if (browser) addChild(browser);
}

void SyncManager::saveExport(const std::string& chosenPath) {
    std::string target = chosenPath;
    const std::string extension = getExt(fileName);
    if (getExt(target) != extension) target += "." + extension;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        showMessage(L"Error while writing to:\n\n" + convertUtf8ToWString(target));
        return;
    }
    out.write(payload.data(), static_cast<std::streamsize>(payload.size()));
    out.close();
    payload.clear();
    state = kIdle;
    showMessage((out ? L"Successfully saved to:\n\n" : L"Error while writing to:\n\n") + convertUtf8ToWString(target));
}

void SyncManager::readImport(const std::string& chosenPath) {
    std::ifstream in(chosenPath, std::ios::binary);
    if (!in) {
        showMessage(L"Error opening:\n\n" + convertUtf8ToWString(chosenPath));
        return;
    }
    payload.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    state = kApplying;
    updateState();
}

void SyncManager::showMessage(const std::wstring& text) {
    new CMBox(host.device(), text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT,
              gui::EGUIA_UPPERLEFT);
}
