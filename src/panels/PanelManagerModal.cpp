// The modal views of the panel manager: waiting for the manual and the markup
// manual pages.
#include "panels/PanelManager.h"

#include "panels/PanelEnvironment.h"
#include "panels/PanelShellHost.h"
#include "core/EventReceiver.h"
#include "core/LanguageManager.h"
#include "gui/docs/AMLBox.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "panels/MessageOverlay.h"
#include "panels/Skin.h"
#include "util/DebugOutput.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstdio>

using namespace irr;

const ConstantLanguagePhrases PanelManager::defaultPhrases{{L"OK", L"OK"}};

namespace {

const video::SColor kManualBackground(0xFF000000);
// The markup pages' default text colour; the box may keep the pointer.
video::SColor manualPageTextColor(0xFF000000);

}  // namespace

void PanelManager::blockForManualExit() {
    host.panelEnvironment().grabResizeLock();
    const bool accepted = overlay.isAcceptMessagesEnabled();
    overlay.setAcceptMessagesEnabled(false);
    overlay.clearHoldingStanding();

    while (manual.isVisible() && device->run()) {
        EventReceiver* events = host.panelEnvironment().eventReceiver();
        while (events && events->isEventAvailable()) processEvent(events->popEvent());
        host.panelEnvironment().yieldAndUpdate();
        if (host.panelEnvironment().shallExit()) break;
        beginSceneClearColorAndDepth(driver, kManualBackground);
        guiEnvironment->drawAll();
        driver->endScene();
    }

    overlay.setAcceptMessagesEnabled(accepted);
    overlay.releaseHeld();
    host.panelEnvironment().dropResizeLock();
}

void gotoAMLManualPage(PanelEnvironment& environment, LanguageManager* languages, const std::string& page) {
    const s32 linkStyle = environment.skin() ? environment.skin()->getButtonStyle(std::string("lightNormal")) : -1;
    std::string folder;
    if (languages && languages->getCurrentLanguageIndex() < languages->getLanguageCount()) {
        folder = languages->getLanguageDirectoryName(languages->getCurrentLanguageIndex());
    }
    const ConstantLanguagePhrases* phrases = languages ? languages->getPhrases() : nullptr;
    const std::wstring okText =
        phrases ? phrases->getPhrase(L"OK", &PanelManager::defaultPhrases)
                : PanelManager::defaultPhrases.getPhrase(L"OK", nullptr);

    AMLBox* box = new AMLBox(environment.appContext(), 9, 4, 11, nullptr, folder, 1.0f, 1.0f, okText.c_str(), -1, true, linkStyle,
                             &manualPageTextColor);
    box->gotoFile(environment.getPath("media/amlDoc/") + page);
    box->setNotClipped(true);
    debugPrint("goto aml: %s\n", page.c_str());
}
