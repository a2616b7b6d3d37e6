// The standard configuration with one number replaced at a time by what a
// hand edit or a damaged disk leaves behind: the cockpit still builds its
// pages, every panel stays on the screen, and the log names the value.
#include "panels/PanelTestSupport.h"

#include "core/ContextSensorManagerHost.h"
#include "core/PanelFactories.h"
#include "core/StandardConfig.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/manager/SensorManager.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

const char* const kDamagedValues[] = {"nan", "inf", "-inf", "1e300", "-1", "2147483648", "", "12abc"};

struct DamagedKey {
    const char* section;  // "" for the general keys
    const char* key;
    bool refusesMinusOne;  // "-1" is a valid value of some keys (flags, the sensor numbers)
};

// P85 is a landscape speed indicator on page 5, P0 the 3D map on page 0.
const DamagedKey kKeys[] = {
    {"", "PanelCount", true},
    {"", "SensorCount", true},
    {"", "ForwarderCount", true},
    {"", "trafficWarningAlitude", true},
    {"", "fontOffset", false},
    {"", "messagesDisabled", false},
    {"", "drawFPS", false},
    {"", "enableTrafficWarnings", false},
    {"", "D5", false},
    {"P85", "ViewPortSX", true},
    {"P85", "ViewPortSY", true},
    {"P85", "ViewPortTX", true},
    {"P85", "ViewPortTY", true},
    {"P85", "Page", true},
    {"P85", "Portrait", false},
    {"P85", "FactoryIndex", false},  // -1 is reported as no registered kind
    {"P85", "speedFallOff", true},
    {"P85", "deltaDesc", true},
    {"P0", "ViewPortTX", true},
    {"P0", "Page", true},
    // P1 is the 2D map of page 0: every number it reads, flags 0 or 1.
    {"P1", "SensorCount", true},
    {"P1", "Sensor0", false},
    {"P1", "Sensor1", false},
    {"P1", "airspaces", true},
    {"P1", "airspacesBelow", true},
    {"P1", "textSize", true},
    {"P1", "noseLength", true},
    {"P1", "mapElementSize", true},
    {"P1", "maxElementDrawArea", true},
    {"P1", "planeSize", true},
    {"P1", "trafficFilterAlt", true},
    {"P1", "useRTT", true},
    // P9 is a value cell on page 1 (its colour), P87 the turn coordinator on page 5 (its text).
    {"P9", "Color.R", true},
    {"P9", "Color.B", true},
    {"P87", "DrawText?", false},
};

}  // namespace

class DamagedConfigNumbersTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        registerPanelFactories(pm, context);
    }

    // Loads sensors and layout as the start-up does, then draws every page once.
    void loadAndDraw(const std::string& text) {
        config.sections.clear();
        config.setFromString(text.c_str());
        context->sensorManager()->loadSensorSettingsFromIni(&config, false);
        pm->loadPanelSettingsFromIni(&config, nullptr, false, true);
        for (int page = 0; page < pm->getPageCount(); ++page) {
            pm->Render();
            pm->nextPage();
        }
    }

    void unloadAll() {
        pm->unload();
        context->sensorManager()->unload();
    }

    bool allRectanglesOnTheScreen(std::string& which) const {
        const irr::core::rect<irr::s32> screen(0, 0, 1280, 720);
        for (const irr::core::rect<irr::s32>& r : pm->getPanelRectangles()) {
            if (!screen.isPointInside(r.UpperLeftCorner) || r.LowerRightCorner.X > 1280 ||
                r.LowerRightCorner.Y > 720 || r.LowerRightCorner.X < 0 || r.LowerRightCorner.Y < 0) {
                which = rectText(r);
                return false;
            }
        }
        return true;
    }
};

// One test per key, so that the keys' loads of the whole standard layout run side by side and each
// stays well within its time limit on a slow machine.
class DamagedConfigKeyTest : public DamagedConfigNumbersTest, public ::testing::WithParamInterface<DamagedKey> {};

TEST_P(DamagedConfigKeyTest, EveryDamagedNumberIsRefusedWhereItIsRead) {
    const DamagedKey& k = GetParam();
    IniFile standard;
    standard.setFromString(standardConfigINI);
    loadAndDraw(standardConfigINI);
    const size_t standardPanels = pm->getPanels().size();
    const int standardPages = pm->getPageCount();
    unloadAll();
    ASSERT_EQ(standardPages, 10);

    ASSERT_TRUE(standard.isAvailable(k.section, k.key) || std::string(k.key) == "D5") << k.key;
    for (const char* value : kDamagedValues) {
        const std::string what = std::string(k.section) + "/" + k.key + " = \"" + value + "\"";
        IniFile damaged = standard;
        damaged.set(k.section, k.key, value);
        const size_t logBefore = logText().size();
        loadAndDraw(damaged.toString());

        // The pages are built: at most the damaged panel is missing or moved.
        EXPECT_GE(pm->getPanels().size() + 1, standardPanels) << what;
        EXPECT_GE(pm->getPageCount(), std::string(k.key) == "Page" ? 9 : standardPages) << what;
        std::string off;
        EXPECT_TRUE(allRectanglesOnTheScreen(off)) << what << ": " << off;

        const bool refused = std::string(value) != "-1" || k.refusesMinusOne;
        const std::string log = logText().substr(logBefore);
        const std::string named = std::string("key \"") + k.key + "\": the value \"" + value + "\"";
        EXPECT_EQ(log.find(named) != std::string::npos, refused) << what << "\n" << log;
        unloadAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, DamagedConfigKeyTest, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<DamagedKey>& info) {
                             std::string name = std::string(info.param.section) + "_" + info.param.key;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(DamagedConfigNumbersTest, HugeCountsCostNoMoreThanTheSectionsThatExist) {
    IniFile damaged;
    damaged.setFromString(standardConfigINI);
    for (const char* key : {"PanelCount", "SensorCount", "ForwarderCount"}) damaged.set("", key, "2147483647");
    loadAndDraw(damaged.toString());
    EXPECT_EQ(pm->getPageCount(), 10);
    const std::string log = logText();
    for (const char* key : {"PanelCount", "SensorCount", "ForwarderCount"})
        EXPECT_NE(log.find(std::string("key \"") + key + "\": the value \"2147483647\" counts sections"),
                  std::string::npos)
            << key;
}

// A colour channel is a number from 0 to 255, not its low 8 bits.
TEST_F(DamagedConfigNumbersTest, ColourChannelsOutsideTheirRangeAreRefusedNotWrapped) {
    for (const char* value : {"256", "300", "-1", "1e300"}) {
        IniFile damaged;
        damaged.setFromString(standardConfigINI);
        damaged.set("P9", "Color.R", value);
        damaged.set("P9", "Color.B", "200");
        const size_t logBefore = logText().size();
        OneSegmentPanelFactory factory(context->panelEnvironment());
        factory.loadSetupFromIni(&damaged, "P9");
        EXPECT_EQ(factory.color, irr::video::SColor(255, 0, 0, 200)) << value;
        EXPECT_NE(logText().substr(logBefore).find(std::string("key \"Color.R\": the value \"") + value + "\""),
                  std::string::npos)
            << value;
    }
}

// The standard configuration has no GDL90 receiver; its section is read by its
// factory, which reports to the program's log like the loaders above.
TEST_F(DamagedConfigNumbersTest, ADamagedGDL90PortIsRefusedIntoTheLog) {
    GDL90SensorFactory factory(context->sensorManager(), linkEnvironmentOf(context));
    for (const char* value : kDamagedValues) {
        IniFile damaged;
        damaged.setFromString("[S1]\nport = 4100\n");
        factory.loadSetupFromIni(&damaged, "S1");
        damaged.set("S1", "port", value);
        const size_t logBefore = logText().size();
        factory.loadSetupFromIni(&damaged, "S1");
        EXPECT_EQ(factory.getSource().port, 4000) << value;
        const std::string named = std::string("key \"port\": the value \"") + value + "\"";
        EXPECT_NE(logText().substr(logBefore).find(named), std::string::npos) << value;
    }
}

// A damaged flag or baud rate keeps the receiver on the line it was set up for.
TEST_F(DamagedConfigNumbersTest, ADamagedSerialFlagOrBaudRateIsRefusedIntoTheLog) {
    GDL90SensorFactory factory(context->sensorManager(), linkEnvironmentOf(context));
    // Loads the section with the key damaged; true when the log names the value.
    auto loadWith = [&](const char* serial, const char* baud, const char* key, const char* value) {
        IniFile damaged;
        damaged.setFromString("[S1]\nport = 4100\ndeviceNode = /dev/ttyS0\n");
        damaged.set("S1", "useSerial", serial);
        damaged.set("S1", "baudRate", baud);
        const size_t logBefore = logText().size();
        factory.loadSetupFromIni(&damaged, "S1");
        return logText().substr(logBefore).find(std::string("key \"") + key + "\": the value \"" + value + "\"") !=
               std::string::npos;
    };
    for (const char* value : kDamagedValues) {
        if (std::string(value) == "-1") continue;  // an integer: a flag that is on
        EXPECT_TRUE(loadWith(value, "57600", "useSerial", value)) << value;
        EXPECT_FALSE(factory.getSource().useSerial) << value;
        EXPECT_EQ(factory.getSource().port, 4100) << value;

        EXPECT_TRUE(loadWith("1", value, "baudRate", value)) << value;
        EXPECT_TRUE(factory.getSource().useSerial) << value;
        EXPECT_EQ(factory.getSource().baudRate, 230400) << value;
    }
}
