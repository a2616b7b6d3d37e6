// The hotspot set-up dialog with real clicks (xdotool), through the driver's
// "Hotspot" scene: on this platform "Create a hotspot" is drawn disabled and
// does nothing, "Cancel" ends with 0 and "Connect to an existing hotspot"
// with 2 and the box that sends the pilot to the Wi-Fi settings; on a
// platform with hotspots a key typed on the on-screen keyboard creates one.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "SceneClicks.h"

#include <cstdio>

namespace {

int brightness(unsigned long p) { return static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3; }

class HotspotClicksTest : public SceneClicksTest {
protected:
    // How many lines the scene said that start with the text.
    int lines(const std::string& prefix) {
        const std::string out = "\n" + TempDir::read(run.outFile);
        int n = 0;
        for (size_t at = out.find("\n" + prefix); at != std::string::npos; at = out.find("\n" + prefix, at + 1)) ++n;
        return n;
    }
    // The window rectangle the scene said for a button ("rect <part> l t r b").
    bool rectOf(const std::string& part, int& left, int& top, int& right, int& bottom) {
        const std::string line = awaitDriverLine(run, "rect " + part + " ", 10);
        return std::sscanf(line.c_str() + 6 + part.size(), "%d %d %d %d", &left, &top, &right, &bottom) == 4;
    }
};

TEST_F(HotspotClicksTest, CreateIsDrawnDisabledAndCancelLeavesTheFile) {
    startScene("Hotspot", {}, "cancel");
    if (HasFatalFailure()) return;
    int l, t, r, b, cl, ct, cr, cb;
    ASSERT_TRUE(rectOf("createHotspot", l, t, r, b));
    ASSERT_TRUE(rectOf("connect", cl, ct, cr, cb));
    // The panes beside the labels: the disabled button is drawn darker than the live one below it.
    int disabled = 0, live = 0;
    ASSERT_TRUE(awaitCondition(
        [&] {
            disabled = brightness(pixel(l + 8, (t + b) / 2));
            live = brightness(pixel(cl + 8, (ct + cb) / 2));
            return live > 0 && disabled + 20 < live;
        },
        10))
        << "disabled " << disabled << ", live " << live;

    clickOn("createHotspot");
    clickOn("cancel");
    EXPECT_EQ(awaitDriverLine(run, "result ", 20), "result 0") << TempDir::read(run.outFile);
    EXPECT_FALSE(said("ssid ")) << "the hotspot page never opened";
    EXPECT_FALSE(awaitDriverLine(run, "file unchanged", 5).empty()) << TempDir::read(run.outFile);
    ends();
}

TEST_F(HotspotClicksTest, ConnectingToAnExistingHotspotSendsThePilotToTheWifiSettings) {
    startScene("Hotspot", {}, "cancel");
    if (HasFatalFailure()) return;
    clickOn("connect");
    EXPECT_EQ(awaitDriverLine(run, "result ", 20), "result 2") << TempDir::read(run.outFile);
    EXPECT_EQ(awaitDriverLine(run, "message ", 10),
              "message Not supported on your operating system.\\nPlease go to wifi settings manually.");
    clickOn("messageOk");
    EXPECT_FALSE(awaitDriverLine(run, "file unchanged", 10).empty()) << TempDir::read(run.outFile);
    ends();
}

// The on-screen keyboard comes up under the key box; the page stands above it, so "Create" can be tapped.
TEST_F(HotspotClicksTest, WithHotspotSupportAKeyTypedAboveTheKeyboardCreatesTheHotspot) {
    startScene("Hotspot", {"supported"}, "cancel");
    if (HasFatalFailure()) return;
    clickOn("createHotspot");
    clickOn("key");
    // The keyboard is up once the page has moved above it (its key box said a second time).
    ASSERT_TRUE(awaitCondition([&] { return lines("key ") >= 2; }, 10)) << TempDir::read(run.outFile);
    // Some of the first start's key (14 bytes) goes, and the new one is typed after what is left.
    std::string erase = "key --delay 80 --window " + window + " End";
    for (int i = 0; i < 20; ++i) erase += " BackSpace";
    xdo(erase);
    xdo("type --window " + window + " --delay 100 cockpit-2026");
    clickOn("create");
    EXPECT_EQ(awaitDriverLine(run, "result ", 20), "result 1") << TempDir::read(run.outFile);
    EXPECT_FALSE(awaitDriverLine(run, "file changed", 10).empty()) << TempDir::read(run.outFile);
    // The typed key replaced the first start's one (which would have been refused).
    const std::string made = awaitDriverLine(run, "hotspot ", 5);
    EXPECT_EQ(made.substr(0, made.rfind(", ")), "hotspot ssid of your hotspot") << made;
    ends();
}

}  // namespace
