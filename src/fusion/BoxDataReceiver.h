// The UDP side of a Veltrin box client: the data socket, bound on a poll and
// retried every 3 s while that fails, the datagrams of the box (and only of
// the box) read without blocking, a bounded amount per poll, and cut into
// frames.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fusion/BoxLinkEnvironment.h"
#include "sensors/wire/FusionProtocolParser.h"

class BoxDataReceiver {
public:
    static constexpr unsigned int RECEIVE_BUFFER_SIZE = 1048576;
    static constexpr double BIND_RETRY_SECONDS = 3.0;
    // Reading is bounded per poll, so a flood cannot hold the frame loop; the
    // rest waits in the socket for the next poll.
    static constexpr unsigned int MAX_READS_PER_POLL = 64;
    static constexpr unsigned int MAX_BYTES_PER_POLL = 4 * 65536;
    // Senders other than the box are named in the log this often at most, once each.
    static constexpr size_t MAX_LOGGED_STRANGERS = 16;

    // clientName starts the log lines; env must outlive the receiver.
    BoxDataReceiver(const std::string& clientName, int port, const BoxLinkEnvironment& env,
                    const std::string& boxAddress);

    // Without a socket: binds one when the last attempt is more than 3 s
    // old, and gives false (nothing to read in this call either way). With
    // one: reads and deframes, and gives true.
    bool poll(double now);

    // Datagrams are taken from this address only.
    void setBoxAddress(const std::string& address) { boxAddress = address; }
    const std::string& getBoxAddress() const { return boxAddress; }
    bool isBound() const { return socket != nullptr; }

    std::vector<FusionProtocolParser::Frame>& frames() { return parser.getFrames(); }
    void clearFrames() { parser.clearFrames(); }
    // Datagrams dropped because they came from another sender than the box.
    uint64_t getDroppedDatagrams() const { return dropped; }

private:
    void take(const unsigned char* datagram, int length, const std::string& sender);

    std::string name;
    int port;
    const BoxLinkEnvironment& env;
    std::string boxAddress;
    std::unique_ptr<IDatagramPort> socket;
    double lastBindAttempt = 0.0;
    std::vector<unsigned char> buffer;
    FusionProtocolParser parser;
    std::set<std::string> strangers;
    uint64_t dropped = 0;
};
