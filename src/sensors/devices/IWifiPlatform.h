// What the platform offers of its Wi-Fi: hotspot and connection state, a WPA
// hotspot, the broadcast address of the Wi-Fi network and its settings page.
// WifiControl asks it; tests give one of their own.
#pragma once

#include <string>

class IWifiPlatform {
public:
    virtual bool isHotspotEnabled() = 0;
    virtual bool isHotspotSupported() = 0;
    // Opens a WPA hotspot with the name and key; the flag's meaning is the
    // platform's. False when no hotspot was opened.
    virtual bool setWPAHotspot(std::string ssid, std::string key, bool flag) = 0;
    virtual std::string getIpv4WifiBroadcastAddress() = 0;
    virtual bool isWifiConnected() = 0;
    // Opens the platform's Wi-Fi settings; false when it has none to open.
    virtual bool openWifiSettings() = 0;
    virtual ~IWifiPlatform() {}
};
