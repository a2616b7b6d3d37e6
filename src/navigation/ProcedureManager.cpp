#include "navigation/ProcedureManager.h"

ProcedureManager::ProcedureManager(Context*) {}

void ProcedureManager::Update(bool) {}

void ProcedureManager::OnScreenChanged() {}
