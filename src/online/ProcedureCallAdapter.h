// Forwards one answer to function objects; filled in with the online services.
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
