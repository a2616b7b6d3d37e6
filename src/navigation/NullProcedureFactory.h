// The factory of procedure type 0. One is registered; another, static one
// makes the flight plan manager's own null procedure.
#pragma once

#include "navigation/IProcedureFactory.h"

class NullProcedureFactory : public IProcedureFactory {
public:
    IProcedure* Create() override;
    std::string getName() override { return "Unspecified"; }
    int getType() override { return 0; }
};
