// Transport of remote procedure call requests; filled in with the JSON-RPC client.
#pragma once

class IRequestSender {
public:
    virtual ~IRequestSender();
};
