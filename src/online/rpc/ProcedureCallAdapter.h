// A one-shot caller for a reply nobody waits for: forwards the one result or
// error to its function objects and then deletes itself. Create it with new
// and hand it to exactly one call.
#pragma once

#include "online/rpc/IRemoteProcedureCaller.h"

#include <functional>

class ProcedureCallAdapter : public IRemoteProcedureCaller {
public:
    using ResultFunction = std::function<void(IRPCValue* result, unsigned int callerId)>;
    using ErrorFunction =
        std::function<void(int code, const std::string& message, IRPCValue* data, unsigned int callerId)>;

    // Each function takes ownership of the value it is given.
    ProcedureCallAdapter(const ResultFunction& onResult, const ErrorFunction& onError);

    void OnProcedureResult(IRPCValue* result, unsigned int callerId) override;
    void OnProcedureError(int code, const std::string& message, IRPCValue* data, unsigned int callerId) override;

private:
    ResultFunction onResult;
    ErrorFunction onError;
};
