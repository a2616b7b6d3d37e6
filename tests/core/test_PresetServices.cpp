// What the sensor presets ask of the application, on an EDT_NULL device:
// the Bluetooth device window, the Veltrin probe, the device's own sensors
// and the preset icons.
#include "ContextFixture.h"

#include "core/BluetoothDeviceWindow.h"
#include "core/ContextSensorManagerHost.h"
#include "core/VeltrinProbe.h"
#include "fusion/InternalSensorAvailability.h"
#include "fusion/SensorFusionClient.h"
#include "gui/widgets/CMBox.h"
#include "panels/PanelManager.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <filesystem>

using namespace irr;

namespace {

// The texts of the message boxes now open.
std::vector<std::wstring> openBoxes(gui::IGUIElement* root) {
    std::vector<std::wstring> texts;
    for (gui::IGUIElement* child : root->getChildren()) {
        if (auto* box = dynamic_cast<CMBox*>(child)) texts.push_back(box->getTextElement()->getText());
        for (const std::wstring& t : openBoxes(child)) texts.push_back(t);
    }
    return texts;
}

SEvent click(gui::IGUIElement* button) {
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
    e.GUIEvent.Caller = button;
    e.GUIEvent.Element = nullptr;
    return e;
}

class PresetServicesTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        // The window layout and the icons are assets.
        std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home.path("media"));
    }
    std::vector<std::wstring> boxes() { return openBoxes(device->getGUIEnvironment()->getRootGUIElement()); }
};

TEST_F(PresetServicesTest, TheBluetoothWindowIsBuiltFromItsLayoutWithTheStoredDevice) {
    IniFile ext;
    ext.set("", "btDevice", "Receiver");
    ext.set("", "btAddress", "00:11:22:33:44:55");
    BluetoothDeviceWindow window(context, &ext);
    ASSERT_NE(window.getList(), nullptr);
    for (const char* id : {"bdiscovery", "bok", "bcancel"}) EXPECT_NE(window.getElement(id), nullptr) << id;
    ASSERT_EQ(window.getList()->getItemCount(), 1u);
    EXPECT_STREQ(window.getList()->getListItem(0), L"Receiver (00:11:22:33:44:55)");
    EXPECT_EQ(window.getList()->getSelected(), 0);
    EXPECT_TRUE(window.isOpen());

    // On this platform the check fails with a word to the pilot; the window stays.
    const std::string before = ext.toString();
    window.processEvent(click(window.getElement("bok")));
    EXPECT_TRUE(window.isOpen());
    EXPECT_FALSE(window.isConnected());
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Error: Could not connect to the Bluetooth\u00AE device."});
    EXPECT_EQ(ext.toString(), before);

    // Discovery finds nothing here: the list empties, and Ok now names the missing choice.
    window.processEvent(click(window.getElement("bdiscovery")));
    EXPECT_EQ(window.getList()->getItemCount(), 0u);
    window.processEvent(click(window.getElement("bok")));
    EXPECT_EQ(boxes().back(), L"Error: No Bluetooth\u00AE device selected.");

    window.processEvent(click(window.getElement("bcancel")));
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(window.isConnected());
    EXPECT_EQ(ext.toString(), before);
}

TEST_F(PresetServicesTest, ASuccessfulCheckStoresTheSelectedDeviceAndCloses) {
    IniFile ext;
    ext.set("", "btDevice", "Receiver");
    ext.set("", "btAddress", "AA:BB");
    int checks = 0;
    BluetoothDeviceWindow window(context, &ext,
                                 [&](const std::vector<BluetoothDevice>& devices, int selected, std::wstring&) {
                                     ++checks;
                                     return selected == 0 && devices.at(0).address == "AA:BB";
                                 });
    ext.set("", "btAddress", "changed meanwhile");
    window.processEvent(click(window.getElement("bok")));
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(window.isOpen());
    EXPECT_TRUE(window.isConnected());
    EXPECT_EQ(ext.get("", "btAddress"), "AA:BB");
    EXPECT_EQ(ext.get("", "btDevice"), "Receiver");
    EXPECT_TRUE(boxes().empty());
}

class AnsweringClient : public SensorFusionClient {
public:
    bool hasData() const override { return true; }
};

TEST_F(PresetServicesTest, TheVeltrinProbeTellsThePilotWhenTheBoxIsSilent) {
    EXPECT_EQ(tryConnectToVeltrin(context, 120.0), nullptr);
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Error: Veltrin not connected.\nPlease check your wifi settings "
                                                 L"and\nmake sure the Veltrin is turned on."});

    setVeltrinClientMakerForTesting([] { return new AnsweringClient(); });
    SensorFusionClient* client = tryConnectToVeltrin(context, 95.0);
    ASSERT_NE(client, nullptr);
    EXPECT_DOUBLE_EQ(client->getFallbackSpeed(), 95.0);
    delete client;

    ContextSensorManagerHost host(context);
    EXPECT_TRUE(host.probeVeltrin(120.0));
    setVeltrinClientMakerForTesting(nullptr);
    EXPECT_FALSE(host.probeVeltrin(120.0));
    EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(PresetServicesTest, TheDeviceSensorsAreAbsentHereAndMeasuredOnce) {
    ContextSensorManagerHost host(context);
    bool g = true, a = true, m = true, p = true;
    host.checkInternalSensorAvailability(nullptr, g, a, m, p);
    EXPECT_FALSE(g || a || m || p);

    const InternalSensorSet tablet{true, true, false, true};
    setInternalSensorAvailabilityForTesting(&tablet);
    host.checkInternalSensorAvailability(nullptr, g, a, m, p);
    EXPECT_TRUE(g && a && p);
    EXPECT_FALSE(m);
    setInternalSensorAvailabilityForTesting(nullptr);
}

TEST_F(PresetServicesTest, PresetIconsAndBoxesComeFromTheEngine) {
    ContextSensorManagerHost host(context);
    EXPECT_NE(host.getTexture("media/gdl90Icon.png"), nullptr);
    EXPECT_EQ(host.getTexture("media/noSuchIcon.png"), nullptr);
    host.showMessageBox(L"Magnetometer is missing.", 0.75f, 0.75f);
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Magnetometer is missing."});
}

}  // namespace
