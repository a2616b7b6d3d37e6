// Command line of quarven-gdl90-flight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FlightToolOptions {
    std::string host = "127.0.0.1"; // numeric IPv4 or IPv6 address
    uint16_t port = 4000;
    double rate = 10.0;             // updates per second, above 0 and at most 100
    double durationSeconds = 0.0;   // 0: until stopped
    bool once = false;              // play the script once, without looping, then stop
    bool help = false;

    // Reads the arguments after the program name ("--port 4000" or
    // "--port=4000"). On a fault returns false with `error` naming the argument.
    bool parse(const std::vector<std::string>& arguments, std::string& error);

    static std::string usage(const std::string& program);
};
