// quarven-gdl90-flight: plays the demo flight to a GDL90 receiver over UDP,
// for demonstrations and end-to-end checks of the cockpit.
#include "gdl90-flight/FlightSender.h"
#include "gdl90-flight/GDL90FlightFrames.h"

int main(int argc, char** argv) {
    FlightSenderKind kind;
    kind.program = "quarven-gdl90-flight";
    kind.protocol = "GDL90";
    kind.contents = "GDL90 (ForeFlight AHRS, ownship report)";
    kind.defaultPort = 4000;
    kind.datagrams = [](const FlightState& state, std::time_t utc) {
        return GDL90FlightFrames::update(state, static_cast<uint32_t>(utc % 86400));
    };
    kind.flag = "--levil";
    kind.flagHelp = "add a Levil device's GPS status to each update (its receiver's fix)";
    kind.flagDatagrams = [](const FlightState&) {
        return std::vector<std::vector<uint8_t>>{GDL90FlightFrames::levilGpsStatus()};
    };
    return runFlightSender(kind, argc, argv);
}
