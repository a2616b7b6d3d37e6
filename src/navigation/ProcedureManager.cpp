#include "navigation/ProcedureManager.h"

#include "navigation/IProcedure.h"
#include "navigation/NullProcedureFactory.h"

namespace {

// The factory of the manager's own null procedure, apart from the registered one.
NullProcedureFactory& nullFactory() {
    static NullProcedureFactory factory;
    return factory;
}

}  // namespace

ProcedureManager::ProcedureManager(Context*) : nullProcedure(nullFactory().Create()) {}

ProcedureManager::~ProcedureManager() {
    for (IProcedure* procedure : procedures) delete procedure;
    for (IProcedureFactory* factory : procedureFactories) delete factory;
}

void ProcedureManager::Update(bool) {}

void ProcedureManager::OnScreenChanged() {}

void ProcedureManager::addProcedureFactory(IProcedureFactory* factory) { procedureFactories.push_back(factory); }

IProcedure* ProcedureManager::getCurrentProcedure() {
    return procedures.empty() || !procedures.front() ? nullProcedure.get() : procedures.front();
}
