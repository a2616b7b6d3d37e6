#include "navigation/DirectProcedureFactory.h"

#include "chart/elements/IChartElement.h"
#include "navigation/DirectProcedure.h"
#include "navigation/IProcedureManagerHost.h"

bool DirectProcedureFactory::areProceduresPossible(IChartElement* element) {
    if (!element) return false;
    const int type = element->getType();
    return type == IChartElement::WAYPOINT || type == IChartElement::NDB || type == IChartElement::VOR ||
           type == IChartElement::AIRPORT;
}

std::list<IndicatedProcedure> DirectProcedureFactory::getPossibleProcedures(IChartElement* element, int elementIndex) {
    if (!areProceduresPossible(element)) return {};
    IndicatedProcedure offer;
    offer.elementIndex = elementIndex;
    offer.label = "Direct";
    offer.factory = this;
    return {offer};
}

int DirectProcedureFactory::setup(IndicatedProcedure& offer, IChartElement*) {
    elementIndex = offer.elementIndex;
    return 1;
}

IProcedure* DirectProcedureFactory::Create() {
    return new DirectProcedure(host ? host->getChart() : nullptr, elementIndex, this);
}

IProcedure* DirectProcedureFactory::CreateFromIni(IChart* chart, IniFile* ini, std::string section,
                                                  unsigned int index) {
    return new DirectProcedure(chart, ini, section, index, this);
}
