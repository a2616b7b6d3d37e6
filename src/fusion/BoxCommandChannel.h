// One command connection to the Veltrin box, as both of its clients keep it:
// connect with the box's times, the keep-alive frame every second, the
// listener registered again after every (re)connection, and unregistered
// when the channel goes.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fusion/BoxFrames.h"
#include "fusion/BoxLinkEnvironment.h"
#include "util/SimpleTCPClient.h"

class BoxCommandChannel : public ISimpleTCPCallback {
public:
    enum Kind : unsigned char { REGISTER = 2, UNREGISTER = 3, KEEP_ALIVE = 4 };
    // How long a waiting register or unregister frame may take to leave.
    static constexpr float kListenerWait = 1.0f;

    BoxCommandChannel(std::unique_ptr<IBoxCommandLink> link, const std::string& host, int port);
    // Unregisters (waiting up to kListenerWait), then stops the link's thread.
    ~BoxCommandChannel() override;
    BoxCommandChannel(const BoxCommandChannel&) = delete;
    BoxCommandChannel& operator=(const BoxCommandChannel&) = delete;

    // On the link's thread: registers again without waiting.
    void OnConnect() override;
    // Register or unregister (forced sends); with wait, until the frame has left or a second has passed.
    void registerListener(bool enrol, bool wait);
    // Moves the connection to another box address.
    void moveTo(const std::string& host);

    bool send(const std::vector<unsigned char>& frame, bool force, float waitSeconds = 0.0f) {
        return link->send(frame, force, waitSeconds);
    }
    bool isConnected() { return link->isConnected(); }
    void discardReceived() { link->discardReceived(); }

private:
    std::unique_ptr<IBoxCommandLink> link;
    int port;
    // Set once the channel is going: a connection made meanwhile registers no more.
    std::mutex closingMutex;
    bool closing = false;
};
