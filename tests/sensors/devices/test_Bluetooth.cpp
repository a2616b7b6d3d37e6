// The Bluetooth device set-up on an EDT_NULL device: the stored device in the
// external sensor settings, the search and the connection check over a real
// list box, with a host that records the waiting screens and message boxes
// and a fake platform (the Linux one where a test says so).
#include <gtest/gtest.h>

#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeBluetoothPlatform.h"
#include "sensors/devices/Bluetooth.h"
#include "sensors/devices/RFCommSocket.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "util/IniFile.h"
#include "util/utf8.h"

using namespace irr;

namespace {

using Journal = std::vector<std::string>;

// Writes the frame housekeeping, waiting screens and message boxes into one journal.
class RecordingHost : public QuietSensorManagerHost {
public:
    explicit RecordingHost(Journal& journal) : journal(journal) {}
    int yieldAndUpdate() override {
        journal.push_back("yield");
        return 0;
    }
    void showState(const std::wstring& text) override { journal.push_back("wait " + convertWStringToUtf8String(text)); }
    void showMessageBox(const std::wstring& text, float width, float height) override {
        journal.push_back("box " + convertWStringToUtf8String(text));
        boxSizes.push_back({width, height});
    }
    std::vector<std::pair<float, float>> boxSizes;

private:
    Journal& journal;
};

class BluetoothTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = createDevice(video::EDT_NULL, core::dimension2du(800, 480));
        ASSERT_NE(device, nullptr);
        list = device->getGUIEnvironment()->addListBox(core::recti(0, 0, 400, 300));
    }
    void TearDown() override { device->drop(); }

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (u32 i = 0; i < list->getItemCount(); ++i) out.push_back(convertWStringToUtf8String(list->getListItem(i)));
        return out;
    }
    // The list with the stored device, as a dialog opens.
    void openWithStoredDevice() {
        IniFile settings;
        settings.set("", "btDevice", "GPS-1");
        settings.set("", "btAddress", "00:11:22:33:44:55");
        initFromExtConfig(settings, devices, list);
    }
    void select(int row) { list->setSelected(row); }

    IrrlichtDevice* device = nullptr;
    gui::IGUIListBox* list = nullptr;
    std::vector<BluetoothDevice> devices;
    Journal journal;
    RecordingHost host{journal};
};

TEST_F(BluetoothTest, TheDeviceEntryIsOfTheSerialKind) {
    const BluetoothDevice gps("GPS-1", "00:11");
    const IDeviceDescriptor& descriptor = gps;
    EXPECT_EQ(descriptor.getType(), 0);
    BluetoothDevice copy = gps;
    copy = BluetoothDevice("other", "22:33");
    EXPECT_EQ(gps.name, "GPS-1");
    EXPECT_EQ(copy.address, "22:33");
}

TEST_F(BluetoothTest, TheStoredDeviceIsListedAndSelected) {
    struct Case {
        const char* settings;
        std::vector<std::string> rows;
        std::string address;
    };
    const Case cases[] = {
        {"btDevice = GPS-1\nbtAddress = 00:11:22:33:44:55\n", {"GPS-1 | 00:11:22:33:44:55"}, "00:11:22:33:44:55"},
        // No device name: nothing is chosen, whatever address is left.
        {"btAddress = 00:11:22:33:44:55\n", {}, ""},
        {"btDevice =\nbtAddress = 00:11\n", {}, ""},
        {"", {}, ""},
        // A name without an address still lists the device.
        {"btDevice = GPS-1\n", {"GPS-1 | "}, ""},
        {"btDevice = Empfänger\nbtAddress = AA:BB\n", {"Empfänger | AA:BB"}, "AA:BB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        IniFile settings;
        settings.setFromString(c.settings);
        devices.clear();
        list->clear();
        initFromExtConfig(settings, devices, list);
        EXPECT_EQ(rows(), c.rows);
        ASSERT_EQ(devices.size(), c.rows.size());
        if (c.rows.empty()) {
            EXPECT_EQ(list->getSelected(), -1);
            continue;
        }
        EXPECT_EQ(list->getSelected(), 0);
        EXPECT_EQ(devices[0].address, c.address);
    }
}

TEST_F(BluetoothTest, TheSelectedRowIsStoredAndNothingWithoutSelection) {
    devices = {BluetoothDevice("First", "00:01"), BluetoothDevice("Second", "00:02")};
    for (const BluetoothDevice& d : devices) list->addItem(bluetoothItemText(d).c_str());
    IniFile settings;
    settings.set("", "other", "kept");
    select(1);
    storeExtConfig(settings, devices, list);
    EXPECT_EQ(settings.get("", "btDevice"), "Second");
    EXPECT_EQ(settings.get("", "btAddress"), "00:02");
    EXPECT_EQ(settings.get("", "other"), "kept");

    IniFile untouched;
    untouched.set("", "btDevice", "Old");
    const std::string before = untouched.toString();
    select(-1);
    storeExtConfig(untouched, devices, list);
    EXPECT_EQ(untouched.toString(), before);
    // A selection beyond the list (the two out of step) stores nothing either.
    list->addItem(L"stray row");
    select(2);
    storeExtConfig(untouched, devices, list);
    EXPECT_EQ(untouched.toString(), before);
}

TEST_F(BluetoothTest, ASearchShowsItsResultAfterTheWaitingScreen) {
    const std::string waiting = "wait Searching for Bluetooth\u00AE devices. Please wait...";
    const std::vector<BluetoothDevice> three = {BluetoothDevice("GPS-A", "0A"), BluetoothDevice("GPS-B", "0B"),
                                                BluetoothDevice("GPS-C", "0C")};
    struct Case {
        const char* name;
        int result;
        std::vector<BluetoothDevice> found;
        std::vector<std::string> rows;
        std::string box;
    };
    const Case cases[] = {
        {"three found", 0, three, {"GPS-A | 0A", "GPS-B | 0B", "GPS-C | 0C"}, ""},
        {"none found", 0, {}, {}, "box No compatible Bluetooth\u00AE devices found."},
        {"not available", 1, {}, {}, "box Error: Bluetooth\u00AE not available or switched off."},
        // A failing search lists nothing, even what it had found before the error.
        {"search error", 2, {three[0]}, {}, "box Error while searching for devices."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBluetoothPlatform platform;
        platform.result = c.result;
        platform.found = c.found;
        platform.onSearch = [&] { journal.push_back("search"); };
        devices.clear();
        list->clear();
        openWithStoredDevice();
        journal.clear();
        host.boxSizes.clear();

        runBluetoothDiscovery(host, devices, list);
        Journal expected = {"yield", waiting, "search"};
        if (!c.box.empty()) expected.push_back(c.box);
        EXPECT_EQ(journal, expected);
        EXPECT_EQ(rows(), c.rows);
        ASSERT_EQ(devices.size(), c.rows.size()) << "entry i is row i";
        for (size_t i = 0; i < devices.size(); ++i) EXPECT_EQ(bluetoothItemText(devices[i]), list->getListItem(i));
        EXPECT_EQ(list->getSelected(), c.rows.empty() ? -1 : 0);
        for (const auto& size : host.boxSizes) {
            EXPECT_FLOAT_EQ(size.first, 0.75f);
            EXPECT_FLOAT_EQ(size.second, 0.75f);
        }
    }
}

TEST_F(BluetoothTest, OnLinuxTheSearchSaysBluetoothIsNotAvailableAndNothingConnects) {
    openWithStoredDevice();
    BluetoothDevice chosen("unchanged", "--");
    EXPECT_FALSE(runBTConnectionCheck(host, chosen, devices, list));
    EXPECT_EQ(journal, Journal{"box Error: Unable to connect to: GPS-1 | 00:11:22:33:44:55"});
    EXPECT_EQ(chosen.name, "unchanged");

    journal.clear();
    runBluetoothDiscovery(host, devices, list);
    EXPECT_EQ(journal.back(), "box Error: Bluetooth\u00AE not available or switched off.");
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(list->getItemCount(), 0u);

    RFCommSocket socket;
    char buffer[8];
    EXPECT_FALSE(socket.connectSocket("00:11:22:33:44:55"));
    EXPECT_EQ(socket.send("x", 1), 0);
    EXPECT_EQ(socket.recv(buffer, sizeof buffer), 0);
    EXPECT_EQ(socket.getAvailableBytes(), 0);
    socket.closeSocket();
    EXPECT_EQ(socket.getPlatformDependentInformation(), nullptr);
}

TEST_F(BluetoothTest, TheConnectionCheckTriesTheSelectedEntry) {
    FakeBluetoothPlatform platform;
    devices = {BluetoothDevice("GPS-1", "00:11:22:33:44:55"), BluetoothDevice("GPS-2", "66:77")};
    for (const BluetoothDevice& d : devices) list->addItem(bluetoothItemText(d).c_str());
    BluetoothDevice chosen("unchanged", "--");

    // Nothing selected: the pilot is told, no stream is opened.
    select(-1);
    EXPECT_FALSE(runBTConnectionCheck(host, chosen, devices, list));
    EXPECT_EQ(journal, Journal{"box Error: No Bluetooth\u00AE device selected."});
    EXPECT_EQ(platform.streams, 0);

    // A failing connect names the row; the caller's device stays.
    journal.clear();
    platform.link.behaviour = FakeComSocket::Connect::FAIL;
    select(1);
    EXPECT_FALSE(runBTConnectionCheck(host, chosen, devices, list));
    EXPECT_EQ(journal, Journal{"box Error: Unable to connect to: GPS-2 | 66:77"});
    EXPECT_EQ(chosen.name, "unchanged");
    EXPECT_EQ(chosen.address, "--");

    // A success copies the entry, shows nothing, and leaves the link closed.
    journal.clear();
    platform.link.behaviour = FakeComSocket::Connect::SUCCEED;
    select(0);
    EXPECT_TRUE(runBTConnectionCheck(host, chosen, devices, list));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(chosen.name, "GPS-1");
    EXPECT_EQ(chosen.address, "00:11:22:33:44:55");
    EXPECT_FALSE(platform.link.isOpen());
    EXPECT_EQ(platform.link.calls(), (std::vector<std::string>{"connect 66:77", "close", "connect 00:11:22:33:44:55",
                                                               "close"}));
    EXPECT_EQ(platform.streams, 2);
}

TEST_F(BluetoothTest, TheSocketPassesThroughToThePlatformsStream) {
    FakeBluetoothPlatform platform;
    RFCommSocket socket;
    platform.link.queue("$GPRMC");
    ASSERT_TRUE(socket.connectSocket("00:11"));
    char buffer[16];
    EXPECT_EQ(socket.getAvailableBytes(), 6);
    EXPECT_EQ(socket.recv(buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), "$GPRMC");
    EXPECT_EQ(socket.send("$ALT,", 5), 5);
    EXPECT_EQ(platform.link.sent(), "$ALT,");
    socket.closeSocket();
    EXPECT_FALSE(platform.link.isOpen());
}

}  // namespace
