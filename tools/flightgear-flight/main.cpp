// quarven-flightgear-flight: plays the demo flight as the FlightGear
// simulator's datagrams over UDP, for practising and checks of the FlightGear link.
#include "flightgear-flight/FlightGearFlightDatagram.h"
#include "gdl90-flight/FlightSender.h"

int main(int argc, char** argv) {
    FlightSenderKind kind;
    kind.program = "quarven-flightgear-flight";
    kind.protocol = "FlightGear datagrams";
    kind.contents = "FlightGear datagrams (168 bytes, big-endian)";
    kind.defaultPort = 6789;
    kind.datagrams = [](const FlightState& state, std::time_t utc) {
        return std::vector<std::vector<uint8_t>>{FlightGearFlightDatagram::datagram(state, utc)};
    };
    return runFlightSender(kind, argc, argv);
}
