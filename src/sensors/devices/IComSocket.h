// A connection-oriented byte stream to a device that is addressed by a text
// (for a Bluetooth serial link, the device address). The raw data source of an
// external receiver reads through it; RFCommSocket and ConcurrentComSocket
// implement it.
#pragma once

#include <string>

class IComSocket {
public:
    // Connects to the address (UTF-8; its form is the implementation's); may
    // block as long as the implementation needs. True when connected.
    virtual bool connectSocket(std::string address) = 0;
    // Bytes sent, 0 when nothing was sent.
    virtual int send(const char* buffer, int length) = 0;
    // Bytes received into buffer (at most size), 0 or less when none.
    virtual int recv(char* buffer, int size) = 0;
    // Bytes ready to be read.
    virtual int getAvailableBytes() = 0;
    // Must be callable from another thread while a recv or send is inside:
    // that call then returns with what it has.
    virtual void closeSocket() = 0;
    // Opaque handles for platform code; unused where the platform needs none.
    virtual void* getPlatformDependentInformation() { return nullptr; }
    virtual void setMTSendRecvInformation(void* /*information*/) {}
    virtual ~IComSocket() {}
};
