#include "navigation/NullProcedureFactory.h"

#include "navigation/NullProcedure.h"

IProcedure* NullProcedureFactory::Create() { return new NullProcedure(this); }
