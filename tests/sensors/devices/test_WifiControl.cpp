#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeWifiPlatform.h"
#include "sensors/devices/LinuxWifiPlatform.h"
#include "sensors/devices/WifiControl.h"

namespace {

TEST(WifiControl, FixedAnswersOnLinux) {
    std::vector<std::wstring> boxes;
    WifiControl wifi([&](const std::wstring& text) { boxes.push_back(text); });
    EXPECT_FALSE(wifi.isHotspotEnabled());
    EXPECT_FALSE(wifi.isHotspotSupported());
    EXPECT_FALSE(wifi.isWifiConnected());
    EXPECT_FALSE(wifi.setWPAHotspot("Quarven", "secret key", true));
    EXPECT_FALSE(wifi.isHotspotEnabled());
    EXPECT_EQ(wifi.getIpv4WifiBroadcastAddress(), "255.255.255.255");
    EXPECT_EQ(wifi.getIpv4WifiBroadcastAddress().size(), 15u);
    EXPECT_TRUE(boxes.empty());
}

// The box is only asked for: the call returns at once, before any answer.
TEST(WifiControl, SettingsHandOffShowsTheBoxAndReturns) {
    std::vector<std::wstring> boxes;
    WifiControl wifi([&](const std::wstring& text) { boxes.push_back(text); });
    wifi.gotoWifiSettings();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Not supported on your operating system.\nPlease go to wifi settings manually.");
    wifi.gotoWifiSettings();
    EXPECT_EQ(boxes.size(), 2u);
    // Without an owner's box nothing is shown, and nothing breaks.
    WifiControl quiet(nullptr, nullptr);
    quiet.gotoWifiSettings();
}

TEST(WifiControl, AsksTheGivenPlatform) {
    auto owned = std::make_unique<HotspotPlatform>();
    HotspotPlatform* platform = owned.get();
    std::vector<std::wstring> boxes;
    WifiControl wifi([&](const std::wstring& text) { boxes.push_back(text); }, std::move(owned));
    EXPECT_TRUE(wifi.isHotspotSupported());
    EXPECT_TRUE(wifi.setWPAHotspot("Cockpit", "12345678", false));
    EXPECT_TRUE(wifi.isHotspotEnabled());
    EXPECT_EQ(platform->ssid, "Cockpit");
    EXPECT_EQ(platform->key, "12345678");
    EXPECT_EQ(wifi.getIpv4WifiBroadcastAddress(), "192.168.43.255");
    // A platform that opens its settings needs no box.
    wifi.gotoWifiSettings();
    EXPECT_EQ(platform->settingsOpened, 1);
    EXPECT_TRUE(boxes.empty());
    // A hotspot that does not come up is reported as such.
    platform->hotspotFails = true;
    platform->enabled = false;
    EXPECT_FALSE(wifi.setWPAHotspot("Cockpit", "12345678", true));
    EXPECT_FALSE(wifi.isHotspotEnabled());
    EXPECT_EQ(platform->hotspotCalls, 2);
}

} // namespace
