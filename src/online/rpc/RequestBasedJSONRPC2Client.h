// JSON-RPC 2.0 client over a request sender. Calls made on the main thread
// are queued; at the next update a worker thread of the client's own sends
// everything queued as one request (one message per line), repeats a failed
// exchange, reads the answer, and a later update hands each result or error
// to its caller. The main thread never waits for the network.
#pragma once

#include "online/rpc/IRPC.h"

#include <memory>

class IRequestSender;
struct RequestBasedJSONRPC2ClientPrivate;

class RequestBasedJSONRPC2Client : public IRPC {
public:
    // The sender must outlive the client. A failed exchange is tried
    // repetitions more times. escapeControls is kept for the writer of other
    // texts; requests always escape control characters, so that a line feed
    // inside a parameter cannot split the one-message-per-line body.
    RequestBasedJSONRPC2Client(IRequestSender* sender, unsigned int repetitions, bool escapeControls);
    // Stops and joins the worker (an exchange in progress ends first) and
    // deletes everything still queued; unanswered callers are not told.
    ~RequestBasedJSONRPC2Client() override;

    bool callRemoteProcedure(const std::string& method, const std::vector<IRPCValue*>& params,
                             IRemoteProcedureCaller* caller, unsigned int callerId, bool deleteParams) override;
    // This client cannot receive calls: both write one line and do nothing.
    void registerCallReceiver(const std::string& name, IRemoteProcedureCallReceiver* receiver) override;
    void unregisterCallReceiver(const std::string& name, IRemoteProcedureCallReceiver* receiver) override;
    void removeProcedureCaller(IRemoteProcedureCaller* caller) override;
    void update() override;

private:
    std::unique_ptr<RequestBasedJSONRPC2ClientPrivate> d;
};
