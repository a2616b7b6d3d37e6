#include "panels/DetailsView.h"

#include "chart/store/ExtendedChart.h"
#include "core/EventReceiver.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/DetailsPageHost.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/InputSystem.h"
#include "navigation/ProcedureManager.h"
#include "panels/InstrumentOverlays.h"
#include "panels/instruments/DetailsPanel.h"
#include "panels/menu/Menu.h"
#include "sensors/manager/SensorManager.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <utility>

using namespace irr;

namespace {

const video::SColor kDetailsBackground(0xFF808080);

}  // namespace

DetailsView::DetailsView(DetailsPageHost& host, InstrumentOverlays& overlays, Shell shell)
    : host(host), overlays(overlays), shell(std::move(shell)) {}

DetailsView::~DetailsView() { destroy(); }

void DetailsView::create() {
    if (!page) page = new DetailsPanel(host, true);
}

void DetailsView::destroy() {
    delete page;
    page = nullptr;
}

void DetailsView::setUpScreen(int w, int h) {
    width = w;
    height = h;
}

IPanel* DetailsView::getPage() const { return page; }

bool DetailsView::isIdle() const { return page && page->getBackPressedState(); }

void DetailsView::showDetails(int id) {
    shell.hidePanelGUI();
    const s32 W = width, H = height;
    const s32 y = H - host.buttonHeight() - 15;
    core::rect<s32> attitude(W - W / 6 - 5, y - W / 6, W - 5, y);
    core::rect<s32> compass(W - W / 3 - 5, y - W / 6, W - W / 6 - 5, y);
    overlays.setAttitudeIndicator(true, &attitude);
    overlays.setCompass(true, &compass);
    if (Menu* menu = shell.menu()) menu->setVisible(false);
    if (!page) return;
    core::rect<s32> instruments = attitude;
    instruments.addInternalPoint(compass.UpperLeftCorner);
    page->setCoveredArea(instruments);

    IrrlichtDevice* device = host.panelEnvironment().getIrrlichtDevice();
    video::IVideoDriver* driver = device->getVideoDriver();
    ExtendedChart* chart = host.chartStore();
    page->setChartElement(false, chart ? chart->getChartElement(id) : nullptr, id);
    host.panelEnvironment().grabResizeLock();
    if (device->run()) {
        while (!page->getBackPressedState()) {
            if (host.panelEnvironment().sensorManager()) host.panelEnvironment().sensorManager()->Update();
            if (host.panelEnvironment().procedureManager()) host.panelEnvironment().procedureManager()->Update(false);
            EventReceiver* events = host.panelEnvironment().eventReceiver();
            while (events && events->isEventAvailable()) {
                const SEvent event = events->popEvent();
                page->processEvent(event);
                // Not even the event that closes the view reaches the page panels.
                shell.routeAroundPanels(event);
            }
            host.panelEnvironment().yieldAndUpdate();
            if (host.panelEnvironment().shallExit()) {
                // Leaving at once: the program is about to end anyway.
                host.panelEnvironment().dropResizeLock();
                return;
            }
            beginSceneClearColorAndDepth(driver, kDetailsBackground);
            page->render(core::rect<s32>(0, 0, W, H));
            device->getGUIEnvironment()->drawAll();
            shell.renderAfterGUI();
            if (host.panelEnvironment().inputSystem()) host.panelEnvironment().inputSystem()->render();
            driver->endScene();
            // Closed, the view reads no more input: the engine hands input to its GUI as it reads it, and a
            // tap read here would meet the view's controls, not the page it leaves.
            if (page->getBackPressedState() || !device->run()) break;
        }
    }
    page->OnHideGUI();
    if (Menu* menu = shell.menu()) menu->setVisible(true);
    overlays.setAttitudeIndicator(false, nullptr);
    overlays.setCompass(false, nullptr);
    host.panelEnvironment().dropResizeLock();
}
