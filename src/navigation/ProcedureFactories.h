// The procedure kinds of the flight plan. Direct-to has its factory; the
// holding, approach and intercept kinds hold their registry positions and
// saved-plan names here until each lands: no offers, no procedure.
#pragma once

#include "navigation/DirectProcedureFactory.h"
#include "navigation/IProcedure.h"
#include "navigation/IProcedureFactory.h"

class Context;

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

class HoldingProcedureFactory : public PlaceholderProcedureFactory {
public:
    explicit HoldingProcedureFactory(Context*) : PlaceholderProcedureFactory("Holding", IProcedure::HOLDING) {}
};

class ApproachProcedureFactory : public PlaceholderProcedureFactory {
public:
    explicit ApproachProcedureFactory(Context*) : PlaceholderProcedureFactory("Approach", IProcedure::APPROACH) {}
};

class InterceptProcedureFactory : public PlaceholderProcedureFactory {
public:
    explicit InterceptProcedureFactory(Context*)
        : PlaceholderProcedureFactory("Intercept Airway/Radial", IProcedure::INTERCEPT) {}
};
