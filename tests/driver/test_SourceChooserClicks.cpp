// The internal-sensors sensor's source chooser with real clicks (xdotool),
// through the driver's "SourceChooser" scene: a device without a
// magnetometer refuses the attitude choice with the error box, Wi-Fi and the
// shop page are handed on and the chooser stays, the box that does not
// answer keeps it open, and "GPS only" makes a service without attitude that
// first asks for its GPS source.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "SceneClicks.h"

namespace {

class SourceChooserClicksTest : public SceneClicksTest {};

TEST_F(SourceChooserClicksTest, RefusedAttitudeThenGpsOnlyWithWifiShopAndBoxOnTheWay) {
    startScene("SourceChooser", {"gap"}, "butGPS");
    if (HasFatalFailure()) return;

    clickOn("butInternal");
    // The box wraps its text to its width.
    EXPECT_FALSE(awaitDriverLine(run, "message Error: Your device does not have the required", 10).empty())
        << TempDir::read(run.outFile);
    clickOn("messageOk");
    ASSERT_FALSE(awaitDriverLine(run, "gone messageOk", 10).empty()) << TempDir::read(run.outFile);

    clickOn("wifi");
    EXPECT_FALSE(awaitDriverLine(run, "wifi opened", 10).empty()) << TempDir::read(run.outFile);
    clickOn("bbuy");
    EXPECT_FALSE(awaitDriverLine(run, "url https://", 10).empty()) << TempDir::read(run.outFile);
    clickOn("butVeltrin");
    EXPECT_FALSE(awaitDriverLine(run, "box asked", 10).empty()) << TempDir::read(run.outFile);
    EXPECT_FALSE(said("choice")) << "nothing chosen yet";

    clickOn("butGPS");
    EXPECT_FALSE(awaitDriverLine(run, "choice service attitude 0 ask 1", 10).empty()) << TempDir::read(run.outFile);
    EXPECT_FALSE(awaitDriverLine(run, "choice 2 attitude 0", 10).empty()) << TempDir::read(run.outFile);
    ends();
}

}  // namespace
