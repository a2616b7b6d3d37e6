#include "sensors/links/UDPForwarder.h"

#include <climits>
#include <utility>

#include "sensors/links/LinkSensorSettings.h"
#include "sensors/manager/ISensor.h"
#include "sensors/wire/SDatPacket.h"
#include "util/IPAddress.h"
#include "util/UDPSocket.h"

namespace {

constexpr int kNoticeColour = 1; // grey
constexpr int kNoticeMillis = 40000;

} // namespace

UDPForwarder::UDPForwarder(LinkEnvironment environment, bool ipv6, bool broadcast, std::string targetAddress,
                           int targetPort, const std::map<ISensorData::Type, ISensor*>& mapping)
    : env(std::move(environment)),
      ipv6(ipv6),
      broadcast(broadcast),
      targetAddress(std::move(targetAddress)),
      targetPort(targetPort) {
    // The map is in ascending type order, and so is each sensor's list.
    for (const auto& [type, sensor] : mapping) {
        if (!sensor) continue;
        typesBySensor[sensor].push_back(type);
        lastForwarded[sensor] = 0;
    }
    datagram.reserve(static_cast<size_t>(bufferSize));
    env.message(noticeKey(), udpNetworkNotice, kNoticeColour, kNoticeMillis);
}

UDPForwarder::~UDPForwarder() = default;

void UDPForwarder::setupSocket() {
    if (!broadcast) destination = targetAddress;
    else if (ipv6) destination = kIpv6AllNodes;
    else destination = env.wifiBroadcastAddress ? env.wifiBroadcastAddress() : std::string("255.255.255.255");
    if (env.log) env.log("finalTargetAddress: " + destination);
    // Not bound: the system picks the sending port. A target text that does
    // not parse is reported by the address class and leaves the unspecified address.
    const auto port = static_cast<unsigned short>(targetPort);
    if (ipv6) {
        auto created = std::make_unique<IPv6UDPSocket>();
        created->setUDPTarget(IPv6Address(destination, port));
        socket = std::move(created);
    } else {
        auto created = std::make_unique<IPv4UDPSocket>();
        created->setUDPTarget(IPv4Address(destination, port));
        socket = std::move(created);
    }
}

void UDPForwarder::setForwardPeriod(int milliseconds) {
    // The sequence number divides the clock by the period.
    if (milliseconds > 0) periodMs = milliseconds;
}

std::vector<ISensorData::Type> UDPForwarder::getTypes(ISensor* sensor) const {
    const auto it = typesBySensor.find(sensor);
    return it == typesBySensor.end() ? std::vector<ISensorData::Type>() : it->second;
}

void UDPForwarder::send() {
    socket->send(datagram.data(), static_cast<unsigned>(datagram.size()));
    datagram.clear();
}

void UDPForwarder::forward(ISensor* sensor) {
    if (!socketCreated) {
        if (env.log) env.log("Creating server socket...");
        setupSocket();
        socketCreated = true;
        return;
    }
    if (!socket || paused || !sensor) return;

    // A sensor met for the first time starts at 0.
    uint32_t& last = lastForwarded[sensor];
    const uint32_t now = env.milliSecs();
    if (static_cast<int32_t>(now - last) <= periodMs) return;
    last = env.milliSecs();

    const auto it = typesBySensor.find(sensor);
    if (it == typesBySensor.end()) return;
    const uint8_t sequence = sdatSequenceNumber(env.milliSecs(), periodMs);
    datagram.clear();
    for (ISensorData::Type type : it->second) {
        if (!sensor->lastTimeUpdated(type)) continue;
        ISensorData* record = sensor->getData(type);
        if (!record) continue;
        int length = 0;
        const unsigned char* payload = record->serialize(&length);
        if (!payload || length < 0) length = 0; // an empty form (or none) is an empty payload
        const long long packet = SDAT_HEADER_SIZE + static_cast<long long>(length);
        if (packet > INT_MAX - BUFFER_STEP) continue; // beyond any buffer size, let alone a datagram
        // Packets are never split: a full datagram goes out first.
        if (!datagram.empty() && static_cast<long long>(datagram.size()) + packet >= bufferSize) send();
        // A packet larger than the buffer widens it far enough, in whole steps.
        while (packet >= bufferSize) bufferSize += BUFFER_STEP;
        datagram.reserve(static_cast<size_t>(bufferSize));
        appendSDatPacket(datagram, type, sensor->getWarning(type), sequence, payload, length);
    }
    if (!datagram.empty()) send();
}
