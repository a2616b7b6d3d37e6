// The program of a flight sender: reads the options, then plays the demo
// flight over UDP at the chosen rate, one line of the state a second, until
// stopped or done. The kind says what one state is sent as.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "gdl90-flight/FlightState.h"

struct FlightSenderKind {
    std::string program;  // the name when argv has none
    std::string protocol; // in the start line: "Sending <protocol> to ..."
    std::string contents; // in the usage: "Plays a scripted flight as <contents> over UDP."
    uint16_t defaultPort;
    // The datagrams of one state, sent in order, at the UTC time.
    std::function<std::vector<std::vector<uint8_t>>(const FlightState&, std::time_t)> datagrams;
    // A flag of this kind's own (e.g. "--levil"; none when empty), its line
    // in the usage, and the datagrams it adds after those of each state.
    std::string flag;
    std::string flagHelp;
    std::function<std::vector<std::vector<uint8_t>>(const FlightState&)> flagDatagrams;
};

// The exit code: 0 done, 1 no socket, 2 bad options.
int runFlightSender(const FlightSenderKind& kind, int argc, char** argv);
