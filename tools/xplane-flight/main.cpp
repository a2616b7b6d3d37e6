// quarven-xplane-flight: plays the demo flight as the X-Plane simulator's data
// output over UDP, with two aircraft circling near Innsbruck as traffic, for
// practising and checks of the X-Plane link.
#include <chrono>

#include "gdl90-flight/FlightSender.h"
#include "xplane-flight/XPlaneFlightDatagram.h"

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    FlightSenderKind kind;
    kind.program = "quarven-xplane-flight";
    kind.protocol = "X-Plane data output";
    kind.contents = "X-Plane data output (records 1, 3, 6, 16-18, 20-24, 99)";
    kind.defaultPort = 49000;
    kind.datagrams = [start](const FlightState& state, std::time_t utc) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return std::vector<std::vector<uint8_t>>{XPlaneFlightDatagram::datagram(state, utc, seconds)};
    };
    return runFlightSender(kind, argc, argv);
}
