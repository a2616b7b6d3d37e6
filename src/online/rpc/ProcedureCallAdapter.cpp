#include "online/rpc/ProcedureCallAdapter.h"

#include "online/rpc/IRPCValue.h"

ProcedureCallAdapter::ProcedureCallAdapter(const ResultFunction& onResult, const ErrorFunction& onError)
    : onResult(onResult), onError(onError) {}

void ProcedureCallAdapter::OnProcedureResult(IRPCValue* result, unsigned int callerId) {
    if (onResult)
        onResult(result, callerId);
    else
        delete result;
    delete this;
}

void ProcedureCallAdapter::OnProcedureError(int code, const std::string& message, IRPCValue* data,
                                            unsigned int callerId) {
    if (onError)
        onError(code, message, data, callerId);
    else
        delete data;
    delete this;
}
