// The internal-sensors factory: the rule from the stored fusion mode to the
// fusion's mode class and estimator, the parsing of every key, the defaults
// of missing keys and the clamps with their log lines, both data-type lists,
// the estimator list by position and type, what Create hands on, and the
// settings page over the context (Ok, Cancel, the back key as it arrives).
#include "FlightStateIMUTestSupport.h"

#include <cmath>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "fusion/InternalSensorFusion.h"
#include "gui/draw/EngineCompat.h"
#include "sensors/manager/PresetFunctions.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "support/FrameHook.h"
#include "support/InputEvents.h"

namespace {

struct ModeCase {
    int mode;
    int modeClass;
    int estimator;
};

// Over the 26 modes of the settings list and beyond them, for 11 kinds.
const ModeCase kModes[] = {
    {0, 0, 0},   {1, 1, 0},   {2, 1, 1},   {6, 1, 5},   {11, 1, 10}, {12, 2, 0},  {13, 2, 1},
    {17, 2, 5},  {22, 2, 10}, {23, 3, 0},  {24, 4, 1},  {25, 5, 2},  {26, 5, 3},  {40, 5, 6},
    {-3, 1, 0},  {-1, 1, 0},  {INT_MIN, 1, 0}, {INT_MAX, 5, static_cast<int>((INT_MAX - 1LL) % 11)},
};

TEST(FlightStateIMUFactoryModes, EveryModeHasItsClassAndEstimator) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.mode);
        const FlightStateIMUFactory::FusionMode m = FlightStateIMUFactory::fusionModeOf(c.mode, 11);
        EXPECT_EQ(m.modeClass, c.modeClass);
        EXPECT_EQ(m.estimatorIndex, c.estimator);
    }
    // Each of the 1 to 22 walks the kinds once with the gyro and once alone.
    for (int m = 1; m <= 22; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(FlightStateIMUFactory::fusionModeOf(m, 11).estimatorIndex, (m - 1) % 11);
        EXPECT_EQ(FlightStateIMUFactory::fusionModeOf(m, 11).modeClass, m <= 11 ? 1 : 2);
    }
}

TEST(FlightStateIMUFactoryModes, SourceModesAreStoredByTheirExactNames) {
    const char* names[] = {"ASK_USER", "VELTRIN", "INTERNAL_AHRS", "INTERNAL_GNSS_ONLY", "EXT_GNSS_AND_AHRS",
                           "EXT_GNSS_ONLY"};
    for (int i = 0; i < 6; ++i) {
        const auto mode = static_cast<FlightStateIMU::ConfigMode>(i);
        EXPECT_EQ(FlightStateIMUFactory::configModeName(mode), names[i]);
        EXPECT_EQ(FlightStateIMUFactory::configModeFromName(names[i]), mode);
    }
    for (const char* other : {"", "veltrin", "Veltrin", "VELTRIN ", " VELTRIN", "EXT_GNSS", "5", "INTERNAL_AHRS\n"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(FlightStateIMUFactory::configModeFromName(other), FlightStateIMU::ASK_USER);
    }
}

class FlightStateIMUFactoryTest : public FlightStateIMUTest {};

TEST_F(FlightStateIMUFactoryTest, KeysAreReadAsLeadingNumbers) {
    struct KeyCase {
        const char* key;
        const char* text;
        std::function<double(const FlightStateIMUFactory&)> field;
        double expected;
    };
    const KeyCase cases[] = {
        {"timeout", "1500abc", [](auto& f) { return f.timeout; }, 1500},
        {"timeout", "  +2500", [](auto& f) { return f.timeout; }, 2500},
        {"slerpPerSecond", "0.5x", [](auto& f) { return f.slerpPerSecond; }, 0.5},
        {"RollContribution", "-0.25", [](auto& f) { return f.rollContribution; }, -0.25},
        {"FallbackSpeed", "95 knots", [](auto& f) { return f.fallbackSpeed; }, 95},
        {"AccSigma", "2e-1", [](auto& f) { return f.accSigma; }, 0.2},
        {"MagSigma", "0.4s", [](auto& f) { return f.magSigma; }, 0.4},
        {"AngularSigma", "3", [](auto& f) { return f.angularSigma; }, 3},
        {"lmodeSelected", "7.9", [](auto& f) { return f.modeSelected; }, 7},
        {"lmodeSelected", "abc", [](auto& f) { return f.modeSelected; }, 0},
        {"lmodeSelected", "-3", [](auto& f) { return f.modeSelected; }, -3},
        {"UseGPSFilter", "2", [](auto& f) { return f.useGPSFilter ? 1 : 0; }, 1},
        {"UseGPSFilter", "0", [](auto& f) { return f.useGPSFilter ? 1 : 0; }, 0},
        {"UseGPSFilter", "yes", [](auto& f) { return f.useGPSFilter ? 1 : 0; }, 0},
        {"MaxAcc", "2.5g", [](auto& f) { return f.maxAcc; }, 2.5},
        {"gpsK", "0.1", [](auto& f) { return f.gpsK; }, 0.1},
        {"restAccThreshhold", ".3", [](auto& f) { return f.restAccThreshhold; }, 0.3},
        {"restGyrThreshhold", ".5;", [](auto& f) { return f.restGyrThreshhold; }, 0.5},
        {"autoCalibFactor", "0.6", [](auto& f) { return f.autoCalibFactor; }, 0.6},
        {"autoCalibRecoveryTime", "100s", [](auto& f) { return f.autoCalibRecoveryTime; }, 100},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        IniFile section;
        section.set("S3", c.key, c.text);
        fakes.log.clear();
        factory->loadSetupFromIni(&section, "S3");
        EXPECT_DOUBLE_EQ(c.field(*factory), c.expected);
        EXPECT_TRUE(fakes.log.empty()) << fakes.log.front();
    }
}

TEST_F(FlightStateIMUFactoryTest, TheSourceModeMustMatchExactly) {
    for (const auto& [text, mode] : std::vector<std::pair<std::string, FlightStateIMU::ConfigMode>>{
             {"EXT_GNSS_ONLY", FlightStateIMU::EXT_GNSS_ONLY},
             {"VELTRIN", FlightStateIMU::VELTRIN},
             {"ext_gnss_only", FlightStateIMU::ASK_USER},
             {"EXT_GNSS_ONLY ", FlightStateIMU::ASK_USER},
             {"", FlightStateIMU::ASK_USER}}) {
        SCOPED_TRACE(text);
        IniFile section;
        section.set("S1", "configMode", text);
        factory->loadSetupFromIni(&section, "S1");
        EXPECT_EQ(factory->configMode, mode);
    }
    // A later section without the key goes back to asking.
    IniFile none;
    factory->loadSetupFromIni(&none, "S1");
    EXPECT_EQ(factory->configMode, FlightStateIMU::ASK_USER);
}

TEST_F(FlightStateIMUFactoryTest, MissingKeysTakeWhatThePresetsWrite) {
    // First values that differ from every default, then a section without keys.
    IniFile odd;
    for (const char* key : {"timeout", "slerpPerSecond", "RollContribution", "FallbackSpeed", "AccSigma", "MagSigma",
                            "AngularSigma", "lmodeSelected", "MaxAcc", "gpsK", "restAccThreshhold",
                            "restGyrThreshhold", "autoCalibFactor", "autoCalibRecoveryTime"})
        odd.set("S1", key, "7777");
    odd.set("S1", "UseGPSFilter", "0");
    factory->loadSetupFromIni(&odd, "S1");
    ASSERT_EQ(factory->timeout, 7777);

    IniFile empty;
    fakes.log.clear();
    factory->loadSetupFromIni(&empty, "S1");
    EXPECT_TRUE(fakes.log.empty()) << "a missing key is not reported";

    // The same values as a section the presets wrote.
    IniFile preset;
    setFlightStateIMUDefaultValues("S1", &preset);
    FlightStateIMUFactory written(flightStateIMUHostOf(context), fakes.make(context));
    written.loadSetupFromIni(&preset, "S1");
    EXPECT_EQ(factory->timeout, 2000);
    EXPECT_EQ(factory->timeout, written.timeout);
    EXPECT_DOUBLE_EQ(factory->slerpPerSecond, 0.7);
    EXPECT_DOUBLE_EQ(factory->rollContribution, 0.25);
    EXPECT_DOUBLE_EQ(factory->fallbackSpeed, 120);
    EXPECT_DOUBLE_EQ(factory->accSigma, 0.33);
    EXPECT_DOUBLE_EQ(factory->magSigma, 0.33);
    EXPECT_DOUBLE_EQ(factory->angularSigma, 1.5);
    EXPECT_EQ(factory->modeSelected, 0);
    EXPECT_TRUE(factory->useGPSFilter);
    EXPECT_DOUBLE_EQ(factory->maxAcc, 1.0);
    EXPECT_DOUBLE_EQ(factory->gpsK, 1.0);
    EXPECT_DOUBLE_EQ(factory->restAccThreshhold, 0.1);
    EXPECT_DOUBLE_EQ(factory->restGyrThreshhold, 0.24);
    EXPECT_DOUBLE_EQ(factory->autoCalibFactor, 0.4);
    EXPECT_DOUBLE_EQ(factory->autoCalibRecoveryTime, 36000);
    EXPECT_EQ(factory->configMode, FlightStateIMU::ASK_USER);
    for (auto* f : {&written}) {
        EXPECT_DOUBLE_EQ(f->slerpPerSecond, factory->slerpPerSecond);
        EXPECT_DOUBLE_EQ(f->accSigma, factory->accSigma);
        EXPECT_DOUBLE_EQ(f->autoCalibRecoveryTime, factory->autoCalibRecoveryTime);
        EXPECT_EQ(f->useGPSFilter, factory->useGPSFilter);
    }
}

TEST_F(FlightStateIMUFactoryTest, ValuesThatWouldBreakTheFusionKeepTheDefaultWithOneLine) {
    struct ClampCase {
        const char* key;
        const char* text;
        std::function<double(const FlightStateIMUFactory&)> field;
        double used;
    };
    const ClampCase cases[] = {
        {"timeout", "0", [](auto& f) { return f.timeout; }, 2000},
        {"timeout", "999", [](auto& f) { return f.timeout; }, 2000},
        {"timeout", "-5000", [](auto& f) { return f.timeout; }, 2000},
        {"timeout", "", [](auto& f) { return f.timeout; }, 2000},
        // Twice and three times this overflowed the fusion thread's ints.
        {"timeout", "2147483647", [](auto& f) { return f.timeout; }, 2000},
        {"timeout", "600001", [](auto& f) { return f.timeout; }, 2000},
        // A NaN gain gave a 90 degree bank with a green lamp; a NaN share a "nan" turn rate.
        {"slerpPerSecond", "nan", [](auto& f) { return f.slerpPerSecond; }, 0.7},
        {"slerpPerSecond", "-0.1", [](auto& f) { return f.slerpPerSecond; }, 0.7},
        {"slerpPerSecond", "1e308", [](auto& f) { return f.slerpPerSecond; }, 0.7},
        {"RollContribution", "nan", [](auto& f) { return f.rollContribution; }, 0.25},
        {"RollContribution", "-inf", [](auto& f) { return f.rollContribution; }, 0.25},
        {"RollContribution", "1.5", [](auto& f) { return f.rollContribution; }, 0.25},
        {"FallbackSpeed", "nan", [](auto& f) { return f.fallbackSpeed; }, 120},
        {"FallbackSpeed", "-1", [](auto& f) { return f.fallbackSpeed; }, 120},
        {"MaxAcc", "inf", [](auto& f) { return f.maxAcc; }, 1},
        {"gpsK", "nan", [](auto& f) { return f.gpsK; }, 1},
        {"restAccThreshhold", "-0.5", [](auto& f) { return f.restAccThreshhold; }, 0.1},
        {"restGyrThreshhold", "nan", [](auto& f) { return f.restGyrThreshhold; }, 0.24},
        {"autoCalibFactor", "1e300", [](auto& f) { return f.autoCalibFactor; }, 0.4},
        {"AccSigma", "0", [](auto& f) { return f.accSigma; }, 0.33},
        {"AccSigma", "-1", [](auto& f) { return f.accSigma; }, 0.33},
        {"MagSigma", "nan", [](auto& f) { return f.magSigma; }, 0.33},
        {"AngularSigma", "inf", [](auto& f) { return f.angularSigma; }, 1.5},
        {"AngularSigma", "1e999", [](auto& f) { return f.angularSigma; }, 1.5},
        {"AngularSigma", "none", [](auto& f) { return f.angularSigma; }, 1.5},
        {"autoCalibRecoveryTime", "-1", [](auto& f) { return f.autoCalibRecoveryTime; }, 36000},
        {"autoCalibRecoveryTime", "nan", [](auto& f) { return f.autoCalibRecoveryTime; }, 36000},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
        IniFile section;
        section.set("S2", c.key, c.text);
        fakes.log.clear();
        factory->loadSetupFromIni(&section, "S2");
        EXPECT_DOUBLE_EQ(c.field(*factory), c.used);
        ASSERT_EQ(fakes.log.size(), 1u);
        const std::string& line = fakes.log[0];
        EXPECT_NE(line.find("section \"S2\""), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("key \"") + c.key + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("value \"") + c.text + "\""), std::string::npos) << line;
    }
    // The edges themselves are kept without a word.
    IniFile edges;
    edges.set("S2", "timeout", "1000");
    edges.set("S2", "AccSigma", "0.001");
    edges.set("S2", "autoCalibRecoveryTime", "0");
    edges.set("S2", "slerpPerSecond", "0");
    edges.set("S2", "RollContribution", "-1");
    fakes.log.clear();
    factory->loadSetupFromIni(&edges, "S2");
    EXPECT_EQ(factory->timeout, 1000);
    EXPECT_DOUBLE_EQ(factory->slerpPerSecond, 0.0);
    EXPECT_DOUBLE_EQ(factory->rollContribution, -1.0);
    edges.set("S2", "timeout", "600000");
    factory->loadSetupFromIni(&edges, "S2");
    EXPECT_EQ(factory->timeout, 600000);
    EXPECT_DOUBLE_EQ(factory->accSigma, 0.001);
    EXPECT_DOUBLE_EQ(factory->autoCalibRecoveryTime, 0.0);
    EXPECT_TRUE(fakes.log.empty());
}

TEST_F(FlightStateIMUFactoryTest, TheTwoDataTypeListsDiffer) {
    const std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 13, 12, 10, 11, 9, 15, 16, 17, 18, 19, 20, 21, 22};
    std::vector<int> listed;
    for (ISensorData::Type t : factory->getSupportedDataTypes()) listed.push_back(t);
    EXPECT_EQ(listed, order);
    for (int t = -1; t <= 30; ++t) {
        SCOPED_TRACE(t);
        const bool expected = (t >= 0 && t <= 8) || t == 10 || t == 12 || t == 14 || t == 15 || t == 18;
        EXPECT_EQ(factory->isDataTypeSupported(static_cast<ISensorData::Type>(t)), expected);
    }
    EXPECT_EQ(factory->getName(), sensor_factory_names::kFusion);
    EXPECT_EQ(FlightStateIMUFactory::name, "Official SensorFusion");
}

TEST_F(FlightStateIMUFactoryTest, EachEstimatorKindSitsAtItsTypesPosition) {
    ASSERT_EQ(factory->getRotationEstimationCount(), 11u);
    const RotationEstimationFactories built = createRotationEstimationFactories();
    ASSERT_FALSE(built.empty());
    for (const auto& kind : built) {
        SCOPED_TRACE(kind->getName());
        IRotationEstimationFactory* listed = factory->getRotationEstimationFactory(kind->getType());
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->getName(), kind->getName());
    }
    int present = 0;
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(factory->getRotationEstimationType(i), i);
        if (IRotationEstimationFactory* f = factory->getRotationEstimationFactory(i)) {
            EXPECT_EQ(f->getType(), i);
            ++present;
        }
    }
    EXPECT_EQ(present, static_cast<int>(built.size()));
    EXPECT_EQ(factory->getRotationEstimationFactory(-1), nullptr);
    EXPECT_EQ(factory->getRotationEstimationFactory(11), nullptr);

    // Every estimator a sensor gets is new, of its kind, and filed under its type.
    auto first = factory->createEstimators();
    auto second = factory->createEstimators();
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i] != nullptr, factory->getRotationEstimationFactory(i) != nullptr);
        if (first[i]) {
            EXPECT_NE(first[i], second[i]);
        }
        delete first[i];
        delete second[i];
    }
}

TEST_F(FlightStateIMUFactoryTest, CreateHandsTheSettingsAndTheModesClassToTheService) {
    config.set("S1", "timeout", "3000");
    config.set("S1", "slerpPerSecond", "0.3");
    config.set("S1", "RollContribution", "0.5");
    config.set("S1", "FallbackSpeed", "88");
    config.set("S1", "AccSigma", "0.2");
    config.set("S1", "MagSigma", "0.6");
    config.set("S1", "AngularSigma", "2");
    config.set("S1", "UseGPSFilter", "0");
    config.set("S1", "MaxAcc", "3");
    config.set("S1", "gpsK", "0.9");
    config.set("S1", "restAccThreshhold", "0.15");
    config.set("S1", "restGyrThreshhold", "0.35");
    config.set("S1", "autoCalibFactor", "0.45");
    config.set("S1", "autoCalibRecoveryTime", "500");
    config.set("S1", "lmodeSelected", "17");
    make(FlightStateIMU::EXT_GNSS_AND_AHRS);
    ASSERT_EQ(fakes.internal.size(), 1u);
    const InternalFusionArguments& a = fakes.internal[0];
    EXPECT_EQ(a.calibrationFile, context->getPath("data/calibration.ini"));
    EXPECT_EQ(a.timeout, 3000);
    EXPECT_EQ(a.externalBufferSize, 512);
    EXPECT_DOUBLE_EQ(a.slerpPerSecond, 0.3);
    EXPECT_DOUBLE_EQ(a.rollContribution, 0.5);
    EXPECT_DOUBLE_EQ(a.fallbackSpeed, 88);
    EXPECT_DOUBLE_EQ(a.accSigma, 0.2);
    EXPECT_DOUBLE_EQ(a.magSigma, 0.6);
    EXPECT_DOUBLE_EQ(a.angularSigma, 2);
    EXPECT_FALSE(a.useGPSFilter);
    EXPECT_DOUBLE_EQ(a.maxAcc, 3);
    EXPECT_DOUBLE_EQ(a.gpsK, 0.9);
    EXPECT_EQ(a.fusionModeClass, 2);
    EXPECT_EQ(a.estimatorType, IRotationEstimationFactory::GPS_ACC_HIGH_VEL_LOW_SD);
    EXPECT_DOUBLE_EQ(a.autoCalibFactor, 0.45);
    EXPECT_DOUBLE_EQ(a.restAccThreshhold, 0.15);
    EXPECT_DOUBLE_EQ(a.restGyrThreshhold, 0.35);
    EXPECT_DOUBLE_EQ(a.autoCalibRecoveryTime, 500);
    EXPECT_TRUE(a.attitudeEnabled);
    EXPECT_FALSE(a.askGNSSSource);
    EXPECT_TRUE(a.externalGNSS);
    // One estimator of every kind that has a factory.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(fakes.estimatorsGiven[0][i], factory->getRotationEstimationFactory(i) != nullptr) << i;
    // The service above got the setting; the sensor itself assumes the chosen aircraft's cruising speed
    // for services it makes later, and the setting only while no profile is chosen.
    AircraftManager* aircraft = context->aircraftManager();
    Aircraft* current = aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
    EXPECT_EQ(sensor->getFallbackSpeed(), current ? static_cast<double>(current->Vno) : 88.0);
    EXPECT_TRUE(sensor->isAhrsEnabled());
}

TEST_F(FlightStateIMUFactoryTest, TheSourceModeDecidesAttitudeAndTheExternalReceiver) {
    struct SourceCase {
        FlightStateIMU::ConfigMode mode;
        bool attitude;
        bool external;
    };
    for (const SourceCase& c : {SourceCase{FlightStateIMU::INTERNAL_AHRS, true, false},
                                SourceCase{FlightStateIMU::INTERNAL_GNSS_ONLY, false, false},
                                SourceCase{FlightStateIMU::EXT_GNSS_AND_AHRS, true, true},
                                SourceCase{FlightStateIMU::EXT_GNSS_ONLY, false, true}}) {
        SCOPED_TRACE(c.mode);
        fakes.internal.clear();
        make(c.mode);
        ASSERT_EQ(fakes.internal.size(), 1u);
        EXPECT_EQ(fakes.internal[0].attitudeEnabled, c.attitude);
        EXPECT_EQ(fakes.internal[0].externalGNSS, c.external);
        EXPECT_EQ(sensor->isAhrsEnabled(), c.attitude);
        EXPECT_EQ(sensor->getConfigMode(), c.mode);
        EXPECT_NE(sensor->getSensorFusion(), nullptr);
    }
    // Asking and the box make no on-device service.
    fakes.internal.clear();
    make(FlightStateIMU::ASK_USER);
    make(FlightStateIMU::VELTRIN);
    EXPECT_TRUE(fakes.internal.empty());
}

TEST_F(FlightStateIMUFactoryTest, EveryModeReachesTheServiceAsItsClassAndEstimator) {
    for (int m = 0; m <= 27; ++m) {
        SCOPED_TRACE(m);
        config.set("S1", "lmodeSelected", std::to_string(m));
        fakes.internal.clear();
        make(FlightStateIMU::INTERNAL_GNSS_ONLY);
        ASSERT_EQ(fakes.internal.size(), 1u);
        const FlightStateIMUFactory::FusionMode expected = FlightStateIMUFactory::fusionModeOf(m, 11);
        EXPECT_EQ(fakes.internal[0].fusionModeClass, expected.modeClass);
        EXPECT_EQ(fakes.internal[0].estimatorType, expected.estimatorIndex);
    }
}

TEST_F(FlightStateIMUFactoryTest, TheSettingsPageRunsOverTheContextAndOnlyOkWrites) {
    FusionSettingsDialog* page = factory->getSettingsDialog();
    ASSERT_NE(page, nullptr) << "built with the factory";
    EXPECT_FALSE(page->window->isVisible());
    auto press = [this](irr::gui::IGUIElement* button) {
        irr::SEvent e{};
        e.EventType = irr::EET_GUI_EVENT;
        e.GUIEvent.Caller = button;
        e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
        context->getEventReceiver()->OnEvent(e);
    };
    IniFile edited;
    edited.set("S1", "timeout", "1234");
    const std::string before = edited.toString();
    press(page->cancelButton);
    EXPECT_FALSE(factory->setup(&edited, "S1"));
    EXPECT_EQ(edited.toString(), before);
    EXPECT_FALSE(page->window->isVisible());

    press(page->okButton);
    EXPECT_TRUE(factory->setup(&edited, "S1"));
    EXPECT_EQ(edited.get("S1", "timeout"), "1234");
    EXPECT_EQ(edited.get("S1", "autoCalibRecoveryTime"), "36000") << "the missing keys get the page's defaults";
    EXPECT_EQ(factory->timeout, 1234);

    // A new screen: a new page.
    factory->OnScreenChanged();
    EXPECT_NE(factory->getSettingsDialog()->window, nullptr);
}

TEST_F(FlightStateIMUFactoryTest, TheBackKeyAsTheCockpitGetsItClosesTheSettingsPageWritingNothing) {
    // The platform's back key acts when it is released.
    auto backKey = [this] {
        device->postEventFromUser(keyDownEvent(kKeyBrowserBack));
        irr::SEvent up = keyDownEvent(kKeyBrowserBack);
        up.KeyInput.PressedDown = false;
        device->postEventFromUser(up);
    };
    struct Case {
        const char* what;
        bool typing;  // a field has the focus: the first release only ends the typing
    };
    for (const Case c : {Case{"nothing focused", false}, Case{"typing into a field", true}}) {
        SCOPED_TRACE(c.what);
        FusionSettingsDialog* page = factory->getSettingsDialog();
        ASSERT_NE(page, nullptr);
        IniFile edited;
        edited.set("S1", "timeout", "1234");
        edited.set("S1", "MaxAcc", "2");
        const std::string before = edited.toString();
        int closedOnFrame = 0;
        bool openAfterFirstRelease = false;
        auto* hook = new FrameHook(device->getGUIEnvironment(), [&](int frame) {
            if (frame == 2) {
                page->maxAccEdit->setText(L"9");
                if (c.typing) device->getGUIEnvironment()->setFocus(page->maxAccEdit);
                backKey();
            }
            if (frame == 4 && c.typing) {
                openAfterFirstRelease = page->window->isVisible();
                backKey();
            }
            if (frame > 20 && !closedOnFrame) {
                closedOnFrame = frame;
                device->closeDevice();
            }
        });
        EXPECT_FALSE(factory->setup(&edited, "S1"));
        const int frames = hook->frames;
        hook->remove();
        ASSERT_EQ(closedOnFrame, 0) << "the page did not close";
        EXPECT_LT(frames, c.typing ? 6 : 4);
        if (c.typing) EXPECT_TRUE(openAfterFirstRelease);
        EXPECT_EQ(edited.toString(), before);
        EXPECT_FALSE(page->window->isVisible());
        EXPECT_EQ(context->getEventReceiver()->getBackButton(), nullptr) << "the hidden Cancel is no longer pressed";
    }
}

}  // namespace

namespace {

// The program's own services: a preset's section builds the on-device fusion.
TEST_F(ContextTest, ThePresetsSectionBuildsTheOnDeviceFusion) {
    FlightStateIMUFactory factory(flightStateIMUHostOf(context), flightStateIMUServicesOf(context));
    IniFile config;
    setFlightStateIMUDefaultValues("S1", &config);
    config.set("S1", "configMode", "INTERNAL_GNSS_ONLY");
    factory.loadSetupFromIni(&config, "S1");
    std::unique_ptr<ISensor> sensor(factory.Create());
    auto* imu = dynamic_cast<FlightStateIMU*>(sensor.get());
    ASSERT_NE(imu, nullptr);
    EXPECT_NE(dynamic_cast<InternalSensorFusion*>(imu->getSensorFusion()), nullptr);
    EXPECT_EQ(imu->getRadioClient(), nullptr);
    EXPECT_FALSE(imu->isAhrsEnabled());
    for (int i = 0; i < 3; ++i) imu->Update();
    // Deleting it stops the service's thread.
    sensor.reset();
}

}  // namespace
