// quarven-autopilot-listen: stands where a Levil receiver stands and prints
// what the cockpit's autopilot output says, one line a frame:
//
//   quarven-autopilot-listen --port P [--bind ADDRESS] [--frames N] [--seconds S]
//
// Listens for UDP datagrams on ADDRESS (default 127.0.0.1) port P, unwraps
// the GDL90 frames of the Levil sentence message and prints each sentence
// with its checksum verdict (see LevilSentenceLine.h), after the seconds
// since the start. Stops after N frames or S seconds when given.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "autopilot-listen/LevilSentenceLine.h"
#include "util/UDPSocket.h"
#include "util/timing.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: quarven-autopilot-listen --port P [--bind ADDRESS] [--frames N] [--seconds S]\n");
    return 2;
}

bool positive(const std::string& text, long limit, long& value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v <= 0 || v > limit) return false;
    value = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    long port = 0, frames = 0, seconds = 0;
    std::string bindAddress = "127.0.0.1";
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--port" && hasValue) {
            if (!positive(args[++i], 65535, port)) return usage();
        } else if (args[i] == "--bind" && hasValue) {
            bindAddress = args[++i];
        } else if (args[i] == "--frames" && hasValue) {
            if (!positive(args[++i], 1000000000L, frames)) return usage();
        } else if (args[i] == "--seconds" && hasValue) {
            if (!positive(args[++i], 1000000000L, seconds)) return usage();
        } else {
            return usage();
        }
    }
    if (port == 0) return usage();

    IPv4UDPSocket socket;
    socket.setBindAddress(bindAddress);
    if (!socket.bind(static_cast<int>(port), false)) {
        std::fprintf(stderr, "cannot listen on %s port %ld: %s\n", bindAddress.c_str(), port, std::strerror(errno));
        return 1;
    }
    std::printf("listening on %s port %ld\n", bindAddress.c_str(), port);
    std::fflush(stdout);

    LevilListener listener;
    const double start = getSecs();
    long printed = 0;
    std::vector<unsigned char> datagram(65536);
    while (seconds == 0 || getSecs() - start < static_cast<double>(seconds)) {
        const int n = socket.recv(datagram.data(), static_cast<unsigned>(datagram.size()), false);
        if (n <= 0) {
            delay(10);
            continue;
        }
        for (const std::string& line : listener.feed(datagram.data(), static_cast<size_t>(n))) {
            std::printf("%.3f %s\n", getSecs() - start, line.c_str());
            std::fflush(stdout);
            if (frames != 0 && ++printed >= frames) return 0;
        }
    }
    if (listener.badFrames()) std::printf("%llu frames with a wrong check sequence\n",
                                          static_cast<unsigned long long>(listener.badFrames()));
    return 0;
}
