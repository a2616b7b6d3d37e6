#include "navigation/GeneralProcedureFactory.h"

#include <irrlicht/IGUIButton.h>
#include <irrlicht/IGUIEnvironment.h>
#include <irrlicht/IGUIWindow.h>
#include <irrlicht/IVideoDriver.h>
#include <irrlicht/IrrlichtDevice.h>

#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/DialogLoop.h"
#include "gui/widgets/ICommonAppContext.h"
#include "navigation/IProcedure.h"
#include "navigation/IProcedureManagerHost.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/units.h"

GeneralProcedureFactory::GeneralProcedureFactory(IProcedureManagerHost* host) : host(host) {
    if (irr::IrrlichtDevice* device = host ? host->getDevice() : nullptr) {
        environment = device->getGUIEnvironment();
        driver = device->getVideoDriver();
    }
    initScreenRelated();
    setGeneralStandardValues();
}

void GeneralProcedureFactory::initScreenRelated() {
    if (driver) {
        screenWidth = static_cast<int>(driver->getScreenSize().Width);
        screenHeight = static_cast<int>(driver->getScreenSize().Height);
    }
    screenRect = irr::core::rect<int>(0, 0, screenWidth, screenHeight);
}

void GeneralProcedureFactory::setGeneralStandardValues() {
    turnRate = 2.5;
    groundSpeed = 120;
    int vno = -1;
    if (host && host->getCurrentAircraftVno(vno) && vno >= 0) groundSpeed = vno;
    positionToleranceFeet = 50;
    altitudeToleranceFeet = 50;
}

void GeneralProcedureFactory::writeGeneralValues(IProcedure* procedure) {
    procedure->targetTurnRate = turnRate;
    procedure->targetGroundSpeed = groundSpeed;
    procedure->checkAltitude = true;
    procedure->checkCourse = true;
    procedure->checkGroundSpeed = false;
    procedure->positionTolerance = positionToleranceFeet * kMetresPerFoot;
    procedure->altitudeTolerance = altitudeToleranceFeet * kMetresPerFoot;
}

void GeneralProcedureFactory::fillAltAndPos(double& latitude, double& longitude, int& altitudeFeet) {
    SensorManager* sensors = host ? host->getSensorManager() : nullptr;
    ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::POSITION) : nullptr;
    if (!sensor) return;
    if (auto* position = dynamic_cast<Position_Data*>(sensor->getData(ISensorData::POSITION))) {
        latitude = position->latitude;
        longitude = position->longitude;
    }
    if (auto* altitude = dynamic_cast<Altitude_Data*>(sensor->getData(ISensorData::ALTITUDE)))
        altitudeFeet = static_cast<int>(altitude->value / kMetresPerFoot);
}

void GeneralProcedureFactory::renderPreview(IndicatedProcedure* offer, irr::core::rect<int> rect) {
    IChart* chart = host && offer ? host->getChart() : nullptr;
    IChartElement* element = chart ? chart->getChartElement(offer->elementIndex) : nullptr;
    if (element) host->renderSketch(element, rect);
}

irr::gui::IGUIWindow* GeneralProcedureFactory::addDialogWindow() {
    if (!environment) return nullptr;
    irr::gui::IGUIWindow* window = environment->addWindow(screenRect, false, L"", nullptr, -1);
    window->setDrawTitlebar(false);
    window->setVisible(false);
    window->getCloseButton()->setVisible(false);
    window->setDraggable(false);
    return window;
}

bool GeneralProcedureFactory::readDialogLayout(const std::string& name, IniFile& layout, std::string& file) {
    ICommonAppContext* app = host ? host->getAppContext() : nullptr;
    irr::IrrlichtDevice* device = app ? app->getIrrlichtDevice() : nullptr;
    file = "media/GUI/" + name + (host && host->isPortrait() ? "_portrait.gui" : ".gui");
    if (!device) return false;
    readIniWithAssetSupport(device->getFileSystem(), host->getPath(file), layout);
    return !layout.get("", "EleCount").empty();
}

int GeneralProcedureFactory::runSetupDialog(irr::gui::IGUIWindow* window, irr::gui::IGUIButton* back,
                                            const std::function<int(const irr::SEvent&)>& onEvent) {
    // Above whatever was added to the GUI after the dialog was built (the panels'
    // elements), so that the pilot's taps reach the dialog.
    environment->getRootGUIElement()->bringToFront(window);
    window->setVisible(true);
    host->setBackButton(back);
    environment->setFocus(window);

    int outcome = 0;
    DialogLoopPass pass;
    pass.onEvent = [&](const irr::SEvent& event) {
        if (!outcome) outcome = onEvent(event);
    };
    while (true) {
        window->setRelativePosition(screenRect);
        const DialogLoopResult result = runDialogLoopPass(*host, pass);
        if (outcome) {
            window->setVisible(false);
            return outcome - 1;
        }
        if (result == kDialogDeviceStopped) {
            window->setVisible(false);
            host->setAttitudeOverlay(false, irr::core::rect<int>());
            host->setCompassOverlay(false, irr::core::rect<int>());
            return 0;
        }
        // A screen change ends the dialog; OnScreenChanged rebuilds it for the new screen.
        if (result != kDialogNothing) return 0;
    }
}

bool GeneralProcedureFactory::isNavaid(const IChartElement* element) {
    if (!element) return false;
    const IChartElement::Type type = element->getType();
    return type == IChartElement::WAYPOINT || type == IChartElement::NDB || type == IChartElement::VOR;
}

IndicatedProcedure GeneralProcedureFactory::offerFor(int elementIndex, const std::string& label) {
    IndicatedProcedure offer;
    offer.elementIndex = elementIndex;
    offer.label = label;
    offer.factory = this;
    return offer;
}
