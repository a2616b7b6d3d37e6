// The receiver of the records another cockpit forwards as SDat packets over
// UDP (its UDPForwarder): every accepted packet renews the record of its type,
// which the sensor offers as its own data, for all 23 types. Main thread only;
// the socket is read without blocking and at most so much per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sensors/links/LinkEnvironment.h"
#include "sensors/manager/ISensor.h"
#include "sensors/wire/SDatPacket.h"
#include "sensors/links/RecordGate.h"
#include "util/DiagnosticThrottle.h"

class ASocket;
class SensorManager;

class UDPSensor : public ISensor {
public:
    // A flood on the port cannot hold the frame loop: what is left waits for the next frame.
    static constexpr unsigned MAX_READS_PER_UPDATE = 64;
    static constexpr size_t MAX_BYTES_PER_UPDATE = 4 * 65536;

    // The records come from the manager's record factories (none without a
    // manager). bindPort: its low 16 bits; bufferSize: the kernel's receive
    // buffer of the socket, 0 or less for the system's default; timeOutMs:
    // silence after which every type is WRONG.
    UDPSensor(LinkEnvironment environment, SensorManager* sensorManager, bool ipv6, int bindPort, int bufferSize,
              std::vector<ISensorData::Type> supportedTypes, int timeOutMs);
    ~UDPSensor() override;
    UDPSensor(const UDPSensor&) = delete;
    UDPSensor& operator=(const UDPSensor&) = delete;

    std::string getName() override { return "UDPSensor"; }
    // The first call creates and binds the socket and reads nothing; later
    // calls read the waiting datagrams. True when one held a packet magic.
    bool Update() override;
    bool lastTimeUpdated(ISensorData::Type type) override;
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes; }
    WarningLevel getWarning(ISensorData::Type type) override;
    // "Last Update: <ms> ms" while packets come, "Timeout: <ms> ms" after the time-out.
    std::string getSensorDetails() override;

    // Reads the packet at the offset of the datagram last received (or
    // taken), stores it when it is accepted and returns the bytes consumed.
    int readSDatPacket(size_t offset);
    // A datagram as if it had been received now: copied into the receive
    // buffer (cut to its capacity) and scanned; true when it held a packet magic.
    bool takeDatagram(const unsigned char* data, size_t length);

    // The local port of the socket; 0 before the first Update and when the bind failed.
    uint16_t getLocalPort() const;
    bool isBound() const { return bound; }
    // Datagrams read by the latest Update.
    unsigned getLastReadCount() const { return lastReadCount; }
    const SDatSequence& getSequence() const { return sequence; }
    // The owner key of the network notice on the overlay.
    void* noticeKey() { return this; }

    // The distance between two sequence bytes taken as signed characters:
    // the first minus the second, unwrapped (-255 to 255).
    static int SeqNrDiff(signed char first, signed char second) { return int(first) - int(second); }
    // A receiver has no connection to lose: it is always ready for datagrams.
    bool isConnected() const { return true; }

private:
    void setupSocket();
    // Scans the first `length` bytes of the receive buffer.
    bool scanDatagram(size_t length);
    void store(const SDatPacket& packet);
    // Notes the sender of a datagram that fed the records: its first one and every change is logged.
    void noteSender();
    // One diagnostic line (without line end), rate-limited per kind.
    void diagnose(DiagnosticThrottle& throttle, const std::string& line);
    uint32_t millisSinceReception() const;

    LinkEnvironment env;
    bool ipv6;
    int bindPort;
    int bufferSize;
    int timeOutMs;
    std::vector<ISensorData::Type> supportedTypes;
    std::unique_ptr<ASocket> socket;
    bool socketCreated = false;
    bool bound = false;
    std::unique_ptr<ISensorData> records[ISensorData::TYPE_COUNT];
    bool updated[ISensorData::TYPE_COUNT] = {};
    bool everReceived[ISensorData::TYPE_COUNT] = {};
    int warnings[ISensorData::TYPE_COUNT] = {};
    std::vector<unsigned char> receiveBuffer;
    size_t receivedLength = 0;
    size_t acceptedInDatagram = 0;
    uint32_t lastReception;
    SDatSequence sequence;
    unsigned lastReadCount = 0;
    std::string lastSender;
    DiagnosticThrottle packetDiagnostics{5, 1000};
    DiagnosticThrottle senderDiagnostics{5, 10000};
    RecordGate gate;
};
