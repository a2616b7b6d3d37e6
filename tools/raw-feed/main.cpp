// quarven-raw-feed: raw byte recordings of device streams (RawLogger,
// RawPlayer) for demonstrations and tests of the serial receivers.
//
//   quarven-raw-feed convert CAPTURE DATA INDEX
//       an NMEA text capture into a recording, one chunk per fix, timed from
//       the sentences' times of day
//   quarven-raw-feed record [--baud RATE] [--seconds S] DEVICE DATA INDEX
//       the bytes that arrive on a serial line, each read a chunk timed from
//       the start, until S seconds passed (0: until stopped or the line ends)
//   quarven-raw-feed play [--baud RATE] [--once] DATA INDEX DEVICE
//       a recording into a serial line or pseudo-terminal at its pace,
//       looping unless --once
//   quarven-raw-feed levil [--baud RATE] [--rate HZ] [--seconds S] DEVICE
//       "$RPYL" sentences of the demo flight, as a Levil AHRS sends them
//
// RATE defaults to 4800 baud, HZ to 10 sentences a second. The recordings it
// writes start with an empty chunk: a player passes over the first chunk of
// a recording on its first round, so nothing of the stream is lost.
#include <poll.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gdl90-flight/FlightScript.h"
#include "raw-feed/NmeaCapture.h"
#include "raw-feed/RpylSentence.h"
#include "util/RawLogger.h"
#include "util/RawPlayer.h"
#include "util/serial.h"

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

int usage() {
    std::cerr << "usage: quarven-raw-feed convert CAPTURE DATA INDEX\n"
                 "       quarven-raw-feed record [--baud RATE] [--seconds S] DEVICE DATA INDEX\n"
                 "       quarven-raw-feed play [--baud RATE] [--once] DATA INDEX DEVICE\n"
                 "       quarven-raw-feed levil [--baud RATE] [--rate HZ] [--seconds S] DEVICE\n";
    return 2;
}

struct Options {
    int baud = 4800;
    double seconds = 0.0;
    double rate = 10.0;
    bool once = false;
    std::vector<std::string> paths;
};

bool number(const std::string& text, double low, double high, double& value) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= low && v <= high)) return false;
    value = v;
    return true;
}

// The options a command allows, then exactly `pathCount` paths.
bool parse(const std::vector<std::string>& args, const std::string& allowed, size_t pathCount, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool known = a.compare(0, 2, "--") == 0 && allowed.find(a + " ") != std::string::npos;
        if (a.compare(0, 2, "--") == 0 && !known) return false;
        double value = 0.0;
        if (a == "--once") {
            options.once = true;
        } else if (known) {
            if (i + 1 >= args.size()) return false;
            const std::string& v = args[++i];
            if (a == "--baud" && number(v, 1, 4000000, value))
                options.baud = static_cast<int>(value);
            else if (a == "--seconds" && number(v, 0, 1e7, value))
                options.seconds = value;
            else if (a == "--rate" && number(v, 0.1, 100, value))
                options.rate = value;
            else
                return false;
        } else {
            options.paths.push_back(a);
        }
    }
    return options.paths.size() == pathCount;
}

// The serial line or pseudo-terminal, raw at the rate; reads return at once.
bool openLine(const std::string& device, int baud, TerminalHandle& line) {
    unsigned int speed = 0;
    if (getBaudFlag(baud, &speed) != 0 || openTerm(device, speed, &line, false, 0) != 0) {
        std::cerr << "quarven-raw-feed: cannot open " << device << " at " << baud << " baud\n";
        return false;
    }
    return true;
}

bool sendAll(TerminalHandle& line, const char* bytes, int length) {
    return sendWholeTermData(&line, reinterpret_cast<const unsigned char*>(bytes), length) == length;
}

int convert(const Options& o) {
    std::ifstream in(o.paths[0], std::ios::binary);
    if (!in) {
        std::cerr << "quarven-raw-feed: cannot read " << o.paths[0] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<TimedChunk> chunks = chunksOfCapture(text.str());
    RawLogger logger(o.paths[1], o.paths[2]);
    logger.log("", 0, 0);
    for (const TimedChunk& c : chunks) logger.log(c.bytes.data(), static_cast<int>(c.bytes.size()), c.timeMs);
    std::cout << chunks.size() << " chunks, " << (chunks.empty() ? 0 : chunks.back().timeMs) << " ms" << std::endl;
    return 0;
}

int record(const Options& o) {
    TerminalHandle line;
    if (!openLine(o.paths[0], o.baud, line)) return 1;
    RawLogger logger(o.paths[1], o.paths[2]);
    logger.log("", 0, 0);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::vector<unsigned char> buffer(4096);
    while (!stopRequested) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (o.seconds > 0.0 && elapsed >= o.seconds) break;
        pollfd entry{line.fd, POLLIN, 0};
        if (poll(&entry, 1, 10) <= 0) continue;
        const int n = recvTermData(&line, buffer.data(), static_cast<int>(buffer.size()));
        if (n < 0) break; // the line ended
        if (n == 0) continue;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        logger.log(reinterpret_cast<const char*>(buffer.data()), n, static_cast<unsigned int>(ms));
    }
    closeTerm(&line);
    return 0;
}

int play(const Options& o) {
    RawPlayer player(o.paths[0], o.paths[1]);
    if (player.getEntryCount() == 0) {
        std::cerr << "quarven-raw-feed: no chunks in " << o.paths[1] << "\n";
        return 1;
    }
    TerminalHandle line;
    if (!openLine(o.paths[2], o.baud, line)) return 1;
    std::cerr << "playing " << player.getEntryCount() << " chunks into " << o.paths[2] << std::endl;
    int status = 0;
    while (!stopRequested) {
        int length = 0;
        const char* bytes = player.read(length);
        if (!bytes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // Back at the first chunk: the recording has been played once.
        if (o.once && player.getCurrentIndex() == 0) break;
        if (length > 0 && !sendAll(line, bytes, length)) {
            status = 1;
            break;
        }
    }
    closeTerm(&line);
    return status;
}

int levil(const Options& o) {
    TerminalHandle line;
    if (!openLine(o.paths[0], o.baud, line)) return 1;
    const FlightScript script = FlightScript::demo(true);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::chrono::duration<double> period(1.0 / o.rate);
    int status = 0;
    for (long tick = 0; !stopRequested; ++tick) {
        const double seconds = tick * period.count();
        if (o.seconds > 0.0 && seconds > o.seconds) break;
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(tick * period));
        const std::string sentence = rpylSentence(script.stateAt(seconds));
        if (!sendAll(line, sentence.data(), static_cast<int>(sentence.size()))) {
            status = 1;
            break;
        }
    }
    closeTerm(&line);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGPIPE, SIG_IGN);
    Options o;
    if (command == "convert") return parse(args, "", 3, o) ? convert(o) : usage();
    if (command == "record") return parse(args, "--baud --seconds ", 3, o) ? record(o) : usage();
    if (command == "play") return parse(args, "--baud --once ", 3, o) ? play(o) : usage();
    if (command == "levil") return parse(args, "--baud --rate --seconds ", 1, o) ? levil(o) : usage();
    return usage();
}
