// The GPS source dialog on an EDT_NULL device with queued events: the mode
// and receiver written for each state of the tick boxes, a failed Bluetooth
// check that keeps the dialog open, a screen change that closes it without
// saving, and the back key and a stopped device.
#include "sensors/manager/ModalHostTestSupport.h"

#include <irrlicht.h>

#include <filesystem>

#include "fusion/sensor/GNSSSourceDialog.h"
#include "sensors/devices/FakeBluetoothPlatform.h"
#include "util/IniFile.h"

namespace {

using irr::gui::IGUICheckBox;
using irr::gui::IGUIListBox;

class RecordingModalHost : public ModalHost {
public:
    void showMessageBox(const std::wstring& text, float, float) override { boxes.push_back(text); }
    void showState(const std::wstring& text) override { states.push_back(text); }
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> states;
};

class GNSSSourceDialogTest : public NullDeviceTest {
public:
    void SetUp() override {
        NullDeviceTest::SetUp();
        app = std::make_unique<ModalAppContext>(device, host.home.path());
        host.app = app.get();
        std::filesystem::create_directories(host.home.path("data"));
        choice.device = BluetoothDevice("before", "00:00:00:00:00:00");
    }
    std::string configPath() { return host.home.path("data/extSensorConfig.ini"); }
    void writeConfig(const std::string& text) {
        IniFile file;
        file.setFromString(text.c_str());
        ASSERT_TRUE(file.save(configPath()));
    }
    // Steps run one per drawn frame, on the dialog that runs.
    bool run(std::vector<std::function<void(GNSSSourceDialog&)>> steps) {
        bool result = false;
        {
            GNSSSourceDialog dialog(host, choice);
            EXPECT_NE(dialog.getWindow(), nullptr);
            host.onFrame = [&dialog, steps](int frame) {
                if (frame <= static_cast<int>(steps.size())) steps[frame - 1](dialog);
            };
            result = dialog.run();
            host.onFrame = nullptr;
        }
        windowsLeft = device->getGUIEnvironment()->getRootGUIElement()->getChildren().size();
        return result;
    }
    void tick(GNSSSourceDialog& d, const char* id, bool on) {
        static_cast<IGUICheckBox*>(d.getElement(id))->setChecked(on);
        host.click(d.getElement(id), irr::gui::EGET_CHECKBOX_CHANGED);
    }
    void click(GNSSSourceDialog& d, const char* id) { host.click(d.getElement(id)); }

    RecordingModalHost host;
    std::unique_ptr<ModalAppContext> app;
    FakeBluetoothPlatform bluetooth;
    InternalSensorFusion::GNSSSourceChoice choice;
    size_t windowsLeft = 0;
};

}  // namespace

TEST_F(GNSSSourceDialogTest, OkWritesTheModeOfTheTickBoxesAndTheChosenReceiver) {
    const BluetoothDevice found("GNS 3000", "11:22:33:44:55:66");
    struct Case {
        const char* what;
        std::function<void(GNSSSourceDialogTest&, GNSSSourceDialog&)> setUp;
        std::string mode;
        bool external;
        std::string btDevice;
    };
    const Case cases[] = {
        {"as it opens: internal only", [](GNSSSourceDialogTest&, GNSSSourceDialog&) {}, "0", false, ""},
        {"external with a found receiver",
         [](GNSSSourceDialogTest& t, GNSSSourceDialog& d) {
             t.tick(d, "btCheck", true);
             t.click(d, "discoveryBut");
         },
         "1", true, "GNS 3000"},
        // The two boxes work as radio buttons, so a click never unticks the
        // last one; the state itself is set here.
        {"neither box",
         [](GNSSSourceDialogTest&, GNSSSourceDialog& d) {
             static_cast<IGUICheckBox*>(d.getElement("intCheck"))->setChecked(false);
         },
         "2", false, ""},
        {"external, then internal again",
         [](GNSSSourceDialogTest& t, GNSSSourceDialog& d) {
             t.tick(d, "btCheck", true);
             t.tick(d, "intCheck", true);
         },
         "0", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(configPath());
        bluetooth.found = {found};
        choice.external = !c.external;  // the dialog's answer replaces it
        choice.savedFile.clear();
        host.frames = 0;
        bool externalShown = false, internalUnticked = false;
        const bool closed = run({[&](GNSSSourceDialog& d) { c.setUp(*this, d); },
                                 [&](GNSSSourceDialog& d) {
                                     externalShown = d.getElement("btList")->isVisible();
                                     internalUnticked = !static_cast<IGUICheckBox*>(d.getElement("intCheck"))->isChecked();
                                     EXPECT_EQ(host.backButtons.back(), d.getElement("okBut")) << "the back key presses Ok";
                                     click(d, "okBut");
                                 }});
        EXPECT_TRUE(closed);
        EXPECT_FALSE(host.timedOut);
        EXPECT_EQ(choice.external, c.external);
        EXPECT_EQ(externalShown, c.mode == "1") << "the receiver's list shows with the external box";
        if (c.mode == "1") {
            EXPECT_TRUE(internalUnticked) << "the boxes exclude each other";
            EXPECT_EQ(choice.device.name, "GNS 3000");
        }
        const IniFile file(configPath());
        EXPECT_EQ(file.get("", "mode"), c.mode);
        EXPECT_EQ(file.get("", "btDevice"), c.btDevice);
        EXPECT_EQ(file.get("", "btAddress"), c.mode == "1" ? "11:22:33:44:55:66" : "");
        EXPECT_EQ(file.get("", "RS232BaudRate"), "4800") << "a first run starts from the defaults";
        EXPECT_EQ(choice.savedFile, configPath());
        EXPECT_EQ(windowsLeft, 0u) << "backdrop and dialog removed";
        EXPECT_EQ(host.backButtons.back(), nullptr) << "the back key lets go of the removed button";
    }
}

TEST_F(GNSSSourceDialogTest, AFailedBluetoothCheckKeepsTheDialogOpen) {
    writeConfig("btDevice = Old Mouse\nbtAddress = AA:BB:CC:DD:EE:FF\nmode = 1\nRS232Device = /dev/ttyS1\n");
    bluetooth.link.behaviour = FakeComSocket::Connect::FAIL;
    int framesAfterFailedOk = 0;
    const bool closed = run({[&](GNSSSourceDialog& d) {
                                 // The stored receiver is listed and selected.
                                 EXPECT_EQ(static_cast<IGUIListBox*>(d.getElement("btList"))->getSelected(), 0);
                                 tick(d, "btCheck", true);
                                 click(d, "okBut");
                             },
                             [&](GNSSSourceDialog&) { ++framesAfterFailedOk; },
                             [&](GNSSSourceDialog& d) {
                                 // Nothing selected: refused as well.
                                 static_cast<IGUIListBox*>(d.getElement("btList"))->setSelected(-1);
                                 click(d, "okBut");
                             },
                             [&](GNSSSourceDialog& d) {
                                 ++framesAfterFailedOk;
                                 tick(d, "intCheck", true);
                                 click(d, "okBut");
                             }});
    EXPECT_TRUE(closed);
    EXPECT_EQ(framesAfterFailedOk, 2) << "still drawn after each refused Ok";
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0], L"Error: Unable to connect to: Old Mouse | AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(host.boxes[1], L"Error: No Bluetooth\u00AE device selected.");
    EXPECT_EQ(host.states.front(), L"Please wait...");
    EXPECT_FALSE(choice.external);
    EXPECT_EQ(choice.device.name, "before") << "no receiver taken over";
    const IniFile file(configPath());
    EXPECT_EQ(file.get("", "mode"), "0");
    EXPECT_EQ(file.get("", "btDevice"), "Old Mouse") << "kept while the internal GPS is chosen";
    EXPECT_EQ(file.get("", "RS232Device"), "/dev/ttyS1") << "keys it does not set stay";
}

TEST_F(GNSSSourceDialogTest, AScreenChangeClosesItWithoutSaving) {
    writeConfig("mode = 1\n");
    struct Case {
        const char* what;
        int changedBeforeFrame;
        bool clickOk;
    };
    // Frame 1's housekeeping is the loop's; frame 2's is the one Ok runs first.
    const Case cases[] = {{"in the loop", 1, false}, {"when Ok is pressed", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.frames = 0;
        host.housekeeping = {{c.changedBeforeFrame, 1}};
        choice.external = true;
        const bool closed = run({[&](GNSSSourceDialog& d) {
            tick(d, "intCheck", true);
            if (c.clickOk) click(d, "okBut");
        }});
        EXPECT_FALSE(closed);
        EXPECT_TRUE(choice.external) << "the choice the service holds stays";
        EXPECT_TRUE(choice.savedFile.empty());
        EXPECT_EQ(IniFile(configPath()).get("", "mode"), "1") << "nothing saved";
        EXPECT_EQ(windowsLeft, 0u);
    }
}

TEST_F(GNSSSourceDialogTest, AStoppedDeviceEndsTheDialogAndSavesTheBoxes) {
    const bool closed = run({[&](GNSSSourceDialog& d) {
        static_cast<IGUICheckBox*>(d.getElement("intCheck"))->setChecked(false);
        device->closeDevice();
    }});
    EXPECT_TRUE(closed);
    EXPECT_EQ(IniFile(configPath()).get("", "mode"), "2");
}
