// quarven-gdl90-flight: plays the demo flight to a GDL90 receiver over UDP,
// for demonstrations and end-to-end checks of the cockpit.
#include "gdl90-flight/FlightSender.h"
#include "gdl90-flight/GDL90FlightFrames.h"

int main(int argc, char** argv) {
    FlightSenderKind kind;
    kind.program = "quarven-gdl90-flight";
    kind.protocol = "GDL90";
    kind.contents = "GDL90 (ForeFlight AHRS, ownship report, a weather uplink every 30 s)";
    kind.defaultPort = 4000;
    // The receiver's weather every 30 s, the first with the first update.
    std::time_t nextUplink = 0;
    kind.datagrams = [&nextUplink](const FlightState& state, std::time_t utc) {
        std::vector<GDL90FlightFrames::Frame> frames = GDL90FlightFrames::update(state, static_cast<uint32_t>(utc % 86400));
        if (utc >= nextUplink) {
            frames.push_back(GDL90FlightFrames::weatherUplink(utc));
            nextUplink = utc + GDL90FlightFrames::WEATHER_UPLINK_SECONDS;
        }
        return frames;
    };
    kind.flag = "--levil";
    kind.flagHelp = "add a Levil device's GPS status to each update (its receiver's fix)";
    kind.flagDatagrams = [](const FlightState&) {
        return std::vector<std::vector<uint8_t>>{GDL90FlightFrames::levilGpsStatus()};
    };
    return runFlightSender(kind, argc, argv);
}
