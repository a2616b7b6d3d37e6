#include "fusion/BoxLinkEnvironment.h"

#include <iostream>
#include <mutex>

#include "sensors/SensorDataFactories.h"
#include "util/SimpleTCPClient.h"
#include "util/UDPSocket.h"
#include "util/timing.h"

namespace {

// The box's TCP times: connect within 1 s, retry 1 s after a failure, and
// drop a connection that has been silent for 2 s.
constexpr float kConnectTimeout = 1.0f;
constexpr float kReconnectDelay = 1.0f;
constexpr float kReceiveTimeout = 2.0f;

class TcpBoxCommandLink : public IBoxCommandLink {
public:
    void connect(const std::string& host, int port) override {
        client.tryConnect(host, port, kConnectTimeout, kReconnectDelay, kReceiveTimeout);
    }
    void setKeepAlive(const std::vector<unsigned char>& frame, float interval) override {
        client.setKeepAlive(frame.data(), static_cast<unsigned int>(frame.size()), interval);
    }
    void addCallback(ISimpleTCPCallback* callback) override { client.addCallback(callback); }
    bool send(const std::vector<unsigned char>& frame, bool force, float wait) override {
        return client.send(frame.data(), static_cast<unsigned int>(frame.size()), force, wait);
    }
    bool isConnected() override { return client.isConnected(); }
    void discardReceived() override { deleteBufferQueue(client.recv()); }

private:
    SimpleTCPClient client;
};

class UdpDatagramPort : public IDatagramPort {
public:
    explicit UdpDatagramPort(const std::string& bindAddress) { socket.setBindAddress(bindAddress); }
    bool bind(int port) override { return socket.bind(port, false); }
    int receive(unsigned char* buffer, unsigned int capacity, std::string& sender) override {
        const int count = socket.recv(buffer, capacity, false);
        if (count > 0) sender = socket.getLastDatagramAddress().getAddressAsString();
        return count;
    }

private:
    IPv4UDPSocket socket;
};

std::mutex checkMutex;
std::function<void(const std::string&)> addressCheck;

}  // namespace

BoxLinkEnvironment BoxLinkEnvironment::standalone() {
    BoxLinkEnvironment env;
    env.secs = [] { return getSecs(); };
    env.sleepMs = [](uint32_t ms) { delay(ms); };
    env.message = [](void*, const std::string&, int, int) {};
    env.log = [](const std::string& text) { std::cout << text << std::flush; };
    env.countdownFrame = [](const std::wstring&) {};
    // One table for the whole run: the factories keep no state of their own.
    static const auto factories = createSensorDataFactories();
    env.createRecord = [](ISensorData::Type type) -> ISensorData* {
        const size_t index = static_cast<size_t>(type);
        return index < factories.size() && factories[index] ? factories[index]->Create() : nullptr;
    };
    env.makeCommandLink = [] { return std::unique_ptr<IBoxCommandLink>(new TcpBoxCommandLink()); };
    env.makeDatagramPort = [](const std::string& bindAddress) {
        return std::unique_ptr<IDatagramPort>(new UdpDatagramPort(bindAddress));
    };
    return env;
}

void setBoxAddressCheckForTesting(std::function<void(const std::string&)> check) {
    std::lock_guard<std::mutex> lock(checkMutex);
    addressCheck = std::move(check);
}

void checkBoxAddress(const std::string& address) {
    std::function<void(const std::string&)> check;
    {
        std::lock_guard<std::mutex> lock(checkMutex);
        check = addressCheck;
    }
    if (check) check(address);
}
