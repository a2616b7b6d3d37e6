// Byte endpoints: every device link reads and writes through these interfaces.
#pragma once

// Anything bytes can be read from and written to (sockets, serial lines).
class ICommunicationEndpoint {
public:
    virtual ~ICommunicationEndpoint() = default;

    // Reads at most size bytes without waiting; the number of bytes read
    // (sockets never return a negative count, a serial line -1 on failure).
    virtual int recv(unsigned char* buffer, unsigned int size) = 0;

    // True when the bytes were handed to the system.
    virtual bool send(const unsigned char* data, unsigned int size) = 0;
};

// A socket-like endpoint that can also tell what is waiting and wait for data.
class ISocket : public ICommunicationEndpoint {
public:
    // Number of bytes that can be read now.
    virtual unsigned int getAvailableBytes() const = 0;

    // As the two-argument recv, but waits for data when blocking is true.
    virtual int recv(unsigned char* buffer, unsigned int size, bool blocking) = 0;

    // Never waits: the same for every socket.
    int recv(unsigned char* buffer, unsigned int size) final { return recv(buffer, size, false); }
};
