// JSON-RPC 2.0 client over a request sender: it will queue calls, send them on
// a thread of its own, repeat failed ones and hand the answers to their callers.
#pragma once

#include "online/IRPC.h"

class IRequestSender;

class RequestBasedJSONRPC2Client : public IRPC {
public:
    RequestBasedJSONRPC2Client(IRequestSender* sender, unsigned int repetitions, bool flag);

    // Queues nothing yet: answers false and leaves the parameters with the caller.
    bool callRemoteProcedure(const std::string& method, const std::vector<IRPCValue*>& params,
                             IRemoteProcedureCaller* caller, unsigned int callerId, bool deleteParams) override;
    void update() override;
};
