#include "navigation/IProcedure.h"

#include "navigation/IProcedureFactory.h"

IProcedure::IProcedure(IProcedureFactory* factory) : factory(factory) {
    if (factory) factory->writeGeneralValues(this);
}

bool IProcedure::shallSwitchToNextProc() {
    const bool reached = reachedEnd;
    reachedEnd = false;
    return reached;
}
