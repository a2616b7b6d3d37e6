// A remote procedure call client: queues calls and hands each answer to its
// caller in a later update().
#pragma once

#include <string>
#include <vector>

class IRPCValue;
class IRemoteProcedureCaller;

class IRPC {
public:
    virtual ~IRPC();
    // True when the call was queued; the client then owns the parameters when
    // deleteParams is set. The answer reaches the caller in a later update().
    virtual bool callRemoteProcedure(const std::string& method, const std::vector<IRPCValue*>& params,
                                     IRemoteProcedureCaller* caller, unsigned int callerId, bool deleteParams) = 0;
    virtual void update() = 0;
};
