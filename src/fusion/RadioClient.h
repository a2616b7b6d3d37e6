// The client of the Veltrin box's radio receivers: the box's table of
// receivers (what each can receive and is set to) and each receiver's latest
// record (traffic, localizer or glideslope deviation, uplink data), taken by
// UDP; the receiver choices go to the box over the command connection, which
// keeps its keep-alive and listener registration. A weak localizer or
// glideslope signal is told to the pilot.
//
// Everything runs on the main thread but the command connection's thread,
// which only queues the register frame after each connection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fusion/BoxCommandChannel.h"
#include "fusion/BoxDataReceiver.h"
#include "fusion/BoxLinkEnvironment.h"
#include "sensors/manager/IRadioManager.h"

class RadioClient : public IRadioManager {
public:
    static constexpr int DEFAULT_COMMAND_PORT = 18723;
    static constexpr int DEFAULT_DATA_PORT = 47352;
    // The frequency a receiver has until the box reports its own.
    static constexpr uint64_t NEW_RADIO_FREQUENCY = 10950000;
    // A record is dropped this long after its last frame.
    static constexpr double RECORD_MAX_AGE = 2.0;
    // Below this sum of the two modulation amplitudes the pilot is warned.
    static constexpr float WEAK_SIGNAL = 0.01f;
    static constexpr int WEAK_SIGNAL_MILLIS = 1000;

    enum CommandKind : unsigned char { RECEIVER_CHOICE = 0 };
    enum DataKind : unsigned char { RECEIVER_RECORD = 1, RECEIVER_TABLE = 2 };

    // Connects to the box at once; the data socket is bound by the first Update.
    RadioClient(BoxLinkEnvironment env, const std::string& address, int commandPort, int dataPort);
    // Unregisters (waiting up to a second for the frame to leave) and stops the connection.
    ~RadioClient() override;
    RadioClient(const RadioClient&) = delete;
    RadioClient& operator=(const RadioClient&) = delete;

    unsigned int getRadioCount() override;
    uint64_t getReceiverCapabilities(unsigned int radio) override;
    void setUsedReceiverCapability(unsigned int radio, ReceiverCapability capability,
                                   unsigned long frequencyHz) override;
    ReceiverCapability getUsedCapability(unsigned int radio) override;
    uint64_t getUsedFrequency(unsigned int radio) override;
    unsigned int getReceiverDataTypeCount(unsigned int) override { return 1; }
    ISensorData* getReceiverData(unsigned int radio, unsigned int dataIndex) override;
    void Update() override;

    // Moves the connection (and the data it takes) to the box at another address.
    void setIPAddress(const std::string& address);
    const std::string& getIPAddress() const { return data.getBoxAddress(); }
    // Resizes the table; new radios have no record, capability 0 and NEW_RADIO_FREQUENCY.
    void reallocRadios(unsigned int count);
    // The table's length, whether or not the connection is up.
    unsigned int getTableSize() const { return static_cast<unsigned int>(radios.size()); }
    bool isConnected() { return commands->isConnected(); }

    // The keys of the weak-signal messages, so that both can show at once.
    void* localizerMessageKey() { return this; }
    void* glideslopeMessageKey() { return reinterpret_cast<char*>(this) + 1; }

private:
    struct Radio {
        std::unique_ptr<ISensorData> record;
        double arrival = 0.0;
        uint64_t capabilities = 0;
        ReceiverCapability used = OFF;
        uint64_t frequency = NEW_RADIO_FREQUENCY;
    };

    void applyTable(const std::vector<unsigned char>& frame);
    void applyRecord(const std::vector<unsigned char>& frame, double now);

    BoxLinkEnvironment env;
    BoxDataReceiver data;
    std::vector<Radio> radios;
    std::unique_ptr<BoxCommandChannel> commands;
};
