// The factory of procedure type 0: no offers, no set-up, no general values.
// One is registered; another, static one makes the flight plan manager's own
// null procedure. A saved "Unspecified" procedure comes back as a new one.
#pragma once

#include "navigation/IProcedureFactory.h"

class NullProcedureFactory : public IProcedureFactory {
public:
    IProcedure* Create() override;
    IProcedure* CreateFromIni(IChart*, IniFile*, std::string, unsigned int) override { return Create(); }
    std::string getName() override { return "Unspecified"; }
    int getType() override { return 0; }
};
