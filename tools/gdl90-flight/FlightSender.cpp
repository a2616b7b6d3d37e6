#include "gdl90-flight/FlightSender.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "gdl90-flight/FlightScript.h"
#include "gdl90-flight/FlightToolOptions.h"
#include "gdl90-flight/UdpFrameSender.h"

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) {
    stopRequested = true;
}

void printState(double seconds, const FlightState& s, bool sendFailed) {
    std::printf("%7.1f s  %9.5f %c %10.5f %c  %5.0f ft %+6.0f fpm  GS %3.0f kt TRK %05.1f  HDG %05.1f  IAS %3.0f kt"
                "  roll %+5.1f  pitch %+5.1f%s\n",
                seconds, std::abs(s.latitude), s.latitude < 0 ? 'S' : 'N', std::abs(s.longitude),
                s.longitude < 0 ? 'W' : 'E', s.altitudeFeet, s.verticalSpeedFpm, s.groundSpeedKnots, s.trackDegrees,
                s.headingDegrees, s.indicatedAirspeedKnots, s.rollDegrees, s.pitchDegrees,
                sendFailed ? "  (send failed)" : "");
    std::fflush(stdout);
}

} // namespace

int runFlightSender(const FlightSenderKind& kind, int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : kind.program;
    FlightToolOptions options;
    options.port = kind.defaultPort;
    options.extraFlag = kind.flag;
    std::string error;
    const std::string usage =
        FlightToolOptions::usage(program, kind.contents, kind.defaultPort, kind.flag, kind.flagHelp);
    if (!options.parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), error)) {
        std::cerr << program << ": " << error << "\n" << usage;
        return 2;
    }
    if (options.help) {
        std::cout << usage;
        return 0;
    }

    UdpFrameSender sender(options.host, options.port);
    if (!sender.isOpen()) {
        std::cerr << program << ": cannot open a UDP socket for " << options.host << "\n";
        return 1;
    }
    const FlightScript script = options.circuit ? FlightScript::circuit() : FlightScript::demo(!options.once);
    double stopAt = options.durationSeconds;
    if (options.once && (stopAt <= 0.0 || stopAt > script.durationSeconds())) stopAt = script.durationSeconds();

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::printf("Sending %s to %s port %u at %g updates per second", kind.protocol.c_str(), options.host.c_str(),
                static_cast<unsigned>(options.port), options.rate);
    if (stopAt > 0.0) std::printf(" for %g s\n", stopAt);
    else std::printf(" until stopped\n");

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The flight's own clock: the UTC time sent with a state is the start's plus the flight's seconds, so
    // that a flight played faster than the wall clock (--pace) still takes its own minutes on the receiver.
    const double startUtc =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::chrono::duration<double> period(1.0 / options.rate);
    bool sendFailedThisSecond = false;
    double nextPrint = 0.0;
    for (long tick = 0; !stopRequested; ++tick) {
        double seconds = tick * period.count() * options.pace;
        const bool last = stopAt > 0.0 && seconds >= stopAt;
        if (last) seconds = stopAt; // the final state is sent too
        const FlightState state = script.stateAt(seconds);
        const auto utc = static_cast<std::time_t>(std::floor(startUtc + seconds));
        std::vector<std::vector<uint8_t>> datagrams = kind.datagrams(state, utc);
        if (options.extraFlagGiven && kind.flagDatagrams) {
            for (std::vector<uint8_t>& extra : kind.flagDatagrams(state)) datagrams.push_back(std::move(extra));
        }
        if (!sender.send(datagrams)) sendFailedThisSecond = true;
        // Once a second; the tolerance keeps 0.1 * 30 = 3.0000000000000004 on the whole second.
        if (seconds + 1e-9 >= nextPrint || last) {
            printState(seconds, state, sendFailedThisSecond);
            sendFailedThisSecond = false;
            nextPrint = std::floor(seconds + 1e-9) + 1.0;
        }
        if (last) break;
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * (tick + 1)));
    }
    return 0;
}
