#include "navigation/IProcedureFactory.h"

std::list<IndicatedProcedure> IProcedureFactory::getPossibleProcedures(IChartElement*, int) { return {}; }
