#include "veltrin-box/FakeVeltrinBox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "gdl90-flight/FlightScript.h"

namespace {

constexpr uint64_t kAdsbCapabilities = (1u << 1) | (1u << 4);
constexpr uint64_t kNavigationCapabilities = (1u << 2) | (1u << 3);
constexpr const char* kAnnouncement = "Quarven-Veltrin (loopback test box)";
constexpr const char* kDetails =
    "Loopback test box\nFirmware: test\nGNSS: 3D fix, 9 satellites\nAHRS: aligned\n";
constexpr int kPollMillis = 5;
// The message for the pilot follows the registration after this long.
constexpr double kMessageDelay = 1.0;

double steadySeconds() {
    using namespace std::chrono;
    return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}

sockaddr_in loopbackAddress(const std::string& text, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + text);
    // The box may only ever talk on this machine.
    if ((ntohl(address.sin_addr.s_addr) >> 24) != 127) throw std::runtime_error("not a loopback address: " + text);
    return address;
}

int boundSocket(int type, const std::string& address, uint16_t port) {
    const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    const sockaddr_in local = loopbackAddress(address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error("bind " + address + ":" + std::to_string(port) + ": " + why);
    }
    return fd;
}

uint16_t localPort(int fd) {
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

BoxFrame keepAliveFrame() { return makeSFFrame({4}); }

}  // namespace

FakeVeltrinBox::FakeVeltrinBox(FakeBoxOptions o) : options(std::move(o)) {
    loopbackAddress(options.clientAddress, 0);
    try {
        const uint16_t ports[2] = {options.fusionCommandPort, options.radioCommandPort};
        for (int link = 0; link < 2; ++link) {
            listeners[link] = boundSocket(SOCK_STREAM, options.boxAddress, ports[link]);
            if (::listen(listeners[link], 4) != 0) throw std::runtime_error("listen failed");
            commandPorts[link] = localPort(listeners[link]);
        }
        dataSocket = boundSocket(SOCK_DGRAM, options.boxAddress, 0);
    } catch (...) {
        for (int& fd : listeners) closeFd(fd);
        closeFd(dataSocket);
        throw;
    }
    radioTable = {{kAdsbCapabilities, 1, 1090000000ull}, {kNavigationCapabilities, 2, 110300000ull}};
    start = steadySeconds();
    thread = std::thread([this] { run(); });
}

FakeVeltrinBox::~FakeVeltrinBox() {
    stopRequested = true;
    thread.join();
    for (int link = 0; link < 2; ++link) {
        closeFd(connections[link]);
        closeFd(listeners[link]);
    }
    closeFd(dataSocket);
    closeFd(straySocket);
}

std::vector<FakeVeltrinBox::Received> FakeVeltrinBox::received() const {
    std::lock_guard<std::mutex> lock(mutex);
    return frames;
}

std::vector<unsigned char> FakeVeltrinBox::kinds(Link link) const {
    std::vector<unsigned char> result;
    for (const Received& r : received())
        if (r.link == link) result.push_back(r.kind());
    return result;
}

bool FakeVeltrinBox::waitFor(const std::function<bool(const std::vector<Received>&)>& test, double seconds) const {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return test(frames); });
}

bool FakeVeltrinBox::isConnected(Link link) const {
    std::lock_guard<std::mutex> lock(mutex);
    return connections[link] >= 0;
}

void FakeVeltrinBox::setFrameObserver(std::function<void(const Received&)> o) {
    std::lock_guard<std::mutex> lock(mutex);
    observer = std::move(o);
}

void FakeVeltrinBox::setStraySender(const std::string& address) {
    int fd = address.empty() ? -1 : boundSocket(SOCK_DGRAM, address, 0);
    std::lock_guard<std::mutex> lock(mutex);
    closeFd(straySocket);
    straySocket = fd;
    strayAddress = address;
}

std::vector<BoxRadio> FakeVeltrinBox::radios() const {
    std::lock_guard<std::mutex> lock(mutex);
    return radioTable;
}

void FakeVeltrinBox::run() {
    while (!stopRequested) {
        const double now = steadySeconds() - start;
        serviceCommands(now);
        sendData(now);
        std::vector<pollfd> fds;
        for (int link = 0; link < 2; ++link)
            fds.push_back({connections[link] >= 0 ? connections[link] : listeners[link], POLLIN, 0});
        ::poll(fds.data(), fds.size(), kPollMillis);
    }
}

void FakeVeltrinBox::serviceCommands(double now) {
    if (dropRequested.exchange(false)) {
        std::lock_guard<std::mutex> lock(mutex);
        for (int link = 0; link < 2; ++link) {
            closeFd(connections[link]);
            registered[link] = false;
        }
    }
    for (int link = 0; link < 2; ++link) {
        if (connections[link] < 0) {
            const int fd = ::accept4(listeners[link], nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex);
            connections[link] = fd;
            registered[link] = false;
            parsers[link] = std::make_unique<FusionProtocolParser>(quietDiagnostics);
            lastCommandKeepAlive[link] = now;
        }
        unsigned char buffer[4096];
        for (;;) {
            const ssize_t count = ::recv(connections[link], buffer, sizeof buffer, 0);
            if (count > 0) {
                parsers[link]->parse(buffer, static_cast<unsigned int>(count));
                for (const BoxFrame& frame : parsers[link]->getFrames()) takeCommand(Link(link), frame, now);
                parsers[link]->clearFrames();
                continue;
            }
            if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                std::lock_guard<std::mutex> lock(mutex);
                closeFd(connections[link]);
                registered[link] = false;
            }
            break;
        }
        if (connections[link] >= 0 && now - lastCommandKeepAlive[link] >= options.commandKeepAliveSeconds) {
            const BoxFrame frame = keepAliveFrame();
            ::send(connections[link], frame.data(), frame.size(), MSG_NOSIGNAL);
            lastCommandKeepAlive[link] = now;
        }
    }
}

void FakeVeltrinBox::takeCommand(Link link, const BoxFrame& frame, double now) {
    Received received{link, now, frame};
    std::function<void(const Received&)> watcher;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (frames.size() >= MAX_RECORDED) frames.erase(frames.begin(), frames.begin() + MAX_RECORDED / 2);
        frames.push_back(received);
        const unsigned char kind = received.kind();
        if (kind == 2) {
            registered[link] = true;
            if (link == FUSION) messageDue = now + kMessageDelay;
        } else if (kind == 3) {
            registered[link] = false;
        } else if (link == RADIO && kind == 0 && frame.size() >= 20) {
            // The receiver choice takes effect in the next table.
            const unsigned radio = frame[5];
            if (radio < radioTable.size()) {
                radioTable[radio].used = frame[6];
                uint64_t hz = 0;
                for (int i = 7; i >= 0; --i) hz = (hz << 8) | frame[7 + i];
                radioTable[radio].frequencyHz = hz;
            }
        }
        watcher = observer;
    }
    changed.notify_all();
    if (watcher) watcher(received);
}

void FakeVeltrinBox::sendData(double now) {
    if (silent) return;
    if (options.discoveryPort != 0 && now >= nextAnnouncement) {
        nextAnnouncement = now + options.announceSeconds;
        const std::string text = kAnnouncement;
        sendDatagram({BoxFrame(text.begin(), text.end())}, options.discoveryPort);
    }
    bool fusion = false, radio = false;
    std::vector<BoxRadio> table;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fusion = registered[FUSION];
        radio = registered[RADIO];
        table = radioTable;
    }
    const bool recordsDue = now >= nextRecords, statusDue = now >= nextStatus;
    if (recordsDue) nextRecords = now + options.recordSeconds;
    if (statusDue) nextStatus = now + options.statusSeconds;

    static const FlightScript flight = FlightScript::demo(true);
    const FlightState state = flight.stateAt(now);
    const uint32_t ms = static_cast<uint32_t>(now * 1000.0);
    if (fusion && recordsDue) {
        std::vector<BoxFrame> out = flightRecordFrames(state, ms);
        out.push_back(engineRecordFrame(now, state));
        const bool cut = shortRecords;
        if (cut)
            for (BoxFrame& f : out) f = shortened(f);
        if (sendDatagram(out, options.fusionDataPort) || cut) ++faultyFusion;
    }
    if (fusion && statusDue && sendDatagram({statusFrame(0.0, 0.0, 0.0), detailsFrame(kDetails)}, options.fusionDataPort))
        ++faultyFusion;
    if (fusion && messageDue >= 0.0 && now >= messageDue) {
        messageDue = -1.0;
        if (sendDatagram({messageFrame("Veltrin: satellite fix and attitude ready.", 5000, false)}, options.fusionDataPort))
            ++faultyFusion;
    }
    if (radio && recordsDue) {
        std::vector<BoxFrame> out;
        for (size_t i = 0; i < table.size(); ++i) {
            const uint8_t used = table[i].used;
            if (used == 1 || used == 4) out.push_back(trafficFrame(static_cast<int>(i), state));
            if (used == 2 || used == 3)
                out.push_back(weakSignal ? signalFrame(static_cast<int>(i), used == 2, 0.004f, 0.005f)
                                         : signalFrame(static_cast<int>(i), used == 2, 0.12f, 0.10f));
        }
        if (shortRecords)
            for (BoxFrame& f : out) f = shortened(f);
        if (!out.empty()) sendDatagram(out, options.radioDataPort);
    }
    if (radio && statusDue) sendDatagram({receiverTableFrame(table)}, options.radioDataPort);
}

bool FakeVeltrinBox::sendDatagram(const std::vector<BoxFrame>& out, uint16_t port) {
    std::vector<unsigned char> datagram;
    const bool damage = damagedFrames && port != options.discoveryPort;
    for (const BoxFrame& f : out) {
        const BoxFrame frame = damage ? damaged(f) : f;
        datagram.insert(datagram.end(), frame.begin(), frame.end());
    }
    const sockaddr_in target = loopbackAddress(options.clientAddress, port);
    ::sendto(dataSocket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target),
             sizeof(target));
    std::lock_guard<std::mutex> lock(mutex);
    if (straySocket >= 0)
        ::sendto(straySocket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                 sizeof(target));
    return damage;
}
