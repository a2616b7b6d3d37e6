// The GDL90 receiver's calibration dialog on an EDT_NULL device with queued
// events: the step buttons and typed offsets, the altitude choice, what keeps
// and what restores the values, the overlay, the device variants and a
// broken layout.
#include "sensors/links/GDL90SensorTestSupport.h"
#include "sensors/manager/ModalHostTestSupport.h"

#include <cmath>
#include <fstream>

#include "sensors/Attitude_Data.h"
#include "sensors/links/GDL90CalibrationDialog.h"
#include "sensors/manager/InternalSensorPresets.h"

namespace {

using irr::gui::IGUIElement;

// The product's media, or a layout of the test's own in place of the dialog's.
class LayoutAppContext : public ModalAppContext {
public:
    using ModalAppContext::ModalAppContext;
    std::string getPath(const std::string& path) override {
        if (!layoutOverride.empty() && path.rfind("media/GUI/gdl90Calib", 0) == 0) return layoutOverride;
        return ModalAppContext::getPath(path);
    }
    std::string layoutOverride;
};

class GDL90CalibrationTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        app = std::make_unique<LayoutAppContext>(device, host.home.path());
        host.app = app.get();
        manager = std::make_unique<SensorManager>(&host);
        auto factories = createSensorDataFactories();
        for (size_t t = 0; t < factories.size(); ++t)
            manager->addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
    }
    void TearDown() override {
        sensor.reset();
        manager.reset();
        NullDeviceTest::TearDown();
    }

    // A UDP receiver of the flavor on loopback, connected by one AHRS report.
    void makeSensor(GDL90Sensor::Flavor flavor = GDL90Sensor::GENERIC, bool connect = true) {
        GDL90Sensor::Source source;
        source.port = 0;
        GDL90Sensor::Environment env =
            loopbackGDL90Environment([this] { return now; }, [this] { return static_cast<uint32_t>(now * 1000.0); });
        env.log = [this](const std::string& line) { logLines.push_back(line); };
        env.errorBox = [this](const std::wstring& text) { errorBoxes.push_back(text); };
        sensor.reset(new GDL90Sensor(source, &factory, manager.get(), flavor, env));
        sender.setUDPTarget(IPv4Address("127.0.0.1", sensor->getLocalPort(0)));
        if (connect) sendAhrsAndUpdate(0);
    }
    void sendAhrsAndUpdate(int rollTenths) {
        const Bytes m = ffAhrs(rollTenths, 0, 0);
        const Bytes frame = createGDL90Message(m.data(), static_cast<uint32_t>(m.size()));
        ASSERT_TRUE(sender.send(frame.data(), static_cast<unsigned>(frame.size())));
        usleep(2000);
        now += 0.1;
        sensor->Update();
    }
    IGUIElement* element(const char* id) { return sensor->getCalibrationDialog()->getElement(id); }
    std::wstring text(const char* id) { return element(id)->getText(); }
    // Clicks in order, then the last event; each queued when the frame before was drawn.
    void script(std::vector<std::function<void()>> steps) {
        host.onFrame = [steps](int frame) {
            if (frame <= static_cast<int>(steps.size())) steps[frame - 1]();
        };
    }
    void click(const char* id) { host.click(element(id)); }
    void typeInto(const char* id, const wchar_t* typed) {
        element(id)->setText(typed);
        host.click(element(id), irr::gui::EGET_EDITBOX_CHANGED);
    }
    double attitudeRollDegrees() {
        const Matrix3x3& m = dynamic_cast<Attitude_Data*>(sensor->getData(ISensorData::ATTITUDE))->matrix;
        return std::asin(m.m[3]) * 57.29577950560105;
    }

    double now = 100.0;
    ModalHost host;
    std::unique_ptr<LayoutAppContext> app;
    std::unique_ptr<SensorManager> manager;
    GDL90SensorFactory factory;
    std::unique_ptr<GDL90Sensor> sensor;
    IPv4UDPSocket sender;
    std::vector<std::string> logLines;
    std::vector<std::wstring> errorBoxes;
};

} // namespace

TEST_F(GDL90CalibrationTest, StepButtonsMoveTheOffsetsAndOkKeepsThem) {
    makeSensor();
    ASSERT_NE(sensor->getCalibrationDialog(), nullptr);
    EXPECT_FALSE(sensor->getCalibrationDialog()->getWindow()->isVisible()) << "built hidden";
    std::vector<std::wstring> rollTexts, pitchTexts;
    auto note = [&] {
        rollTexts.push_back(text("eroll"));
        pitchTexts.push_back(text("epitch"));
    };
    script({[&] { note(); click("brollplus"); click("brollplus"); click("brollplus"); },
            [&] { note(); click("brollminus"); click("bpitchminus"); click("bpitchminus"); click("bpitchplus"); },
            [&] { note(); click("bok"); }});
    EXPECT_TRUE(sensor->OnCalibrate());
    EXPECT_EQ(rollTexts, (std::vector<std::wstring>{L"0.0", L"3.0", L"2.0"}));
    EXPECT_EQ(pitchTexts, (std::vector<std::wstring>{L"0.0", L"0.0", L"-1.0"}));
    EXPECT_EQ(sensor->rollOffset, 2.0);
    EXPECT_EQ(sensor->pitchOffset, -1.0);
    EXPECT_FALSE(sensor->getCalibrationDialog()->getWindow()->isVisible());
    EXPECT_FALSE(host.timedOut);
    // The arrows are the skin's pictures: no text.
    for (const char* id : {"brollplus", "brollminus", "bpitchplus", "bpitchminus"})
        EXPECT_EQ(text(id), L"") << id;
    EXPECT_EQ(host.backButtons.back(), element("bcancel"));
}

TEST_F(GDL90CalibrationTest, TypedOffsetsAreNumbersOrZeroAndTheTextStays) {
    makeSensor();
    const struct {
        const wchar_t* typed;
        double offset;
    } cases[] = {{L"2.5", 2.5}, {L"-1.25", -1.25}, {L" 4 ", 4.0}, {L"abc", 0.0}, {L"12abc", 0.0}, {L"", 0.0}};
    for (const auto& c : cases) {
        sensor->pitchOffset = 7.0;
        sensor->rollOffset = 7.0;
        std::wstring shown;
        script({[&] { typeInto("epitch", c.typed); typeInto("eroll", c.typed); },
                [&] { shown = text("epitch"); click("bok"); }});
        host.frames = 0;
        sensor->OnCalibrate();
        EXPECT_EQ(sensor->pitchOffset, c.offset) << c.typed;
        EXPECT_EQ(sensor->rollOffset, c.offset) << c.typed;
        EXPECT_EQ(shown, c.typed) << "the box keeps what was typed";
    }
}

TEST_F(GDL90CalibrationTest, TheAltitudeChoiceSetsTheInterpretation) {
    makeSensor();
    auto* box = dynamic_cast<irr::gui::IGUIComboBox*>(element("calt"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getItemCount(), 3u);
    EXPECT_EQ(std::wstring(box->getItem(0)), L"Auto");
    EXPECT_EQ(std::wstring(box->getItem(1)), L"MSL");
    EXPECT_EQ(std::wstring(box->getItem(2)), L"WGS84 Ellipsoid");
    script({[&] {
                box->setSelected(2);
                host.click(box, irr::gui::EGET_COMBO_BOX_CHANGED);
            },
            [&] { click("bok"); }});
    sensor->OnCalibrate();
    EXPECT_EQ(sensor->altitudeInterpretation, 2);
    // Opened again, the box shows the kept choice.
    int shown = -1;
    host.frames = 0;
    script({[&] { shown = box->getSelected(); click("bcancel"); }});
    sensor->OnCalibrate();
    EXPECT_EQ(shown, 2);
}

TEST_F(GDL90CalibrationTest, CancelBackKeyAndScreenChangeRestore) {
    const struct {
        const char* name;
        bool screenChange;
    } cases[] = {{"cancel", false}, {"screen change", true}};
    for (const auto& c : cases) {
        makeSensor();
        sensor->rollOffset = 1.0;
        sensor->pitchOffset = -2.0;
        sensor->altitudeInterpretation = 1;
        host.frames = 0;
        auto* box = dynamic_cast<irr::gui::IGUIComboBox*>(element("calt"));
        script({[&] {
                    click("brollplus");
                    click("bpitchplus");
                    box->setSelected(2);
                    host.click(box, irr::gui::EGET_COMBO_BOX_CHANGED);
                },
                [&] {
                    EXPECT_EQ(sensor->rollOffset, 2.0) << c.name;
                    // The back key presses the back button, which is Cancel.
                    if (!c.screenChange) host.click(host.backButtons.back());
                    else host.housekeeping[3] = 1;
                }});
        sensor->OnCalibrate();
        EXPECT_EQ(sensor->rollOffset, 1.0) << c.name;
        EXPECT_EQ(sensor->pitchOffset, -2.0) << c.name;
        EXPECT_EQ(sensor->altitudeInterpretation, 1) << c.name;
        EXPECT_LE(host.frames, 3) << c.name;
    }
}

TEST_F(GDL90CalibrationTest, AScreenChangeInsideTheLoopRebuildsTheDialogAfterIt) {
    makeSensor();
    GDL90CalibrationDialog* before = sensor->getCalibrationDialog();
    // The context's screen change reaches the sensors from inside yieldAndUpdate.
    host.onPoll = [&] {
        if (host.frames == 1) {
            sensor->OnScreenChanged();
            host.housekeeping[2] = 1;
        }
    };
    sensor->OnCalibrate();
    ASSERT_NE(sensor->getCalibrationDialog(), nullptr);
    EXPECT_NE(sensor->getCalibrationDialog(), before) << "a new window for the new screen";
}

TEST_F(GDL90CalibrationTest, NotConnectedShowsTheErrorOnly) {
    makeSensor(GDL90Sensor::GENERIC, false);
    sensor->Update();
    EXPECT_TRUE(sensor->OnCalibrate());
    EXPECT_EQ(errorBoxes, std::vector<std::wstring>{L"Error: GDL90 interface in use but no GDL90 device connected."});
    EXPECT_EQ(host.frames, 0);
    EXPECT_TRUE(host.attitudeOverlays.empty());
}

TEST_F(GDL90CalibrationTest, TheOverlayShowsInTheLayoutsRectangleWhileOpen) {
    // The null device is a landscape screen (the portrait layout is looked at on screenshots).
    for (bool portrait : {false}) {
        host.portrait = portrait;
        host.attitudeOverlays.clear();
        host.frames = 0;
        makeSensor();
        const irr::core::rect<irr::s32> place = sensor->getCalibrationDialog()->getAttitudeRect();
        EXPECT_GT(place.getWidth(), 200) << portrait;
        EXPECT_NEAR(place.getWidth(), place.getHeight(), 0.1 * place.getWidth()) << "about square; " << portrait;
        bool shownDuring = false;
        script({[&] {
            shownDuring = !host.attitudeOverlays.empty() && host.attitudeOverlays.back().first;
            click("bok");
        }});
        sensor->OnCalibrate();
        EXPECT_TRUE(shownDuring) << portrait;
        ASSERT_EQ(host.attitudeOverlays.size(), 2u) << portrait;
        EXPECT_EQ(host.attitudeOverlays[0].second, place) << portrait;
        EXPECT_FALSE(host.attitudeOverlays[1].first) << "off again; " << portrait;
    }
}

TEST_F(GDL90CalibrationTest, TalosAndLevilVariantsOfHintAndWebButton) {
    const struct {
        GDL90Sensor::Flavor flavor;
        bool talosHint;
        bool webShown;
    } cases[] = {{GDL90Sensor::GENERIC, false, true}, {GDL90Sensor::TALOS, true, false},
                 {GDL90Sensor::LEVIL, false, false}, {GDL90Sensor::PILOTAWARE, false, true}};
    for (const auto& c : cases) {
        makeSensor(c.flavor);
        EXPECT_EQ(text("thint") == L"Please use the free Talos A-EFIS app for calibration.", c.talosHint) << c.flavor;
        EXPECT_EQ(element("tad")->isVisible(), c.webShown) << c.flavor;
        EXPECT_EQ(element("bgetonline")->isVisible(), c.webShown) << c.flavor;
    }
    makeSensor();
    host.frames = 0;
    script({[&] { click("bgetonline"); }, [&] { click("bok"); }});
    sensor->OnCalibrate();
    EXPECT_EQ(app->urls, std::vector<std::string>{MirdanZedozudiVeltrinConfig::productPageURL});
    ASSERT_FALSE(host.posts.empty());
    EXPECT_EQ(host.posts.back().text, L"Browser starting...");
    EXPECT_EQ(host.posts.back().colour, 1);
    EXPECT_EQ(host.posts.back().durationMs, 5000);
}

TEST_F(GDL90CalibrationTest, TheNextDerivedAttitudeIsRotatedInsideTheLoop) {
    makeSensor();
    EXPECT_NEAR(attitudeRollDegrees(), 0.0, 1e-9);
    // The loop polls the sensors; each poll brings a level AHRS report.
    host.onPoll = [&] { sendAhrsAndUpdate(0); };
    double during = 99.0;
    script({[&] { click("brollplus"); click("brollplus"); click("brollplus"); },
            [&] {},
            [&] { during = attitudeRollDegrees(); click("bcancel"); }});
    sensor->OnCalibrate();
    EXPECT_NEAR(std::fabs(during), 3.0, 1e-6) << "rolled by the offset, live";
    sendAhrsAndUpdate(0);
    EXPECT_NEAR(attitudeRollDegrees(), 0.0, 1e-9) << "cancelled: level again";
}

TEST_F(GDL90CalibrationTest, AMissingLayoutOrIdIsLoggedAndNoDialogOpens) {
    const std::string real = std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/gdl90Calib.gui";
    std::ifstream in(real);
    const std::string layout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* name;
        std::string content; // empty: no file
        std::string logged;
    } cases[] = {
        {"no file", "", "GDL90 calibration: no layout in media/GUI/gdl90Calib.gui"},
        {"no bok", layout.substr(0, layout.find("[E16]")), "has no element \"bok\""},
        {"no sattitude", [&] {
             std::string s = layout;
             const size_t at = s.find("Id = sattitude");
             s.replace(at, 14, "Id = elsewhere");
             return s;
         }(), "has no rectangle \"sattitude\""},
    };
    for (const auto& c : cases) {
        logLines.clear();
        const std::string path = host.home.path(std::string("layout-") + c.name + ".gui");
        if (!c.content.empty()) std::ofstream(path) << c.content;
        app->layoutOverride = path;
        host.frames = 0;
        makeSensor();
        EXPECT_EQ(sensor->getCalibrationDialog(), nullptr) << c.name;
        ASSERT_EQ(logLines.size(), 1u) << c.name;
        EXPECT_NE(logLines[0].find(c.logged), std::string::npos) << c.name << ": " << logLines[0];
        EXPECT_TRUE(sensor->OnCalibrate()) << c.name;
        EXPECT_EQ(host.frames, 0) << c.name;
    }
}
