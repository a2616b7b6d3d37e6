#include "sensors/devices/WifiControl.h"

#include "sensors/devices/LinuxWifiPlatform.h"

const wchar_t* const WifiControl::settingsNotSupported =
    L"Not supported on your operating system.\nPlease go to wifi settings manually.";

WifiControl::WifiControl(Context* context, MessageBox showMessage, std::unique_ptr<IWifiPlatform> platform)
    : context(context), showMessage(std::move(showMessage)),
      platform(platform ? std::move(platform) : std::make_unique<LinuxWifiPlatform>()) {}

WifiControl::~WifiControl() = default;

bool WifiControl::isHotspotEnabled() {
    return platform->isHotspotEnabled();
}

bool WifiControl::isHotspotSupported() {
    return platform->isHotspotSupported();
}

bool WifiControl::setWPAHotspot(std::string ssid, std::string key, bool flag) {
    return platform->setWPAHotspot(std::move(ssid), std::move(key), flag);
}

std::string WifiControl::getIpv4WifiBroadcastAddress() {
    return platform->getIpv4WifiBroadcastAddress();
}

bool WifiControl::isWifiConnected() {
    return platform->isWifiConnected();
}

void WifiControl::gotoWifiSettings() {
    if (platform->openWifiSettings()) return;
    if (showMessage) showMessage(settingsNotSupported);
}
