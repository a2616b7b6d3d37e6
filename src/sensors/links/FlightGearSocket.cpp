#include "sensors/links/FlightGearSocket.h"

#include "util/SocketSupport.h"
#include "util/UDPSocket.h"

FlightGearSocket::FlightGearSocket(uint16_t port, const std::string& bindAddress,
                                   std::function<void(const std::string&)> log)
    : socket(new IPv4UDPSocket()), buffer(BUFFER_SIZE), log(std::move(log)) {
    socket->setBindAddress(bindAddress);
    // With address or port reuse a second receiver would bind as well and each
    // would get only some of the datagrams: a flight with gaps and no reason given.
    socket->setAddressReuse(false);
    open = socket->bind(port, false);
    if (!open && this->log) this->log("FlightGearSocket bind failed.");
    socket->setReceiveBufferSize(BUFFER_SIZE);
}

FlightGearSocket::~FlightGearSocket() = default;

std::pair<std::string, uint16_t> FlightGearSocket::getLocalEndpoint() const {
    return open ? localEndpointOf(socket->getSocketHandle()) : std::pair<std::string, uint16_t>{};
}

bool FlightGearSocket::recv(FlightGearData& data) {
    if (!open) return false;
    const int count = socket->recv(buffer.data(), BUFFER_SIZE, false);
    if (count <= 0) return false;
    if (static_cast<size_t>(count) != FlightGearData::DATAGRAM_SIZE) {
        if (log) log("FlightGearSocket #read bytes does not match the protocol: " + std::to_string(count));
        return false;
    }
    data = FlightGearData::decode(buffer.data());
    return true;
}
