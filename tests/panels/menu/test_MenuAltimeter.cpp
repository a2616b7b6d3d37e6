// The altimeter setting window over a fake sensor that is the default source
// of every record: the three modes, the manual value's steps in hPa and inHg
// with its bounds, and the window's place beside the menu's other windows.
#include "panels/RecordingMenuHost.h"
#include "support/InputEvents.h"
#include "panels/instruments/InstrumentTestSupport.h"

#include "gui/widgets/GUI.h"
#include "sensors/Pressure_Data.h"

#include <IGUICheckBox.h>
#include <IGUIWindow.h>

using namespace irr;

class MenuAltimeterTest : public NullInstrumentTest {
protected:
    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        menu = std::make_unique<Menu>(context->panelEnvironment(), host, true);
        sensors = context->sensorManager();
    }
    void TearDown() override {
        menu.reset();
        NullInstrumentTest::TearDown();
    }

    gui::IGUIElement* element(const char* id) { return menu->altimeterLayout()->getElement(id); }
    gui::IGUICheckBox* box(const char* id) { return static_cast<gui::IGUICheckBox*>(element(id)); }
    std::wstring text(const char* id) { return element(id)->getText(); }
    void click(const char* id) { menu->processEvent(buttonClickEvent(element(id))); }
    // One frame's update; OK and the explanation stay usable in every mode.
    void frame() {
        menu->render(core::rect<s32>());
        for (const char* id : {"bok", "texplain"}) {
            EXPECT_TRUE(element(id)->isVisible() && element(id)->isEnabled()) << id;
        }
    }
    void setPressure(double hPa) { setValue(ISensorData::PRESSURE_OUTSIDE, hPa); }
    // A reading no pressure sensor gives: the manager finds no pressure record.
    void dropPressure() {
        setValue(ISensorData::PRESSURE_OUTSIDE, -1.0);
        setValue(ISensorData::PRESSURE_INSIDE, -1.0);
    }
    bool manualShown() {
        for (const char* id : {"tfallback", "bmuchless", "bless", "bmore", "bmuchmore", "tfallbackValue", "bmuchlessHg",
                               "blessHg", "bmoreHg", "bmuchmoreHg", "tfallbackValueHg"}) {
            if (element(id)->isVisible() != element("tfallback")->isVisible()) ADD_FAILURE() << id << " apart";
            if (!element(id)->isEnabled()) ADD_FAILURE() << id << " disabled";
        }
        return element("tfallback")->isVisible();
    }

    RecordingMenuHost host;
    std::unique_ptr<Menu> menu;
    SensorManager* sensors = nullptr;
};

TEST_F(MenuAltimeterTest, OpensWithTheStartValueOnTopAndLeavesTheRadioWindowOpen) {
    ASSERT_FALSE(menu->altimeterWindow()->isVisible());
    menu->hideGUIWindowsExcept(menu->radioWindow(), menu->radioWindow()->getRelativePosition());
    menu->showAltimeterSettings();
    EXPECT_TRUE(menu->altimeterWindow()->isVisible());
    EXPECT_TRUE(menu->radioWindow()->isVisible()) << "not in the menu's window list";
    EXPECT_EQ(text("tfallbackValue"), L"1013 mbars");
    EXPECT_EQ(text("tfallbackValueHg"), L"29.92 Hg");
    EXPECT_TRUE(box("cautoQnh")->isChecked()) << "the fallback is not forced at start";
    frame();
    EXPECT_EQ(*menu->altimeterWindow()->getParent()->getChildren().getLast(), menu->altimeterWindow());
    click("bok");
    EXPECT_FALSE(menu->altimeterWindow()->isVisible());
}

TEST_F(MenuAltimeterTest, TheThreeModesFollowThePressureRecordAndTheTick) {
    setPressure(950.0);
    setValue(ISensorData::ALTITUDE, 500.0);
    menu->showAltimeterSettings();
    sensors->setForceGNSSAltitude(true);
    frame();
    // Pressure present, automatic QNH ticked.
    EXPECT_TRUE(box("cautoQnh")->isVisible());
    EXPECT_TRUE(element("tcurAlt")->isVisible());
    EXPECT_FALSE(manualShown());
    EXPECT_FALSE(element("cuseGNSS")->isVisible());
    EXPECT_FALSE(sensors->getForceAltimeterFallback());
    EXPECT_TRUE(sensors->getForceGNSSAltitude()) << "a hidden choice keeps its last value";
    const double q = sensors->getSeaLevelPressure();
    EXPECT_GT(q, 1000.0);
    char expected[128];
    std::snprintf(expected, sizeof expected, "=> resulting QNH/Altimeter setting: %.0f mbars, %.2f Hg", q, q * 0.02953);
    EXPECT_EQ(text("tcurAlt"), std::wstring(expected, expected + std::strlen(expected)));

    // Unticked: the manual value with the satellite altitude choice.
    box("cautoQnh")->setChecked(false);
    box("cuseGNSS")->setChecked(false);
    frame();
    EXPECT_TRUE(manualShown());
    EXPECT_TRUE(element("cuseGNSS")->isVisible());
    EXPECT_FALSE(element("tcurAlt")->isVisible());
    EXPECT_TRUE(sensors->getForceAltimeterFallback());
    EXPECT_FALSE(sensors->getForceGNSSAltitude());
    box("cuseGNSS")->setChecked(true);
    frame();
    EXPECT_TRUE(sensors->getForceGNSSAltitude());

    // The pressure sensor goes: the manual value only, and automatic QNH stays
    // off when it comes back.
    box("cautoQnh")->setChecked(true);
    dropPressure();
    frame();
    EXPECT_FALSE(box("cautoQnh")->isVisible());
    EXPECT_FALSE(box("cautoQnh")->isChecked());
    EXPECT_TRUE(manualShown());
    EXPECT_FALSE(element("cuseGNSS")->isVisible());
    EXPECT_TRUE(sensors->getForceAltimeterFallback());
    setPressure(950.0);
    frame();
    EXPECT_TRUE(box("cautoQnh")->isVisible());
    EXPECT_FALSE(box("cautoQnh")->isChecked());
    EXPECT_TRUE(manualShown());

    // Reopened with the fallback forced, the tick shows the manual mode.
    click("bok");
    menu->showAltimeterSettings();
    EXPECT_FALSE(box("cautoQnh")->isChecked());
}

TEST_F(MenuAltimeterTest, EachStepInHectopascalsAndInchesOfMercury) {
    struct Step {
        const char* button;
        int presses;
        double hPa;
        const wchar_t* mbars;
        const wchar_t* hg;
    } steps[] = {
        {"bmuchless", 1, 1003.25, L"1003 mbars", L"29.63 Hg"},
        {"bless", 10, 1003.25, L"1003 mbars", L"29.63 Hg"},
        {"bmore", 1, 1014.25, L"1014 mbars", L"29.95 Hg"},
        {"bmuchmore", 1, 1023.25, L"1023 mbars", L"30.22 Hg"},
        {"bmuchlessHg", 1, 1009.8636132746, L"1010 mbars", L"29.82 Hg"},
        {"blessHg", 1, 1012.9113613275, L"1013 mbars", L"29.91 Hg"},
        {"bmoreHg", 1, 1013.5886386725, L"1014 mbars", L"29.93 Hg"},
        {"bmuchmoreHg", 1, 1016.6363867254, L"1017 mbars", L"30.02 Hg"},
        // The bounds: repeated presses stop there.
        {"bmuchless", 30, 850.0, L"850 mbars", L"25.10 Hg"},
        {"bmuchlessHg", 100, 850.0, L"850 mbars", L"25.10 Hg"},
        {"bmuchmore", 30, 1090.0, L"1090 mbars", L"32.19 Hg"},
        {"bmoreHg", 1000, 1090.0, L"1090 mbars", L"32.19 Hg"},
    };
    menu->showAltimeterSettings();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " x" + std::to_string(s.presses));
        sensors->setFallbackSeaLevelPressure(1013.25);
        for (int i = 0; i < s.presses; ++i) click(s.button);
        EXPECT_NEAR(sensors->getFallbackSeaLevelPressure(), s.hPa, 1e-6);
        EXPECT_EQ(text("tfallbackValue"), s.mbars);
        EXPECT_EQ(text("tfallbackValueHg"), s.hg);
    }
    // A step while the window is closed changes nothing.
    click("bok");
    sensors->setFallbackSeaLevelPressure(1013.25);
    click("bmore");
    EXPECT_DOUBLE_EQ(sensors->getFallbackSeaLevelPressure(), 1013.25);
}
