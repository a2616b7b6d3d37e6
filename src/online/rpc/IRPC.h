// A remote procedure call client: queues calls and hands each answer to its
// caller in a later update(), on the thread that calls update.
#pragma once

#include <string>
#include <vector>

class IRPCValue;
class IRemoteProcedureCaller;
class IRemoteProcedureCallReceiver;

class IRPC {
public:
    virtual ~IRPC();
    // True when the call was queued; the client then owns the parameters when
    // deleteParams is set. Without a caller the call is a notification. The
    // answer reaches the caller in a later update().
    virtual bool callRemoteProcedure(const std::string& method, const std::vector<IRPCValue*>& params,
                                     IRemoteProcedureCaller* caller, unsigned int callerId, bool deleteParams) = 0;
    virtual void registerCallReceiver(const std::string& name, IRemoteProcedureCallReceiver* receiver) = 0;
    virtual void unregisterCallReceiver(const std::string& name, IRemoteProcedureCallReceiver* receiver) = 0;
    // The caller receives nothing more from this client.
    virtual void removeProcedureCaller(IRemoteProcedureCaller* caller) = 0;
    virtual void update() = 0;
};

// An object that accepts incoming calls by method name (only a client with a
// persistent connection delivers them).
class IRemoteProcedureCallReceiver {
public:
    virtual ~IRemoteProcedureCallReceiver();
    // The parameters stay the client's; the returned value (or null) becomes its.
    virtual IRPCValue* OnProcedureCall(const std::string& method, const std::vector<IRPCValue*>& params) = 0;
};
