#include "navigation/IProcedure.h"

#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "navigation/IProcedureFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/UnitConverter.h"
#include "util/mathUtils.h"
#include "util/units.h"

IProcedure::IProcedure(IProcedureFactory* factory) : factory(factory) {
    if (factory) factory->writeGeneralValues(this);
}

void IProcedure::locateAtElement(IChart* chart, int elementIndex) {
    locationType = kChartElement;
    locationChartIndex = elementIndex;
    locationPosition = ChartPosition();
    if (IChartElement* element = chart ? chart->getChartElement(elementIndex) : nullptr)
        locationPosition = element->getPosition();
}

bool IProcedure::getLocationLabel(IChart* chart, std::string& label) const {
    IChartElement* element = chart && locationType == kChartElement ? chart->getChartElement(locationChartIndex)
                                                                    : nullptr;
    if (!element) return false;
    const units::UnitConverter converter(true);
    label = element->getIndicatedLabel(false, &converter);
    return true;
}

bool IProcedure::isDraggable() const { return locationType != kNoLocation; }

void IProcedure::dragTo(const ChartPosition& position) {
    if (!isDraggable()) return;
    locationType = kUserPosition;
    locationPosition = position;
    recalculateName(nullptr);
}

void IProcedure::dragTo(IChart* chart, int elementIndex) {
    if (!chart || !isDraggable()) return;
    IChartElement* element = chart->getChartElement(elementIndex);
    if (!element) return;
    locationType = kChartElement;
    locationChartIndex = elementIndex;
    locationPosition = element->getPosition();
    recalculateName(chart);
}

void IProcedure::recalculateName(IChart*) {}

bool IProcedure::shallSwitchToNextProc() {
    const bool reached = reachedEnd;
    reachedEnd = false;
    return reached;
}

ChartPosition IProcedure::getFinalPosition() {
    return courseList.empty() ? ChartPosition{} : courseList.back().position;
}

ChartPosition IProcedure::getStartPosition() {
    return courseList.empty() ? ChartPosition{} : courseList.front().position;
}

bool IProcedure::isLocationAltitudeMutable() { return false; }

void IProcedure::setLocationAltitude(double altitude) { locationAltitude = altitude; }

double IProcedure::getLocationAltitude() { return locationAltitude; }

double IProcedure::getDesiredBearing(SensorManager* sensors) const {
    if (sensors && sensors->getTrackBearingReference() != 0 && sensors->isMagneticVariationAvailable())
        return bearing - sensors->getMagneticVariation();
    return bearing;
}

double IProcedure::calcTotalLength() const {
    double metres = 0.0;
    const CourseElement* previous = nullptr;
    for (const CourseElement& point : courseList) {
        if (previous) metres += calcDistance2(previous->position, point.position);
        previous = &point;
    }
    return metres / kMetresPerNM;
}
