// The program's access to the Wi-Fi: queries about the hotspot and the
// connection, a WPA hotspot, the broadcast address that forwarded records go
// to, and a hand-off to the Wi-Fi settings. The context owns the one instance.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sensors/devices/IWifiPlatform.h"

class Context;

class WifiControl {
public:
    // Shows a message box with one "OK" button and returns at once; the owner
    // opens it (the box is the GUI's, not this folder's).
    using MessageBox = std::function<void(const std::wstring& text)>;

    static const wchar_t* const settingsNotSupported;

    // Without a platform, the one of this system (LinuxWifiPlatform).
    WifiControl(Context* context, MessageBox showMessage, std::unique_ptr<IWifiPlatform> platform = nullptr);
    ~WifiControl();

    bool isHotspotEnabled();
    bool isHotspotSupported();
    bool setWPAHotspot(std::string ssid, std::string key, bool flag);
    std::string getIpv4WifiBroadcastAddress();
    bool isWifiConnected();
    // Opens the platform's Wi-Fi settings or, where it has none, tells the
    // pilot to go there by hand. Returns before the box is answered.
    void gotoWifiSettings();

    Context* getContext() const { return context; }

private:
    Context* context;
    MessageBox showMessage;
    std::unique_ptr<IWifiPlatform> platform;
};
