// The modal views of the panel manager: waiting for the manual, the markup
// manual pages and the full-screen details view of one chart element.
#include "panels/PanelManager.h"

#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "core/EventReceiver.h"
#include "core/LanguageManager.h"
#include "gui/docs/AMLBox.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "gui/widgets/InputSystem.h"
#include "navigation/ProcedureManager.h"
#include "panels/MessageOverlay.h"
#include "panels/Skin.h"
#include "panels/instruments/DetailsPanel.h"
#include "panels/menu/Menu.h"
#include "sensors/manager/SensorManager.h"
#include "util/DebugOutput.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstdio>

using namespace irr;

const ConstantLanguagePhrases PanelManager::defaultPhrases{{L"OK", L"OK"}};

namespace {

const video::SColor kManualBackground(0xFF000000);
const video::SColor kDetailsBackground(0xFF808080);
// The markup pages' default text colour; the box may keep the pointer.
video::SColor manualPageTextColor(0xFF000000);

}  // namespace

void PanelManager::blockForManualExit() {
    context->grabResizeLock();
    const bool accepted = overlay.isAcceptMessagesEnabled();
    overlay.setAcceptMessagesEnabled(false);
    overlay.clear();

    while (device->run() && manual.isVisible()) {
        EventReceiver* events = context->getEventReceiver();
        while (events && events->isEventAvailable()) processEvent(events->popEvent());
        context->yieldAndUpdate();
        if (context->shallExit()) break;
        beginSceneClearColorAndDepth(driver, kManualBackground);
        guiEnvironment->drawAll();
        driver->endScene();
    }

    overlay.setAcceptMessagesEnabled(accepted);
    context->dropResizeLock();
}

void gotoAMLManualPage(Context* context, const std::string& page) {
    const s32 linkStyle = context->skin() ? context->skin()->getButtonStyle(std::string("lightNormal")) : -1;
    LanguageManager* languages = context->languageManager();
    std::string folder;
    if (languages && languages->getCurrentLanguageIndex() < languages->getLanguageCount()) {
        folder = languages->getLanguageDirectoryName(languages->getCurrentLanguageIndex());
    }
    const ConstantLanguagePhrases* phrases = languages ? languages->getPhrases() : nullptr;
    const std::wstring okText =
        phrases ? phrases->getPhrase(L"OK", &PanelManager::defaultPhrases)
                : PanelManager::defaultPhrases.getPhrase(L"OK", nullptr);

    AMLBox* box = new AMLBox(context, 9, 4, 11, nullptr, folder, 1.0f, 1.0f, okText.c_str(), -1, true, linkStyle,
                             &manualPageTextColor);
    box->gotoFile(context->getPath("media/amlDoc/") + page);
    box->setNotClipped(true);
    debugPrint("goto aml: %s\n", page.c_str());
}

void PanelManager::showDetails(int id) {
    hideAllPanelGUI();
    const s32 W = screenWidth, H = screenHeight;
    const s32 y = H - context->getRecommendedButtonHeight() - 15;
    core::rect<s32> attitude(W - W / 6 - 5, y - W / 6, W - 5, y);
    core::rect<s32> compass(W - W / 3 - 5, y - W / 6, W - W / 6 - 5, y);
    instrumentOverlays.setAttitudeIndicator(true, &attitude);
    instrumentOverlays.setCompass(true, &compass);
    if (menu) menu->setVisible(false);
    if (!detailsView) return;

    ExtendedChart* chart = context->chartStore();
    detailsView->setChartElement(false, chart ? chart->getChartElement(id) : nullptr, id);
    context->grabResizeLock();
    if (device->run()) {
        while (!detailsView->getBackPressedState()) {
            if (context->sensorManager()) context->sensorManager()->Update();
            if (context->procedureManager()) context->procedureManager()->Update(false);
            EventReceiver* events = context->getEventReceiver();
            while (events && events->isEventAvailable()) {
                const SEvent event = events->popEvent();
                detailsView->processEvent(event);
                // Not even the event that closes the view reaches the page panels.
                routeEvent(event, false);
            }
            context->yieldAndUpdate();
            if (context->shallExit()) {
                // Leaving at once: the program is about to end anyway.
                context->dropResizeLock();
                return;
            }
            beginSceneClearColorAndDepth(driver, kDetailsBackground);
            detailsView->render(core::rect<s32>(0, 0, W, H));
            guiEnvironment->drawAll();
            RenderAfterGUI();
            if (context->inputSystem()) context->inputSystem()->render();
            driver->endScene();
            if (!device->run()) break;
        }
    }
    detailsView->OnHideGUI();
    if (menu) menu->setVisible(true);
    instrumentOverlays.setAttitudeIndicator(false, nullptr);
    instrumentOverlays.setCompass(false, nullptr);
    context->dropResizeLock();
}
