// The Bluetooth device window of the external GPS preset with real clicks
// (xdotool), through the driver's "BluetoothDevice" scene with a stored
// device: on this platform "Ok" cannot connect to it and "Search" finds
// that Bluetooth is not there; the settings file stays as it was.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "SceneClicks.h"

namespace {

class BluetoothDeviceClicksTest : public SceneClicksTest {};

TEST_F(BluetoothDeviceClicksTest, OkCannotConnectAndSearchFindsNoBluetoothAndTheFileStays) {
    startScene("BluetoothDevice", {"GPS-1", "00:11:22:33:44:55"}, "bcancel");
    if (HasFatalFailure()) return;
    EXPECT_EQ(awaitDriverLine(run, "row 0 ", 10), "row 0 GPS-1 | 00:11:22:33:44:55");

    clickOn("bok");
    EXPECT_EQ(awaitDriverLine(run, "message ", 10), "message Error: Unable to connect to: GPS-1 | 00:11:22:33:44:55")
        << TempDir::read(run.outFile);
    clickOn("messageOk");
    ASSERT_FALSE(awaitDriverLine(run, "gone messageOk", 10).empty()) << TempDir::read(run.outFile);

    clickOn("bdiscovery");
    EXPECT_FALSE(awaitDriverLine(run, "message Error: Bluetooth\u00AE not available or switched off.", 10).empty())
        << TempDir::read(run.outFile);
    EXPECT_TRUE(said("rows 0")) << "the search emptied the list";
    clickOn("messageOk");
    clickOn("bcancel");
    EXPECT_FALSE(awaitDriverLine(run, "not connected", 20).empty()) << TempDir::read(run.outFile);
    EXPECT_FALSE(awaitDriverLine(run, "file unchanged", 5).empty()) << TempDir::read(run.outFile);
    ends();
}

}  // namespace
