// The Wi-Fi on Linux: the program controls none of it, so there is no
// hotspot, no hotspot support and no connection it knows of, and records go
// to the limited broadcast address.
#pragma once

#include "sensors/devices/IWifiPlatform.h"

class LinuxWifiPlatform : public IWifiPlatform {
public:
    bool isHotspotEnabled() override { return false; }
    bool isHotspotSupported() override { return false; }
    bool setWPAHotspot(std::string, std::string, bool) override { return false; }
    std::string getIpv4WifiBroadcastAddress() override { return "255.255.255.255"; }
    bool isWifiConnected() override { return false; }
    bool openWifiSettings() override { return false; }
};
