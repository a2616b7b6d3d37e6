// Common base of all sockets and the per-family bases, with the self-repair
// ("restore") that rebuilds a socket whose state the system lost.
#pragma once

#include "util/ICommunicationEndpoint.h"
#include "util/SocketSupport.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <functional>
#include <string>

class ASocket : public ISocket {
public:
    ~ASocket() override;
    ASocket(const ASocket&) = delete;
    ASocket& operator=(const ASocket&) = delete;

    using ISocket::recv;
    // Writes every byte (a stream must not lose a tail); false on an error.
    bool send(const unsigned char* data, unsigned int size) override;
    unsigned int getAvailableBytes() const override;
    int recv(unsigned char* buffer, unsigned int size, bool blocking) override;

    // Binds to the port on the local address set with setBindAddress (all
    // interfaces unless one was set); false when the bind fails (errno tells why).
    virtual bool bind(int port, bool reusePort) = 0;
    // The local address later binds use, as text ("127.0.0.1", "::1"); empty
    // for every interface. An IPv4 address on an IPv6 socket binds its
    // IPv4-mapped form (reached only with IPv4 reception enabled).
    void setBindAddress(const std::string& address) { bindAddressText = address; }
    // Whether later binds set address reuse (on unless switched off). A bind
    // without address or port reuse fails while any other socket holds the
    // port, whatever that socket's own options: the test for another listener.
    void setAddressReuse(bool reuse) { addressReuse = reuse; }
    // Re-creates what the system lost (buffer size here; more in subclasses).
    virtual bool restore();
    virtual int getSocketHandle() const { return handle; }
    virtual bool setReceiveBufferSize(unsigned int size);

    // Runs restore when still allowed; a failure forbids later attempts.
    bool tryRestoreOnce();

protected:
    ASocket() = default;

    // Steps shared by the families: address reuse, port reuse, bind.
    bool bindAddress(const sockaddr* address, socklen_t length, int port, bool reuse);
    // Re-binds a bound port, then ASocket::restore.
    bool restoreBinding();
    // Closes the handle (reporting real failures) and sets it to -1.
    void closeHandle();
    // Runs a system call, again after EINTR; after ENOTCONN rebuilds the socket
    // (when allowed and rebuilt is still false) and runs it once more, setting rebuilt.
    ssize_t callRestoring(const std::function<ssize_t()>& call, bool& rebuilt);
    // A datagram with its sender; ready flag, quiet errors and reports handled.
    int recvDatagram(unsigned char* buffer, unsigned int size, bool blocking,
                     sockaddr_storage& sender, bool& received);
    // One datagram to a target; sets the ready flag.
    bool sendDatagram(const unsigned char* data, unsigned int size,
                      const sockaddr* target, socklen_t length);

    int handle = -1;
    bool restoreFlag = true;
    int receiveBufferSize = -1;
    int boundPort = -1;
    std::string bindAddressText;
    bool reusePort = false;
    bool addressReuse = true;
    bool ipv4Reception = false;
    bool ready = false;
    mutable ErrorReportThrottle errorReports;
};

class IPv4Socket : public ASocket {
public:
    bool bind(int port, bool reusePort) override;
    bool restore() override;
};

class IPv6Socket : public ASocket {
public:
    bool bind(int port, bool reusePort) override;
    bool restore() override;
    // Dual stack on (true) or IPv6 only (false).
    void setIPv4ReceptionEnabled(bool enabled);

protected:
    // Sets IPV6_V6ONLY from the IPv4-reception flag.
    void applyIPv4Reception();
};
