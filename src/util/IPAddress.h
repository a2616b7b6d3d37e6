// IP addresses with a port, for IPv4 and IPv6 sockets.
#pragma once

#include <netinet/in.h>

#include <string>

class IIPAddress {
public:
    // 0 for IPv4, 1 for IPv6.
    virtual int getIPVersion() const = 0;
    // The address without port in text form.
    virtual std::string getAddressAsString() const = 0;
    // Port in host byte order.
    virtual unsigned short getPort() const = 0;
    virtual void setPort(unsigned short port) = 0;
    // A new address of the same kind and value; the caller owns it.
    virtual IIPAddress* createNewCopy() const = 0;
    virtual ~IIPAddress() = default;
};

class IPv4Address : public IIPAddress {
public:
    // Invalid text is reported and gives "0.0.0.0" with the port.
    explicit IPv4Address(const std::string& address = "0.0.0.0", unsigned short port = 0);

    int getIPVersion() const override { return 0; }
    std::string getAddressAsString() const override;
    unsigned short getPort() const override;
    void setPort(unsigned short port) override;
    IIPAddress* createNewCopy() const override;

    sockaddr_in* getInternalRepresentation() { return &addr; }
    const sockaddr_in* getInternalRepresentation() const { return &addr; }
    void setInternalRepresentation(const sockaddr_in& address) { addr = address; }

    // Strict order for map keys: address word, then port (both as stored).
    bool operator<(const IPv4Address& other) const;

private:
    sockaddr_in addr;
};

class IPv6Address : public IIPAddress {
public:
    // Invalid text is reported and gives "::" with the port.
    explicit IPv6Address(const std::string& address = "::", unsigned short port = 0);

    int getIPVersion() const override { return 1; }
    std::string getAddressAsString() const override;
    unsigned short getPort() const override;
    void setPort(unsigned short port) override;
    IIPAddress* createNewCopy() const override;

    sockaddr_in6* getInternalRepresentation() { return &addr; }
    const sockaddr_in6* getInternalRepresentation() const { return &addr; }
    // Copies everything, flow information and scope id included.
    void setInternalRepresentation(const sockaddr_in6& address) { addr = address; }

    // Strict order for map keys: the 16 address bytes, then the port as stored.
    bool operator<(const IPv6Address& other) const;

private:
    sockaddr_in6 addr;
};
