// A stand-in for the Veltrin sensor box on the loopback net, for tests and
// the user guide's demonstration (docs/guide/data-sources.md). It announces itself to the discovery port,
// takes the command connections of the remote fusion client and the radio
// client, records every frame that arrives on them, and while a client is
// registered sends its data by UDP: the demo flight's records, the scripted
// engine run's buffer, status, details and a message for the fusion client;
// the receiver table and the receivers' records for the radio client. It can
// fall silent, send short or damaged frames, send from a second address and
// drop its command connections.
//
// One thread of its own does all the work; the controls and the recorded
// frames may be used from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sensors/wire/FusionProtocolParser.h"
#include "veltrin-box/BoxDataFrames.h"

struct FakeBoxOptions {
    // The box's own address: its command ports, its announcements and its
    // data come from here. Loopback only.
    std::string boxAddress = "127.0.0.1";
    // Where announcements and data go. Loopback only.
    std::string clientAddress = "127.0.0.1";
    // 0: a free port, see the box's fusionCommandPort() and radioCommandPort().
    uint16_t fusionCommandPort = 0;
    uint16_t radioCommandPort = 0;
    uint16_t fusionDataPort = 5327;
    uint16_t radioDataPort = 47352;
    // 0: no announcements.
    uint16_t discoveryPort = 27815;
    double announceSeconds = 0.5;
    double recordSeconds = 0.1;
    double statusSeconds = 1.0;
    // How often the box sends on a command connection, so that the client's
    // receive time-out (2 s) keeps it.
    double commandKeepAliveSeconds = 1.0;
};

class FakeVeltrinBox {
public:
    enum Link { FUSION = 0, RADIO = 1 };
    static constexpr size_t MAX_RECORDED = 100000;

    struct Received {
        Link link;
        double seconds;  // since the box started
        BoxFrame frame;
        unsigned char kind() const { return frame.size() > 4 ? frame[4] : 0xFF; }
    };

    // Binds its sockets and starts its thread. Throws std::runtime_error for
    // an address off the loopback net or a port that cannot be had.
    explicit FakeVeltrinBox(FakeBoxOptions options);
    ~FakeVeltrinBox();
    FakeVeltrinBox(const FakeVeltrinBox&) = delete;
    FakeVeltrinBox& operator=(const FakeVeltrinBox&) = delete;

    uint16_t fusionCommandPort() const { return commandPorts[FUSION]; }
    uint16_t radioCommandPort() const { return commandPorts[RADIO]; }
    const FakeBoxOptions& getOptions() const { return options; }

    // Every frame that arrived on the command connections, in order (the
    // latest MAX_RECORDED of a long run).
    std::vector<Received> received() const;
    // The kinds that arrived on a link, in order.
    std::vector<unsigned char> kinds(Link link) const;
    // Waits up to `seconds` until the test holds for the frames received so far.
    bool waitFor(const std::function<bool(const std::vector<Received>&)>& test, double seconds) const;
    // Whether a client is connected on the link now.
    bool isConnected(Link link) const;
    // Called on the box's thread for every frame received (the program prints them).
    void setFrameObserver(std::function<void(const Received&)> observer);

    // No datagrams at all (the command connections keep going).
    void setSilent(bool silent) { this->silent = silent; }
    // Record frames cut short of their records' forms.
    void setShortRecords(bool on) { shortRecords = on; }
    // Every data frame with a wrong checksum.
    void setDamagedFrames(bool on) { damagedFrames = on; }
    // Datagrams sent to the fusion data port with records cut short or frames damaged: once one more has
    // gone than before a fault was set, every datagram sent before the fault lies ahead of it in the socket.
    uint64_t faultyFusionDatagrams() const { return faultyFusion; }
    // The localizer's amplitudes below the weak-signal threshold.
    void setWeakSignal(bool on) { weakSignal = on; }
    // Data is sent from this second loopback address too ("" for none).
    void setStraySender(const std::string& address);
    // Closes both command connections, as a box restarting would.
    void dropCommandConnections() { dropRequested = true; }
    // The receivers as the box reports them now.
    std::vector<BoxRadio> radios() const;

private:
    void run();
    void serviceCommands(double now);
    void sendData(double now);
    // Gives whether its frames were damaged.
    bool sendDatagram(const std::vector<BoxFrame>& frames, uint16_t port);
    void takeCommand(Link link, const BoxFrame& frame, double now);

    FakeBoxOptions options;
    uint16_t commandPorts[2] = {0, 0};
    int listeners[2] = {-1, -1};
    int connections[2] = {-1, -1};
    bool registered[2] = {false, false};
    std::unique_ptr<FusionProtocolParser> parsers[2];
    std::ostringstream quietDiagnostics;
    double lastCommandKeepAlive[2] = {0.0, 0.0};
    int dataSocket = -1;
    int straySocket = -1;
    std::string strayAddress;
    double start = 0.0;
    double nextAnnouncement = 0.0, nextRecords = 0.0, nextStatus = 0.0;
    double messageDue = -1.0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Received> frames;
    std::vector<BoxRadio> radioTable;
    std::function<void(const Received&)> observer;
    std::atomic<bool> silent{false}, shortRecords{false}, damagedFrames{false}, weakSignal{false};
    std::atomic<bool> dropRequested{false}, stopRequested{false};
    std::atomic<uint64_t> faultyFusion{0};
    std::thread thread;
};
