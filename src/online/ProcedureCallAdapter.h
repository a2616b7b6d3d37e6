// Forwards the answer to one remote procedure call, a result or an error, to
// two function objects. Not built yet: it forwards nothing.
#pragma once

#include "online/IRemoteProcedureCaller.h"

#include <functional>

class ProcedureCallAdapter : public IRemoteProcedureCaller {
public:
    using ResultFunction = std::function<void(IRPCValue* result, unsigned int callerId)>;
    using ErrorFunction =
        std::function<void(int code, const std::string& message, IRPCValue* data, unsigned int callerId)>;

    ProcedureCallAdapter(const ResultFunction& onResult, const ErrorFunction& onError);

    void OnProcedureResult(IRPCValue* result, unsigned int callerId) override;
};
