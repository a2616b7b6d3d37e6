#include "navigation/IProcedure.h"

#include "navigation/IProcedureFactory.h"
#include "sensors/manager/SensorManager.h"

IProcedure::IProcedure(IProcedureFactory* factory) : factory(factory) {
    if (factory) factory->writeGeneralValues(this);
}

bool IProcedure::shallSwitchToNextProc() {
    const bool reached = reachedEnd;
    reachedEnd = false;
    return reached;
}

double IProcedure::getDesiredBearing(SensorManager* sensors) const {
    if (sensors && sensors->getTrackBearingReference() != 0 && sensors->isMagneticVariationAvailable())
        return bearing - sensors->getMagneticVariation();
    return bearing;
}
