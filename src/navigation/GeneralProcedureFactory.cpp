#include "navigation/GeneralProcedureFactory.h"

#include <irrlicht/IGUIEnvironment.h>
#include <irrlicht/IVideoDriver.h>
#include <irrlicht/IrrlichtDevice.h>

#include "chart/store/IChart.h"
#include "navigation/IProcedure.h"
#include "navigation/IProcedureManagerHost.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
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
