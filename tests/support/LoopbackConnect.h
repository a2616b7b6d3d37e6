// The connect call a link is handed in a test: it fails the test, and
// connects nowhere, for any address outside 127.0.0.0/8.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "support/LoopbackLinks.h"
#include "util/IPAddress.h"
#include "util/TCPSocket.h"

// connectSocketForAddressList over the loopback addresses of the list; every
// other address is a test failure and is not tried.
inline ISocket* loopbackOnlyConnect(const std::list<IIPAddress*>& addresses, unsigned timeoutMs) {
    std::list<IIPAddress*> allowed;
    for (IIPAddress* a : addresses) {
        if (a && a->getIPVersion() == 0 && isLoopbackAddress(a->getAddressAsString())) allowed.push_back(a);
        else ADD_FAILURE() << "a link tried an address off the loopback net: "
                           << (a ? a->getAddressAsString() : std::string("(null)"));
    }
    return connectSocketForAddressList(allowed, timeoutMs);
}
