// The procedure kinds of the flight plan. Direct-to, holding and intercept
// have their factories; the approach kind holds its registry position and
// saved-plan name here until it lands: no offers, no procedure.
#pragma once

#include "navigation/DirectProcedureFactory.h"
#include "navigation/HoldingProcedureFactory.h"
#include "navigation/InterceptProcedureFactory.h"
#include "navigation/IProcedure.h"
#include "navigation/IProcedureFactory.h"

class PlaceholderProcedureFactory : public IProcedureFactory {
public:
    PlaceholderProcedureFactory(std::string name, IProcedure::Type type) : name(std::move(name)), type(type) {}

    IProcedure* Create() override { return nullptr; }
    IProcedure* CreateFromIni(IChart*, IniFile*, std::string, unsigned int) override { return nullptr; }
    std::string getName() override { return name; }
    int getType() override { return type; }

private:
    std::string name;
    IProcedure::Type type;
};

class ApproachProcedureFactory : public PlaceholderProcedureFactory {
public:
    ApproachProcedureFactory() : PlaceholderProcedureFactory("Approach", IProcedure::APPROACH) {}
};
