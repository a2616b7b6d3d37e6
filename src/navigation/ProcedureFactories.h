// The procedure kinds of the flight plan with their factories: direct-to,
// holding, approach and intercept.
#pragma once

#include "navigation/ApproachProcedureFactory.h"
#include "navigation/DirectProcedureFactory.h"
#include "navigation/HoldingProcedureFactory.h"
#include "navigation/InterceptProcedureFactory.h"
#include "navigation/IProcedure.h"
#include "navigation/IProcedureFactory.h"
