// The transport that carries remote procedure call requests to the server
// and brings their replies back. Not built yet: it has no operations.
#pragma once

class IRequestSender {
public:
    virtual ~IRequestSender();
};
