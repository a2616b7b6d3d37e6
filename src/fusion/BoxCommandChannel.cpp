#include "fusion/BoxCommandChannel.h"

#include "fusion/BoxFrames.h"

namespace {

constexpr float kKeepAliveInterval = 1.0f;

std::vector<unsigned char> kindOnly(unsigned char kind) { return boxFrame(std::string(1, static_cast<char>(kind))); }

}  // namespace

BoxCommandChannel::BoxCommandChannel(std::unique_ptr<IBoxCommandLink> link, const std::string& host, int port)
    : link(std::move(link)), port(port) {
    checkBoxAddress(host);
    // Told before connecting: the link's thread may connect before this
    // thread runs on, and a connection nobody hears of sends no register frame.
    this->link->addCallback(this);
    this->link->setKeepAlive(kindOnly(KEEP_ALIVE), kKeepAliveInterval);
    this->link->connect(host, port);
}

BoxCommandChannel::~BoxCommandChannel() {
    {
        std::lock_guard<std::mutex> lock(closingMutex);
        closing = true;
    }
    registerListener(false, true);
    link.reset();
}

void BoxCommandChannel::OnConnect() {
    // Under the lock, so that the link is not taken away while this call uses it.
    std::lock_guard<std::mutex> lock(closingMutex);
    if (!closing) registerListener(true, false);
}

void BoxCommandChannel::registerListener(bool enrol, bool wait) {
    link->send(kindOnly(enrol ? REGISTER : UNREGISTER), true, wait ? kListenerWait : 0.0f);
}

void BoxCommandChannel::moveTo(const std::string& host) {
    checkBoxAddress(host);
    link->connect(host, port);
}
