// Sockets over IPv4 and IPv6 and the address queries: one include for users.
#pragma once

#include "util/ASocket.h"
#include "util/ICommunicationEndpoint.h"
#include "util/IPAddress.h"
#include "util/TCPSocket.h"
#include "util/UDPSocket.h"

#include <list>
#include <string>

// Resolves a host name or address text; one new address (owned by the caller)
// per resolver entry, in the resolver's order, so an address may repeat.
// Empty when the name does not resolve.
std::list<IIPAddress*> queryIPAddressesForHostName(const std::string& host, unsigned short port);

// The broadcast addresses of the machine's IPv4 interfaces with the port;
// "255.255.255.255" with the port when there are none.
std::list<IPv4Address> queryIPv4BroadcastAdresses(unsigned short port);
