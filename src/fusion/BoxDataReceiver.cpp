#include "fusion/BoxDataReceiver.h"

BoxDataReceiver::BoxDataReceiver(const std::string& clientName, int port, const BoxLinkEnvironment& env,
                                 const std::string& boxAddress)
    : name(clientName), port(port), env(env), boxAddress(boxAddress), buffer(RECEIVE_BUFFER_SIZE) {}

bool BoxDataReceiver::poll(double now) {
    if (!socket) {
        if (now - lastBindAttempt > BIND_RETRY_SECONDS) {
            lastBindAttempt = now;
            socket = env.makeDatagramPort(env.bindAddress);
            if (!socket->bind(port)) {
                env.log(name + ": Bind UDP Socket failed.\n");
                socket.reset();
            }
        }
        return false;
    }
    unsigned int bytes = 0;
    for (unsigned int reads = 0; reads < MAX_READS_PER_POLL && bytes < MAX_BYTES_PER_POLL; ++reads) {
        std::string sender;
        const int length = socket->receive(buffer.data(), RECEIVE_BUFFER_SIZE, sender);
        if (length <= 0) break;
        bytes += static_cast<unsigned int>(length);
        take(buffer.data(), length, sender);
    }
    return true;
}

void BoxDataReceiver::take(const unsigned char* datagram, int length, const std::string& sender) {
    // Anyone on the network can send to the data port; only the box's data
    // may reach the instruments.
    if (sender != boxAddress) {
        ++dropped;
        if (strangers.size() < MAX_LOGGED_STRANGERS && strangers.insert(sender).second)
            env.log(name + ": datagrams from " + sender + " dropped: the box is " + boxAddress + ".\n");
        return;
    }
    parser.parse(datagram, static_cast<unsigned int>(length));
}
