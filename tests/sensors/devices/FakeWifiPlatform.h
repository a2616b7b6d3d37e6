// A Wi-Fi platform with hotspot support for tests: it records the hotspot it
// was asked for and whether its settings were opened; its hotspot can be
// told to fail.
#pragma once

#include <string>

#include "sensors/devices/LinuxWifiPlatform.h"

struct HotspotPlatform : LinuxWifiPlatform {
    bool isHotspotEnabled() override { return enabled; }
    bool isHotspotSupported() override { return true; }
    bool setWPAHotspot(std::string ssid, std::string key, bool flag) override {
        ++hotspotCalls;
        this->ssid = ssid;
        this->key = key;
        this->flag = flag;
        enabled = !hotspotFails;
        return enabled;
    }
    std::string getIpv4WifiBroadcastAddress() override { return "192.168.43.255"; }
    bool openWifiSettings() override {
        ++settingsOpened;
        return true;
    }
    bool hotspotFails = false;
    bool enabled = false;
    bool flag = false;
    std::string ssid, key;
    int hotspotCalls = 0;
    int settingsOpened = 0;
};
