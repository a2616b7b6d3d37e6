// A "data/config.ini" that cannot be used as it is must not cost the pilot the
// instruments, nor the file: the cockpit starts on the standard configuration
// in memory, says on the message overlay and in the log which file and why,
// and leaves the file's bytes alone.
#include "StartUpFixture.h"

#include "core/SettingsFile.h"

#include "core/ConfigurationCheck.h"
#include "core/Installation.h"
#include "core/StandardConfig.h"
#include "panels/IPanel.h"
#include "panels/PanelManager.h"
#include "sensors/manager/SensorManager.h"
#include "support/AMLBoxes.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"
#include "util/utf8.h"
#include "panels/MessageOverlay.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const irr::video::SColor kWarningBox(0xC8FFFF00);

std::string randomBytes(size_t count) {
    std::mt19937 generator(48);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xff);
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string standardText() { return standardConfiguration().toString(); }

std::string withValue(const std::string& key, const std::string& value) {
    IniFile config = standardConfiguration();
    config.set("", key, value);
    return config.toString();
}

// What a start-up shows: the panels by kind, the number of sensors.
struct Cockpit {
    size_t panels = 0;
    size_t altimeters = 0;
    int sensors = 0;
};

class BrokenConfigurationTest : public StartUpTest {
protected:
    Cockpit cockpit() const {
        Cockpit c;
        for (IPanel* panel : context->panelManager()->getPanels()) {
            ++c.panels;
            if (panel->getName() == "Altimeter") ++c.altimeters;
        }
        c.sensors = context->sensorManager()->getSensorInterfaceCount();
        return c;
    }

    // The overlay's text once it has been drawn, or empty when no box shows.
    std::wstring overlay() const {
            context->messageOverlay()->render();
        return context->messageOverlay()->isMessageBoxShown() ? context->messageOverlay()->getMessageBoxText() : std::wstring();
    }

    std::string log() const { return TempDir::read(context->getPath("Logs/") + "log.txt"); }

    void restart() {
        delete context;
        context = nullptr;
        restartDevice();
        start(true);
    }
};

struct BrokenCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
    const char* reason;        // part of the sentence that must name the fault
    bool needsNonRoot = false;  // file permissions do not stop root
};

TEST_F(BrokenConfigurationTest, TheCockpitStartsOnTheStandardSetUpSaysWhyAndKeepsTheFile) {
    writeConfig(standardText());
    start(true);
    const Cockpit standard = cockpit();
    ASSERT_GT(standard.altimeters, 0u);

    const std::string half = standardText().substr(0, standardText().size() / 2);
    const BrokenCase cases[] = {
        {"empty", [](const std::string& p) { writeBytes(p, ""); }, "is empty"},
        {"blank lines", [](const std::string& p) { writeBytes(p, "\n  \n\t\n"); }, "is empty"},
        {"random bytes", [](const std::string& p) { writeBytes(p, randomBytes(4096)); },
         "holds binary data"},
        {"cut in half", [half](const std::string& p) { writeBytes(p, half); }, "cut short"},
        {"negative panel count", [](const std::string& p) { writeBytes(p, withValue("PanelCount", "-1")); },
         "\"PanelCount = -1\", which is no count"},
        {"negative sensor count", [](const std::string& p) { writeBytes(p, withValue("SensorCount", "-1")); },
         "\"SensorCount = -1\", which is no count"},
        {"a folder in its place",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directories(p + "/inside");
         },
         "is a folder"},
        {"a loop of links",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_symlink(p, p);
         },
         "cannot be read (Too many levels of symbolic links)"},
        {"no read permission",
         [](const std::string& p) {
             writeBytes(p, standardText());
             chmod(p.c_str(), 0);
         },
         "cannot be read (Permission denied)", true},
        // Endless files: the start-up must not read them at all.
        {"a pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "is no regular file"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "is no regular file"},
        {"larger than a settings file can be",
         [](const std::string& p) { writeBytes(p, standardText() + "[Padding]\nx = " + std::string(5 << 20, 'x') + "\n"); },
         "is larger than the 4 MB that a settings file can have"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0) continue;
        fs::remove_all(configPath);
        c.damage(configPath);
        const fs::file_status before = fs::symlink_status(configPath);
        std::string bytes;
        struct stat mode;
        if (fs::is_regular_file(before) && stat(configPath.c_str(), &mode) == 0) {
            chmod(configPath.c_str(), 0600);
            bytes = readConfig();
            chmod(configPath.c_str(), mode.st_mode & 07777);
        }
        restart();

        const Cockpit now = cockpit();
        EXPECT_EQ(now.panels, standard.panels) << "the standard layout";
        EXPECT_EQ(now.altimeters, standard.altimeters);
        EXPECT_EQ(now.sensors, standard.sensors) << "the standard sensor set-up";

        const std::string notice = "The settings file " + configPath + " ";
        const std::wstring shown = overlay();
        EXPECT_NE(shown.find(convertUtf8ToWString(notice)), std::wstring::npos) << convertWStringToUtf8String(shown);
        EXPECT_NE(shown.find(convertUtf8ToWString(c.reason)), std::wstring::npos) << convertWStringToUtf8String(shown);
        EXPECT_NE(shown.find(L"the file is left unchanged"), std::wstring::npos);
        // The colour of the warning class; its alpha starts fading at once (the box lives one second a frame).
        const irr::video::SColor box = context->messageOverlay()->getMessageBoxBackground();
        EXPECT_EQ(box.color & 0x00FFFFFFu, kWarningBox.color & 0x00FFFFFFu) << "the warning class";
        EXPECT_EQ(context->settingsFile().updateMessage(), L"") << "nothing was updated";
        const std::string logged = log();
        EXPECT_NE(logged.find(notice), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;

        const fs::file_status after = fs::symlink_status(configPath);
        EXPECT_EQ(after.type(), before.type()) << "the damaged entry stays what it was";
        if (fs::is_regular_file(after)) {
            chmod(configPath.c_str(), 0600);
            EXPECT_EQ(readConfig(), bytes) << "byte for byte";
        }
        EXPECT_FALSE(fs::exists(configPath + ".bak")) << "nothing was replaced, so nothing backed up";

        // A screen change lays the panels out again from the same stand-in, not from the damaged file.
        context->getIrrlichtDevice()->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(700, 500));
        context->frames().timing().lastFrameMillis -= 1000;
        context->yieldAndUpdate();
        context->frames().timing().screenChangeTime -= 2.0;
        context->frames().timing().lastFrameMillis -= 1000;
        EXPECT_EQ(context->yieldAndUpdate(), 1);
        EXPECT_EQ(cockpit().panels, standard.panels);
    }
}

TEST_F(BrokenConfigurationTest, AMissingFileIsWrittenAndThePilotToldOnce) {
    fs::remove(configPath);
    start(true);
    const std::wstring shown = overlay();
    const std::wstring expected = convertUtf8ToWString("The settings file " + configPath +
                                                       " was missing. The standard settings were written in its place.");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(IniFile(configPath).get("", "minor"), "2");
    EXPECT_GT(cockpit().altimeters, 0u);

    // Once: the next start finds the written file.
    restart();
    EXPECT_EQ(overlay(), L"");
}

// The overlay's text with its line breaks (the word wrap) as blanks.
std::string flat(const std::wstring& text) {
    std::string out = convertWStringToUtf8String(text);
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out;
}

// The start-up as the pilot meets it: the presets offered over a damaged file.
class DamagedFileChooserTest : public BrokenConfigurationTest {
protected:
    void SetUp() override {
        BrokenConfigurationTest::SetUp();
        Context::keepSensorsWithoutOffer = false;
    }
    // Starts; on the chooser's second frame notes the overlay and the welcome
    // box, then taps the first preset ("Flight Planning Mode", no questions).
    void startAndChooseThePositionSimulation() {
        hooked = false;
        shownAtTheChooser.clear();
        welcomeShown = false;
        progress.onStep = [this](Context& c) {
            if (hooked || !c.sensorManager() || !c.panelManager()) return;
            hooked = true;
            new FrameHook(device->getGUIEnvironment(), [this, &c](int frame) {
                const SensorManager::ChooserScreen* screen = c.sensorManager()->getChooserScreen();
                if (!screen || frame != 2) return;
                if (c.messageOverlay()->isMessageBoxShown()) shownAtTheChooser = flat(c.messageOverlay()->getMessageBoxText());
                welcomeShown = findAMLBox(device->getGUIEnvironment()) != nullptr;
                screen->cells[0]->setActive(true, true);
            });
        };
        start(true);
    }
    bool hooked = false;
    std::string shownAtTheChooser;
    bool welcomeShown = false;
};

TEST_F(DamagedFileChooserTest, APresetChosenOverADamagedFileKeepsItsBytesAsideAndSaysSo) {
    const std::string standard = standardText();
    IniFile withoutCount = standardConfiguration();
    withoutCount.removeValue("", "PanelCount");
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "is empty"},
        {"binary garbage", randomBytes(4096), "holds binary data"},
        {"cut in half", standard.substr(0, standard.size() / 2), "cut short"},
        {"no PanelCount", withoutCount.toString(), "has no screen layout"},
        {"SensorCount = nan", withValue("SensorCount", "nan"), "\"SensorCount = nan\", which is no count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(configPath + ".bak");
        writeBytes(configPath, c.bytes);
        delete context;
        context = nullptr;
        restartDevice();
        startAndChooseThePositionSimulation();

        // Before the choice: what the start-up found, over the chooser and its welcome box.
        EXPECT_TRUE(welcomeShown);
        EXPECT_NE(shownAtTheChooser.find("The settings file " + configPath + " "), std::string::npos)
            << shownAtTheChooser;
        EXPECT_NE(shownAtTheChooser.find(c.reason), std::string::npos) << shownAtTheChooser;
        EXPECT_NE(shownAtTheChooser.find("the file is left unchanged"), std::string::npos) << shownAtTheChooser;

        // The damaged bytes are kept; the file holds the settings in use with the chosen sensor.
        EXPECT_EQ(TempDir::read(configPath + ".bak"), c.bytes) << "byte for byte";
        const IniFile saved(configPath);
        EXPECT_EQ(saved.get("S1", "FactoryName"), "Position Simulation");
        EXPECT_EQ(saved.get("", "PanelCount"), "188") << "the standard layout in use";
        EXPECT_EQ(checkConfiguration(configPath).state, ConfigurationCheck::CURRENT);

        const std::string told = "It was kept as " + configPath + ".bak, and the settings in use with the chosen "
                                 "sensor set-up were saved in its place.";
        const std::string shown = flat(overlay());
        EXPECT_NE(shown.find(told), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        EXPECT_EQ(shown.find("left unchanged"), std::string::npos) << "no longer true: " << shown;
        EXPECT_NE(log().find(told), std::string::npos);
    }
}

TEST_F(DamagedFileChooserTest, AnEarlierCopyIsNeverReplacedAndAWholeFileIsCopiedQuietly) {
    writeBytes(configPath + ".bak", "the pilot's older copy");
    writeBytes(configPath + ".bak.1", "an even older one");
    writeBytes(configPath, "");
    delete context;
    context = nullptr;
    restartDevice();
    startAndChooseThePositionSimulation();
    EXPECT_EQ(TempDir::read(configPath + ".bak"), "the pilot's older copy");
    EXPECT_EQ(TempDir::read(configPath + ".bak.1"), "an even older one");
    ASSERT_TRUE(fs::exists(configPath + ".bak.2"));
    EXPECT_EQ(TempDir::read(configPath + ".bak.2"), "");
    EXPECT_NE(flat(overlay()).find("It was kept as " + configPath + ".bak.2,"), std::string::npos);

    // The file is whole now: choosing again copies it to ".bak" first (the
    // older copy there moves on, never lost) and says so in the log only.
    const std::string whole = readConfig();
    delete context;
    context = nullptr;
    restartDevice();
    startAndChooseThePositionSimulation();
    EXPECT_EQ(TempDir::read(configPath + ".bak"), whole);
    EXPECT_EQ(TempDir::read(configPath + ".bak.3"), "the pilot's older copy");
    EXPECT_FALSE(fs::exists(configPath + ".bak.4"));
    EXPECT_EQ(flat(overlay()).find("kept as"), std::string::npos);
}

TEST_F(BrokenConfigurationTest, ADamagedFileThatCannotBeKeptIsNotSavedOver) {
    writeConfig(standardText());
    start(false);
    IniFile change = standardConfiguration();
    change.set("", "marker", "new");
    const struct {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* failure;
    } cases[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "it is no regular file that could be kept aside"},
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); },
         "it is no regular file that could be kept aside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(configPath);
        c.damage(configPath);
        EXPECT_FALSE(context->saveConfiguration(change, "the test's change"));
        EXPECT_FALSE(fs::is_regular_file(configPath)) << "left as it was";
        EXPECT_FALSE(fs::exists(configPath + ".bak"));
        const std::string logged = log();
        EXPECT_NE(logged.find("and the test's change was not saved: " + std::string(c.failure)), std::string::npos)
            << logged;
    }
    // A whole file is copied to ".bak" first, an older copy moving on to the
    // first free ".bak.N"; the log says so.
    fs::remove_all(configPath);
    writeConfig(standardText());
    writeBytes(configPath + ".bak", "the pilot's older copy");
    const std::string whole = readConfig();
    const size_t logBefore = log().size();
    EXPECT_TRUE(context->saveConfiguration(change, "the test's change"));
    EXPECT_EQ(IniFile(configPath).get("", "marker"), "new");
    EXPECT_EQ(TempDir::read(configPath + ".bak"), whole) << "the set-up before the change";
    EXPECT_EQ(TempDir::read(configPath + ".bak.1"), "the pilot's older copy") << "never lost";
    const std::string logged = log().substr(logBefore);
    EXPECT_NE(logged.find("was kept as " + configPath + ".bak before the test's change was saved."), std::string::npos)
        << logged;
    // A second save keeps the first change, and the copies before it.
    IniFile second = change;
    second.set("", "marker", "newer");
    EXPECT_TRUE(context->saveConfiguration(second, "the test's change"));
    EXPECT_EQ(IniFile(configPath + ".bak").get("", "marker"), "new");
    EXPECT_EQ(TempDir::read(configPath + ".bak.1"), "the pilot's older copy");
    EXPECT_EQ(TempDir::read(configPath + ".bak.2"), whole);
}

TEST(ConfigurationCheck, TellsDamageFromAWholeSetUp) {
    IniFile demo(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    EXPECT_EQ(setupDamage(standardConfiguration()), "") << "the standard configuration is whole";
    EXPECT_EQ(setupDamage(demo), "") << "so is the demo page";

    struct Case {
        const char* text;
        const char* damage;  // part of the answer; empty: whole
    };
    const Case cases[] = {
        {"PanelCount = 0\n", ""},
        {"PanelCount = 1\n[P0]\nViewPortSX = 0\nViewPortSY = 0\nViewPortTX = 1\nViewPortTY = 1\n", ""},
        {"SensorCount = 2\nPanelCount = 0\n[S1]\nFactoryIndex = 6\n", ""},
        {"SensorCount = 1\nForwarderCount = 0\nPanelCount = 0\n", ""},
        {"major = 3\n", "has no screen layout"},
        {"PanelCount = x\n", "which is no count"},
        {"PanelCount = 2\n[P0]\nViewPortSX = 0\nViewPortSY = 0\nViewPortTX = 1\nViewPortTY = 1\n",
         "lacks the section [P1]"},
        {"PanelCount = 2\n[P1]\nViewPortSX = 0\nViewPortSY = 0\nViewPortTX = 1\nViewPortTY = 1\n[X]\na = 1\n",
         "lacks the section [P0]"},
        {"PanelCount = 1\n[P0]\nViewPortSX = 0\nViewPortSY = 0\nViewPortTX = 1\n", "lacks the key \"ViewPortTY\""},
        {"PanelCount = 0\nSensorCount = 3\n[S1]\na = 1\n[S3]\na = 1\n", "lacks the section [S2]"},
        {"PanelCount = 0\nForwarderCount = -2\n", "\"ForwarderCount = -2\", which is no count"},
        {"PanelCount = 99999999999999\n", "counts 99999999999999 sections"},
    };
    for (const Case& c : cases) {
        IniFile config;
        config.setFromString(c.text);
        const std::string damage = setupDamage(config);
        if (*c.damage == '\0') {
            EXPECT_EQ(damage, "") << c.text;
        } else {
            EXPECT_NE(damage.find(c.damage), std::string::npos) << c.text << " -> " << damage;
        }
    }
    EXPECT_EQ(textDamage("a = 1\r\n\tb = 2\n"), "");
    EXPECT_EQ(textDamage("name = Gr\xc3\xbc" "n\n"), "") << "UTF-8 text is text";
    EXPECT_EQ(textDamage(std::string("a = 1\n\0b", 9)), "holds binary data, not settings");
    EXPECT_EQ(textDamage("a\x1b[31m"), "holds binary data, not settings");
}

}  // namespace
