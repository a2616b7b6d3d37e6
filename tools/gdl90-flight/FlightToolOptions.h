// Command line of the flight senders (quarven-gdl90-flight, quarven-flightgear-flight).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FlightToolOptions {
    std::string host = "127.0.0.1"; // numeric IPv4 or IPv6 address
    uint16_t port = 4000;
    double rate = 10.0;             // updates per second, above 0 and at most 100
    double pace = 1.0;              // seconds of the flight played per second of the wall clock, 1 to 20
    double durationSeconds = 0.0;   // 0: until stopped
    bool once = false;              // play the script once, without looping, then stop
    bool circuit = false;           // the take-off, circuit and landing at Innsbruck instead of the demo (once)
    bool help = false;
    std::string extraFlag;          // a sender's own flag without a value, accepted when set
    bool extraFlagGiven = false;

    // Reads the arguments after the program name ("--port 4000" or
    // "--port=4000"). On a fault returns false with `error` naming the argument.
    bool parse(const std::vector<std::string>& arguments, std::string& error);

    // `contents` says what the sender plays, `defaultPort` is its port; the
    // extra flag's line is added when it has one.
    static std::string usage(const std::string& program,
                             const std::string& contents = "GDL90 (ForeFlight AHRS, ownship report)",
                             uint16_t defaultPort = 4000, const std::string& extraFlag = "",
                             const std::string& extraFlagHelp = "");
};
