#include "online/ProcedureCallAdapter.h"

#include "online/IRPCValue.h"

ProcedureCallAdapter::ProcedureCallAdapter(const ResultFunction&, const ErrorFunction&) {}

void ProcedureCallAdapter::OnProcedureResult(IRPCValue* result, unsigned int) { delete result; }
