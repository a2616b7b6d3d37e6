// The procedure kinds of the flight plan hold their registry positions and
// saved-plan names here until each kind lands; they make no procedure yet.
#pragma once

#include "navigation/IProcedure.h"
#include "navigation/IProcedureFactory.h"

class Context;

class PlaceholderProcedureFactory : public IProcedureFactory {
public:
    PlaceholderProcedureFactory(std::string name, IProcedure::Type type) : name(std::move(name)), type(type) {}

    IProcedure* Create() override { return nullptr; }
    std::string getName() override { return name; }
    int getType() override { return type; }

private:
    std::string name;
    IProcedure::Type type;
};

class DirectProcedureFactory : public PlaceholderProcedureFactory {
public:
    explicit DirectProcedureFactory(Context*) : PlaceholderProcedureFactory("Direct", IProcedure::DIRECT) {}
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
