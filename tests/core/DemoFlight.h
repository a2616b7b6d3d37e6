// The demo cockpit page for the end-to-end tests: its set-up with the GDL90
// receiver on a loopback port of the test, and two moments of a flight with
// what the gauges must show for them (FlightFeed plays them to the receiver).
#pragma once

#include "CockpitProbes.h"
#include "StartedHome.h"
#include "FlightFeed.h"
#include "support/LoopbackPorts.h"

namespace cockpit_probes {

// A home that had its first start, with the demo page and its receiver on the
// port (no first-start defaults over it); as in the demo set-up, the
// configured receiver is used without the offer of sensor presets. The
// configuration text it wrote; empty when the demo set-up has no port to replace.
inline std::string prepareDemoHome(Home& home, uint16_t port) {
    prepareStartedHome(home);
    std::string config = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    const size_t portKey = config.find("port = 4000\n");
    if (portKey == std::string::npos) return "";
    config.replace(portKey, std::string("port = 4000").size(), "port = " + std::to_string(port));
    home.dir.write("data/config.ini", config);
    home.dir.write("data/builtInConfig.ini", "autoSensors = 1\n");
    return config;
}

// The demo page with its GDL90 receiver replaced by the sensor of the kind at
// the registry position, under its factory name (a simulator's receiver).
inline bool prepareDemoHomeWithSensor(Home& home, int factoryIndex, const std::string& factoryName) {
    std::string config = prepareDemoHome(home, 4000);
    const size_t begin = config.find("[S1]\n");
    if (config.empty() || begin == std::string::npos) return false;
    const size_t end = config.find("\n[", begin + 1);
    config.replace(begin, end - begin,
                   "[S1]\nFactoryIndex = " + std::to_string(factoryIndex) + "\nFactoryName = " + factoryName + "\n");
    home.dir.write("data/config.ini", config);
    return true;
}

// The demo page's configuration with its receiver replaced by the replay of
// the home's log "flight.dat" at the level ("GOOD", "WRONG").
inline std::string replayConfig(std::string config, const char* level) {
    const size_t begin = config.find("[S1]\n");
    const size_t end = config.find("\n[", begin + 1);
    return config.replace(begin, end - begin,
                          std::string("[S1]\nFactoryIndex = 1\nFactoryName = LogFile\nfileName = flight.dat\nlevel = ") +
                              level + "\n");
}

// A right turn climbing heading east.
inline Moment climbMoment() {
    Moment climb{"climb", stateOf(30, 0, 2500, 90, 1500), 180, 90, 100, 0};
    climb.state.yawRateDegreesPerSecond = 3.0;
    return climb;
}

// A slipping left turn descending heading south-south-west with the nose up and a higher load factor.
inline Moment descentMoment() {
    Moment descent{"descent", stateOf(-20, 8, 7000, 170, -1500), 0, 252, 260, 180};
    descent.state.trackDegrees = descent.state.headingDegrees = 200.0;
    descent.state.yawRateDegreesPerSecond = -3.0;
    descent.state.slipSkidDegrees = -15.0;
    descent.state.gLoad = 2.5;
    return descent;
}

}  // namespace cockpit_probes
