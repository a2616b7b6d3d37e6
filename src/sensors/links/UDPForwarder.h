// Sends the fresh records of the sensors that are the default sources of
// their data types as SDat packets over UDP: to the Wi-Fi broadcast address,
// to the IPv6 all-nodes address or to one chosen target. Another cockpit's
// UDPSensor takes them in. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sensors/ISensorData.h"
#include "sensors/links/LinkEnvironment.h"
#include "sensors/manager/ISensorForwarder.h"

class ASocket;
class ISensor;

class UDPForwarder : public ISensorForwarder {
public:
    static constexpr int DEFAULT_PERIOD_MS = 37;
    // The send buffer starts this large and grows by this much.
    static constexpr int BUFFER_STEP = 1024;
    static constexpr const char* kIpv6AllNodes = "FF02::1";

    // mapping: the sensor each data type is forwarded from. Nothing is sent
    // and no socket made until the first forward.
    UDPForwarder(LinkEnvironment environment, bool ipv6, bool broadcast, std::string targetAddress, int targetPort,
                 const std::map<ISensorData::Type, ISensor*>& mapping);
    ~UDPForwarder() override;
    UDPForwarder(const UDPForwarder&) = delete;
    UDPForwarder& operator=(const UDPForwarder&) = delete;

    // The first call creates the socket and sends nothing; later calls send
    // the sensor's fresh records of its mapped types, at most once per
    // forward period, in as few datagrams as the buffer allows.
    void forward(ISensor* sensor) override;
    // A period of 0 or less is refused: the old one stays.
    void setForwardPeriod(int milliseconds) override;
    std::string getName() override { return "UDPForwarder"; }
    void setPause(bool pause) override { paused = pause; }

    int getForwardPeriod() const { return periodMs; }
    bool isPaused() const { return paused; }
    // The send buffer's size: every datagram is smaller.
    int getBufferSize() const { return bufferSize; }
    bool hasSocket() const { return socket != nullptr; }
    // Where the datagrams go, chosen when the socket is made (empty before).
    const std::string& getDestination() const { return destination; }
    uint16_t getDestinationPort() const { return static_cast<uint16_t>(targetPort); }
    // The types forwarded from the sensor, ascending; empty when it is the default of none.
    std::vector<ISensorData::Type> getTypes(ISensor* sensor) const;
    // The owner key of the network notice on the overlay.
    void* noticeKey() { return this; }

private:
    void setupSocket();
    void send();

    LinkEnvironment env;
    bool ipv6;
    bool broadcast;
    std::string targetAddress;
    int targetPort;
    std::unique_ptr<ASocket> socket;
    bool socketCreated = false;
    std::string destination;
    int periodMs = DEFAULT_PERIOD_MS;
    bool paused = false;
    std::map<ISensor*, std::vector<ISensorData::Type>> typesBySensor;
    std::map<ISensor*, uint32_t> lastForwarded;
    // The datagram being built; its capacity is kept between sends.
    std::vector<unsigned char> datagram;
    int bufferSize = BUFFER_STEP;
};
