// What the link sensors and forwarders use of the application and of the
// network around them. The application core hands in one that posts to the
// message overlay, opens dialogs, writes the log and asks the Wi-Fi control;
// tests replace the clocks, the messages and every fixed address and port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sensors/links/AutopilotSentences.h"
#include "sensors/links/DozOzeLinkSettings.h"

struct LinkEnvironment {
    // Program clock, no messages, no dialogs, no log, the broadcast address
    // of every network.
    static LinkEnvironment standalone();

    std::function<double()> secs;
    // Milliseconds of the program clock, low 32 bits.
    std::function<uint32_t()> milliSecs;
    // Overlay message: owner key, text, colour class, duration (ms, negative: no expiry).
    std::function<void(void*, const std::wstring&, int, int)> message;
    std::function<void(const std::wstring&)> errorBox;
    // A notice the pilot confirms with "Ok" (the simulator links' warning).
    std::function<void(const std::wstring&)> notice;
    // One line, without its line end.
    std::function<void(const std::string&)> log;
    // Local address the receiving sockets bind: empty for every interface
    // (the product); tests and demos give a loopback address.
    std::string bindAddress;
    // Where forwarded records go when the pilot chose broadcast on IPv4.
    std::function<std::string()> wifiBroadcastAddress;
    // What the autopilot sentences of the sensors that drive one are built from.
    AutopilotSources autopilot;

    // The GDL90 receiver's traffic bound and vendor links.
    // Traffic targets kept at most; the nearest to the own aircraft win.
    size_t maxTrafficTargets = 300;
    uint16_t talosUdpPort = 5001;
    uint16_t talosTcpPort = 8081;
    // The FlightGear simulator's datagrams.
    uint16_t flightGearPort = 6789;
    // The X-Plane simulator's data output.
    uint16_t xPlanePort = 49000;
    std::string levilAddress = "192.168.1.1";
    uint16_t levilPort = 2000;
    // The Dozoze autopilot, tried in this order; tests and the demo give loopback only.
    std::vector<DozOzeAddress> dozozeAddresses = defaultDozOzeAddresses();

    // Takes a Levil target "IPv4 address[:port]" (the port stays when none is
    // given); false, nothing changed, for any other text.
    bool setLevilTarget(const std::string& target);
};
