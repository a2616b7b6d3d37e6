// What the external source needs of its stream socket: a connection asked for
// without waiting (the socket's own thread connects), reads in the caller's
// thread, and a close. Results of tryConnectSocket: 0 failed, 1 or 2
// connected, 3 attempt started or still running.
#pragma once

#include <string>

class IStreamSocket {
public:
    virtual int tryConnectSocket(const std::string& address) = 0;
    // Bytes read into the buffer; 0 or less when nothing came.
    virtual int recv(char* buffer, int size) = 0;
    virtual void closeSocket() = 0;
    virtual ~IStreamSocket() = default;
};
