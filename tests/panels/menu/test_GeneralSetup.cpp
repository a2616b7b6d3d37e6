// The general settings form over a running cockpit on a null device, driven
// by FormRobot: its descriptor, OK saving and applying with the restart box
// only for a changed screen mode, Cancel and a screen change writing nothing,
// and the message acceptance and resize lock given back on every way out.
#include "panels/PanelTestSupport.h"
#include "panels/RecordingMenuHost.h"

#include "gui/widgets/CMBox.h"
#include "panels/menu/GeneralSetup.h"
#include "panels/menu/Menu.h"
#include "support/FormRobot.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"

#include <IGUIComboBox.h>

#include <fstream>
#include <sstream>

using namespace irr;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The form's choice rows in row order: terrain detail 0, font 1, font size 2,
// screen mode 3, skin 4, track 5, then the six units (distance 6).
gui::IGUIComboBox* choiceRow(FormRobot& robot, size_t n) {
    const auto boxes = robot.visible(gui::EGUIET_COMBO_BOX);
    return n < boxes.size() ? static_cast<gui::IGUIComboBox*>(boxes[n]) : nullptr;
}

// Picks the choice with this text, as a pilot's tap in the list would.
void choose(FormRobot& robot, size_t row, const wchar_t* text) {
    gui::IGUIComboBox* combo = choiceRow(robot, row);
    ASSERT_NE(combo, nullptr) << row;
    for (u32 i = 0; i < combo->getItemCount(); ++i) {
        if (std::wstring(combo->getItem(i)) == text) combo->setSelected(static_cast<s32>(i));
    }
}

constexpr size_t kScreenModeRow = 3;
constexpr size_t kDistanceRow = 6;

}  // namespace

class GeneralSetupTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        configPath = context->getPath("data/config.ini");
        menu = std::make_unique<Menu>(context->panelEnvironment(), host, false);
        robot = new FormRobot(device);
    }
    void TearDown() override {
        menu.reset();
        PanelShellTest::TearDown();
    }
    void writeConfig(const std::string& text) {
        std::ofstream(configPath, std::ios::binary) << text;
    }

    RecordingMenuHost host;
    std::unique_ptr<Menu> menu;
    FormRobot* robot = nullptr;
    std::string configPath;
};

TEST(GeneralSetupDescriptor, RecordsInOrderWithTheirEscapesFontsAndUnitsLast) {
    const std::wstring d = generalSetupDescriptor({"Ubuntu (Regular)", "Odd, name; here"});
    const std::wstring records[] = {
        L"terrainDetailLevel,Terrain Detail Level: ,LOW\\;MEDIUM\\;HIGH,ONE_OF;",
        L"blacklist,Irrelevant airspace blacklist: ,,STRING;",
        L"font,Font: ,Ubuntu (Regular)\\;Odd\\, name\\; here,ONE_OF;",
        L"drawFPS,Draw Frames/Second,0,BOOLEAN;",
        L"inputColor,Color of input devices,0\\,255\\,0\\,160,COLOR_RGBA;",
        L"fontOffset,Font size (<0 smaller\\, >0 greater than default size): "
        L",-8\\;-7\\;-6\\;-5\\;-4\\;-3\\;-2\\;-1\\;0\\;1\\;2\\;3\\;4\\;5\\;6\\;7\\;8,ONE_OF;",
        L"useColoredButtons,Use colored menu buttons,0,BOOLEAN;",
        L"messagesDisabled,Disable general messages and warnings (not recommended),0,BOOLEAN;",
        L"preLandingReminder,Pre Landing Reminder:,,STRING;",
        L"trafficWarningAlitude,Altitude Difference for Traffic Warning [feet]:,10000,INT;",
        L"enableTrafficWarnings,Enable Traffic Warnings,1,BOOLEAN;",
        L"deriveVerticalSpeedFromPressure,Derive vertical speed from pressure sensor if available,0,BOOLEAN;",
        L"screenMode,Screen Orientation (restart required if changed): ,Auto\\;Landscape\\;Portrait\\;Dynamic,ONE_OF;",
        L"skinMode,Skin Mode / GUI Style: ,Dark\\;Light,ONE_OF;",
        L"trackMode,Track/Bearing Reference: ,True North\\;Magnetic North,ONE_OF;",
    };
    std::wstring expected;
    for (const std::wstring& r : records) expected += r;
    expected += units::UnitConverter::getIniEditorCfg();
    EXPECT_EQ(d, expected);
    // The unit records are the six quantities, distance first.
    EXPECT_EQ(units::UnitConverter::getIniEditorCfg().rfind(L"DISTANCE,Distance Unit:,NM\\;m\\;ft\\;km\\;SM,ONE_OF;", 0),
              0u);

    // No font list: the font record has no choices.
    EXPECT_NE(generalSetupDescriptor({}).find(L"font,Font: ,,ONE_OF;"), std::wstring::npos);
}

TEST(GeneralSetupDescriptor, ScreenModeTextsAndTheirPreferences) {
    const std::pair<const char*, int> cases[] = {
        {"Auto", 0}, {"Landscape", 1}, {"Portrait", 2}, {"Dynamic", 3}, {"", 0}, {"portrait", 0}, {"Portrait ", 0}};
    for (const auto& c : cases) EXPECT_EQ(screenModePreferenceOf(c.first), c.second) << c.first;
}

TEST(GeneralSetupDescriptor, FontChoicesAreTheListsSectionsInItsOrder) {
    IniFile list;
    list.setFromString("[Roboto]\nFile = a\n[DejaVuSans]\nFile = b\n");
    EXPECT_EQ(fontNamesOf(list), (std::vector<std::string>{"DejaVuSans", "Roboto"}));
    EXPECT_TRUE(fontNamesOf(IniFile()).empty());
}

TEST_F(GeneralSetupTest, OkSavesAppliesAndAsksForARestartOnlyWhenTheScreenModeChanged) {
    const std::string restartBox = "box Please restart Quarven to apply the screen orientation changes. 0.750000x0.750000";
    struct Case {
        const char* stored;       // screenMode line of the file before, or none
        const wchar_t* chosen;    // screen mode picked on the form, or none
        const char* savedMode;
        int preference;
        bool restart;
    };
    const Case cases[] = {
        {"screenMode = Auto\n", nullptr, "Auto", 0, false},
        {"screenMode = Auto\n", L"Portrait", "Portrait", 2, true},
        {"screenMode = Dynamic\n", L"Landscape", "Landscape", 1, true},
        {"screenMode = Portrait\n", L"Portrait", "Portrait", 2, false},
        // Absent before, "Auto" after OK: a change.
        {"", nullptr, "Auto", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        host.log.clear();
        writeConfig(std::string("DISTANCE = NM\n") + c.stored);
        robot->then([&c](FormRobot& r) {
            if (c.chosen) choose(r, kScreenModeRow, c.chosen);
            choose(r, kDistanceRow, L"km");
            r.click(r.formButton(L"Ok"));
        });
        EXPECT_TRUE(menu->generalSetup());

        IniFile saved(configPath);
        EXPECT_EQ(saved.get("", "screenMode"), c.savedMode);
        EXPECT_EQ(saved.get("", "DISTANCE"), "km");
        EXPECT_EQ(saved.get("", "trafficWarningAlitude"), "10000");
        EXPECT_EQ(saved.get("", "inputColor.G"), "255");
        std::vector<std::string> expected = {"screen mode " + std::to_string(c.preference), "reload"};
        if (c.restart) expected.push_back(restartBox);
        EXPECT_EQ(host.log, expected);
        EXPECT_FALSE(context->frames().isResizeLocked());
    }
}

class GeneralSetupExitTest : public GeneralSetupTest, public ::testing::WithParamInterface<int> {};

TEST_P(GeneralSetupExitTest, CancelAScreenChangeAndAClosedDeviceWriteNothingAndGiveEverythingBack) {
    const std::string stored = "DISTANCE = NM\nscreenMode = Auto\nweird = kept as it is\n";
    enum Exit { kCancel, kScreenChange, kDeviceClosed };
    const Exit lastExit = static_cast<Exit>(GetParam());
    // A screen change stays pending (it ends every later form at once) and a
    // closed device ends every later loop: each comes last in a fixture of its own.
    const std::pair<bool, Exit> cases[] = {{true, kCancel}, {false, kCancel}, {false, lastExit}};
    for (const auto& [accepting, exit] : cases) {
        SCOPED_TRACE(std::to_string(accepting) + " " + std::to_string(exit));
        host.log.clear();
        writeConfig(stored);
        messages->setAcceptMessagesEnabled(accepting);
        messages->setSuppressed(false);
        bool silencedInside = false;
        bool suppressedInside = false;
        const Exit how = exit;
        robot->then([&, how](FormRobot& r) {
            silencedInside = !messages->isAcceptMessagesEnabled();
            suppressedInside = messages->isSuppressed();
            choose(r, kDistanceRow, L"ft");
            choose(r, kScreenModeRow, L"Portrait");
            if (how == kCancel) r.click(r.formButton(L"Cancel"));
            if (how == kScreenChange) device->getVideoDriver()->OnResize(core::dimension2d<u32>(720, 1280));
            if (how == kDeviceClosed) device->closeDevice();
        });
        EXPECT_FALSE(menu->generalSetup());
        EXPECT_TRUE(silencedInside);
        EXPECT_TRUE(suppressedInside);
        EXPECT_EQ(readAll(configPath), stored);
        EXPECT_TRUE(host.log.empty());
        EXPECT_EQ(messages->isAcceptMessagesEnabled(), accepting);
        EXPECT_FALSE(messages->isSuppressed());
        EXPECT_FALSE(context->frames().isResizeLocked());
        // The form is gone from the screen.
        EXPECT_EQ(robot->formButton(L"Ok"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenChangeOrClosedDevice, GeneralSetupExitTest, ::testing::Values(1, 2));

TEST_F(GeneralSetupTest, AMissingConfigurationGivesTheDefaultsAndOkWritesThem) {
    std::remove(configPath.c_str());
    robot->then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    EXPECT_TRUE(menu->generalSetup());
    IniFile saved(configPath);
    const std::pair<const char*, const char*> values[] = {
        {"terrainDetailLevel", "LOW"}, {"fontOffset", "-8"},        {"drawFPS", "0"},
        {"enableTrafficWarnings", "1"}, {"trafficWarningAlitude", "10000"}, {"screenMode", "Auto"},
        {"skinMode", "Dark"},           {"trackMode", "True North"}, {"DISTANCE", "NM"},
        {"TEMPERATURE", "Celcius"},     {"inputColor.A", "160"}};
    for (const auto& v : values) EXPECT_EQ(saved.get("", v.first), v.second) << v.first;
}

TEST_F(GeneralSetupTest, OkInTheShellsOwnMenuReloadsTheCockpitWithTheNewUnitsAndOneRestartBox) {
    addKinds(1);
    const std::string layout = layoutText({{0, 0, false, 0, 0, 1, 1}}, "DISTANCE = NM");
    writeConfig(layout);
    load(layout);
    Menu* shellMenu = pm->getMenu();
    ASSERT_NE(shellMenu, nullptr);
    const size_t panelsBefore = pm->getPanels().size();
    robot->then([](FormRobot& r) {
        choose(r, kDistanceRow, L"km");
        r.click(r.formButton(L"Ok"));
    });
    // The menu is deleted inside the call; the sanitizer would catch a touch of it.
    EXPECT_TRUE(shellMenu->generalSetup());
    EXPECT_EQ(context->unitConverter()->getDefaultUnitLabel(units::DISTANCE), L"km");
    EXPECT_EQ(IniFile(configPath).get("", "DISTANCE"), "km");
    EXPECT_NE(pm->getMenu(), nullptr);
    EXPECT_EQ(pm->getPanels().size(), panelsBefore);
    EXPECT_FALSE(context->frames().isResizeLocked());
    // The file had no screen mode: saving "Auto" is a change, told in one box.
    int boxes = 0;
    for (gui::IGUIElement* e : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
        boxes += dynamic_cast<CMBox*>(e) && e->isVisible() ? 1 : 0;
    EXPECT_EQ(boxes, 1);
}
