// Receiver of the answer to a remote procedure call: its result or its error.
#pragma once

#include <string>

class IRPCValue;

class IRemoteProcedureCaller {
public:
    virtual ~IRemoteProcedureCaller();
    // Both take ownership of the value they are given.
    virtual void OnProcedureResult(IRPCValue* result, unsigned int callerId) = 0;
    virtual void OnProcedureError(int code, const std::string& message, IRPCValue* data, unsigned int callerId);
};
