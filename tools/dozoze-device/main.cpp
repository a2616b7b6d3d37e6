// quarven-dozoze-device: stands in for the Dozoze autopilot on this machine.
// It listens on a loopback TCP port (9876 unless --port says otherwise),
// plays the demo flight to the cockpit that connects as "PFBX" sentences at
// the update rate and a satellite fix (GGA, GSA, RMC) every second, and prints
// every line the cockpit sends it (the autopilot sentences and "$ALT,"). The
// fix goes out half an update after its PFBX sentence, in a write of its own,
// as a device's GPS and attitude parts deliver them independently.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "dozoze-device/DozOzeDeviceSentences.h"
#include "gdl90-flight/FlightScript.h"
#include "gdl90-flight/FlightToolOptions.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

int listenOn(const std::string& host, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string usage(const std::string& program) {
    return "Usage: " + program + " [--host ADDRESS] [--port PORT] [--rate HZ] [--duration SECONDS] [--once]\n"
           "Stands in for the Dozoze autopilot: listens for the cockpit over TCP, plays the demo flight to it\n"
           "as PFBX sentences with a GGA, GSA and RMC fix every second, and prints every line it receives.\n"
           "  --host ADDRESS      IPv4 address to listen on (default 127.0.0.1)\n"
           "  --port PORT         TCP port (default 9876)\n"
           "  --rate HZ           PFBX sentences per second (default 10)\n"
           "  --duration SECONDS  stop after this long (default: until stopped)\n"
           "  --once              play the flight once, then stop\n";
}

bool sendAll(int fd, const std::string& text) {
    return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

} // namespace

int main(int argc, char** argv) {
    const std::string program = "quarven-dozoze-device";
    FlightToolOptions options;
    options.port = 9876;
    std::string error;
    bool parsed = options.parse(std::vector<std::string>(argv + 1, argv + argc), error);
    // The device speaks at the pace of the wall clock only (its fixes carry the system's time).
    if (parsed && options.pace != 1.0) {
        error = "--pace is not taken by this device";
        parsed = false;
    }
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), usage(program).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", usage(program).c_str());
        return 0;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    const int listener = listenOn(options.host, options.port);
    if (listener < 0) {
        std::fprintf(stderr, "%s: cannot listen on %s port %u\n", program.c_str(), options.host.c_str(),
                     unsigned(options.port));
        return 1;
    }
    std::printf("%s: listening on %s port %u\n", program.c_str(), options.host.c_str(), unsigned(options.port));

    const FlightScript script = FlightScript::demo(!options.once);
    const auto begin = std::chrono::steady_clock::now();
    const auto period = std::chrono::duration<double>(1.0 / options.rate);
    const int ticksPerFix = std::max(1, static_cast<int>(options.rate + 0.5));
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };
    auto finished = [&] {
        return stopRequested || (options.durationSeconds > 0.0 && elapsed() >= options.durationSeconds) ||
               (options.once && elapsed() >= script.durationSeconds());
    };
    while (!finished()) {
        pollfd waiting{listener, POLLIN, 0};
        if (poll(&waiting, 1, 100) != 1) continue;
        const int peer = accept(listener, nullptr, nullptr);
        if (peer < 0) continue;
        std::printf("%s: cockpit connected\n", program.c_str());
        LineSplitter lines;
        long tick = 0;
        auto next = std::chrono::steady_clock::now();
        bool open = true;
        while (open && !finished()) {
            const double t = elapsed();
            const FlightState state = script.stateAt(t);
            open = sendAll(peer, dozOzePfbx(state));
            const auto sentAt = std::chrono::steady_clock::now();
            std::string fix;
            if (tick++ % ticksPerFix == 0) {
                const auto now = std::chrono::system_clock::now();
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
                fix = dozOzeFix(state, static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000));
            }
            const auto fixAt = sentAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(period / 2);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            // Until the next update: send the fix when it is due and print what the cockpit sends.
            while (open) {
                const auto until = fix.empty() ? next : std::min(next, fixAt);
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
                pollfd reading{peer, POLLIN, 0};
                if (left.count() <= 0 || poll(&reading, 1, static_cast<int>(left.count())) != 1) {
                    const auto now = std::chrono::steady_clock::now();
                    if (!fix.empty() && now >= fixAt) {
                        open = sendAll(peer, fix);
                        fix.clear();
                    } else if (now >= next) {
                        break;
                    }
                    continue;
                }
                char chunk[4096];
                const ssize_t n = recv(peer, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    open = false;
                    break;
                }
                lines.feed(chunk, static_cast<size_t>(n), [](const std::string& line) {
                    std::printf("received: %s\n", line.c_str());
                });
            }
            std::this_thread::sleep_until(next);
        }
        close(peer);
        std::printf("%s: cockpit disconnected\n", program.c_str());
    }
    close(listener);
    return 0;
}
