// A remote procedure call client that holds a connection of its own, and the
// hook that may speak a protocol of its own on a fresh connection first.
#pragma once

#include <cstdint>

#include "online/rpc/IRPC.h"

class IIPAddress;
class ISocket;

class IRPCClient : public IRPC {
public:
    // Starts connecting on the client's own thread; see JSONRPC2Client.
    virtual bool connect(const IIPAddress& address, uint32_t pingIntervalMs, uint32_t receiveTimeoutMs,
                         uint32_t connectTimeoutMs, class IMetaProtocolHandler* hook) = 0;
    virtual uint32_t getState() const = 0;
    virtual bool isConnected() const = 0;
    virtual void disconnect() = 0;
    virtual double getLastReceiveTime() const = 0;
    virtual void flush() = 0;
};

class IMetaProtocolHandler {
public:
    virtual ~IMetaProtocolHandler();
    // Runs on the client's thread with the freshly connected socket, before
    // any JSON-RPC byte; false fails the connection.
    virtual bool negotiate(ISocket* socket) = 0;
    // True: the rest of the connection is a zlib stream in each direction.
    virtual bool useCompression() const { return false; }
};
