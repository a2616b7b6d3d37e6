#include "sensors/links/UDPSensor.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "sensors/links/LinkSensorSettings.h"
#include "sensors/manager/SensorManager.h"
#include "util/SocketSupport.h"
#include "util/UDPSocket.h"

namespace {

constexpr int kNoticeColour = 1; // grey
constexpr int kNoticeMillis = 40000;

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

} // namespace

UDPSensor::UDPSensor(LinkEnvironment environment, SensorManager* sensorManager, bool ipv6, int bindPort,
                     int bufferSize, std::vector<ISensorData::Type> supportedTypes, int timeOutMs)
    : env(std::move(environment)),
      ipv6(ipv6),
      bindPort(bindPort),
      bufferSize(bufferSize),
      timeOutMs(timeOutMs),
      supportedTypes(std::move(supportedTypes)),
      receiveBuffer(SDAT_RECEIVE_BUFFER_SIZE),
      gate("UDP", env.log, env.milliSecs) {
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        if (sensorManager) records[t].reset(sensorManager->createSensorData(static_cast<ISensorData::Type>(t)));
    lastReception = env.milliSecs();
    env.message(noticeKey(), udpNetworkNotice, kNoticeColour, kNoticeMillis);
}

UDPSensor::~UDPSensor() = default;

// ---- Socket ----

void UDPSensor::setupSocket() {
    std::unique_ptr<ASocket> created;
    if (ipv6) created = std::make_unique<IPv6UDPSocket>(); // dual stack: IPv4 senders reach it too
    else created = std::make_unique<IPv4UDPSocket>();
    created->setBindAddress(env.bindAddress);
    // Without reuse the bind fails while any other socket holds the port: two
    // receivers sharing it would each get some of the datagrams, and neither
    // would say why.
    created->setAddressReuse(false);
    // As far as the kernel grants it; the program's own buffer stays as it is.
    if (bufferSize > 0) created->setReceiveBufferSize(static_cast<unsigned>(bufferSize));
    bound = created->bind(bindPort & 0xFFFF, false);
    if (!bound && env.log) env.log("Socket bind failed.");
    socket = std::move(created);
}

uint16_t UDPSensor::getLocalPort() const {
    return bound && socket ? localEndpointOf(socket->getSocketHandle()).second : 0;
}

// ---- Reading ----

bool UDPSensor::Update() {
    if (!socketCreated) {
        if (env.log) env.log("Creating server socket...");
        setupSocket();
        socketCreated = true;
        return false;
    }
    if (!socket) return false;
    for (bool& u : updated) u = false;
    lastReadCount = 0;
    if (!bound) return false;

    bool found = false;
    size_t bytes = 0;
    while (lastReadCount < MAX_READS_PER_UPDATE && bytes < MAX_BYTES_PER_UPDATE) {
        const int count =
            socket->recv(receiveBuffer.data(), static_cast<unsigned>(receiveBuffer.size()), false);
        if (count <= 0) break;
        ++lastReadCount;
        bytes += static_cast<size_t>(count);
        if (scanDatagram(static_cast<size_t>(count))) found = true;
        if (acceptedInDatagram > 0) noteSender();
    }
    return found;
}

bool UDPSensor::takeDatagram(const unsigned char* data, size_t length) {
    if (length > receiveBuffer.size()) length = receiveBuffer.size();
    if (length > 0) std::copy(data, data + length, receiveBuffer.begin());
    return scanDatagram(length);
}

bool UDPSensor::scanDatagram(size_t length) {
    receivedLength = length;
    acceptedInDatagram = 0;
    const size_t magics = scanSDatDatagram(
        receiveBuffer.data(), length, sequence, [this](const std::string& line) { diagnose(packetDiagnostics, line); },
        [this](const SDatPacket& packet) { store(packet); }, receiveBuffer.size());
    // Refused packets feed the time-out too: the other cockpit is still there.
    if (magics > 0) lastReception = env.milliSecs();
    return magics > 0;
}

int UDPSensor::readSDatPacket(size_t offset) {
    const SDatPacket packet = ::readSDatPacket(
        receiveBuffer.data(), receivedLength, offset, sequence,
        [this](const std::string& line) { diagnose(packetDiagnostics, line); }, receiveBuffer.size());
    store(packet);
    lastReception = env.milliSecs();
    return static_cast<int>(packet.consumed);
}

void UDPSensor::store(const SDatPacket& packet) {
    if (!packet.store()) return;
    const int t = packet.type;
    ISensorData* record = records[t].get();
    // A form its record refuses leaves the record as it was, and so not renewed.
    const RecordGate::Read read =
        record ? gate.read(*record, packet.payload, packet.length) : RecordGate::Read::MALFORMED;
    if (read == RecordGate::Read::MALFORMED) {
        diagnose(packetDiagnostics, "UDP: forwarded record of type " + std::to_string(t) + " (" +
                                        std::to_string(packet.length) + " bytes) does not read; dropped");
        return;
    }
    // Values no aircraft can have: the type reads as not available at once.
    if (read == RecordGate::Read::REFUSED) {
        updated[t] = true;
        return;
    }
    // A level no sender writes is taken as the worst.
    warnings[t] = packet.warningLevel >= GOOD && packet.warningLevel <= WRONG ? packet.warningLevel : WRONG;
    updated[t] = true;
    everReceived[t] = true;
    ++acceptedInDatagram;
}

void UDPSensor::noteSender() {
    std::string sender;
    if (auto* v4 = dynamic_cast<IPv4UDPSocket*>(socket.get())) {
        const IPv4Address& from = v4->getLastDatagramAddress();
        sender = from.getAddressAsString() + ":" + std::to_string(from.getPort());
    } else if (auto* v6 = dynamic_cast<IPv6UDPSocket*>(socket.get())) {
        const IPv6Address& from = v6->getLastDatagramAddress();
        sender = "[" + from.getAddressAsString() + "]:" + std::to_string(from.getPort());
    }
    if (sender == lastSender) return;
    const std::string line = lastSender.empty() ? "UDP: forwarded data from " + sender
                                                : "UDP: forwarded data now from " + sender + " (before: " + lastSender + ")";
    lastSender = sender;
    diagnose(senderDiagnostics, line);
}

void UDPSensor::diagnose(DiagnosticThrottle& throttle, const std::string& line) {
    if (!env.log) return;
    std::ostringstream held;
    if (!throttle.admit(held, env.milliSecs())) return;
    if (!held.str().empty()) env.log("UDP: " + withoutLineEnd(held.str()));
    env.log(withoutLineEnd(line));
}

// ---- What the sensor offers ----

bool UDPSensor::lastTimeUpdated(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT && updated[type];
}

ISensorData* UDPSensor::getData(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT ? records[type].get() : nullptr;
}

bool UDPSensor::isDataTypeSupported(ISensorData::Type type) { return type >= 0 && type < ISensorData::TYPE_COUNT; }

uint32_t UDPSensor::millisSinceReception() const { return env.milliSecs() - lastReception; }

ISensor::WarningLevel UDPSensor::getWarning(ISensorData::Type type) {
    if (!bound) return WRONG;
    if (timeOutMs <= 0 || millisSinceReception() >= static_cast<uint32_t>(timeOutMs)) return WRONG;
    if (type < 0 || type >= ISensorData::TYPE_COUNT) return WRONG;
    // A type never received holds the record as created, which is no value of the other cockpit.
    if (!everReceived[type]) return WRONG;
    return gate.level(type, static_cast<WarningLevel>(warnings[type]));
}

std::string UDPSensor::getSensorDetails() {
    const uint32_t elapsed = millisSinceReception();
    const bool timedOut = timeOutMs <= 0 || elapsed >= static_cast<uint32_t>(timeOutMs);
    return (timedOut ? "Timeout: " : "Last Update: ") + std::to_string(elapsed) + " ms";
}
