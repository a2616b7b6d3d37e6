// The installation calibration screen of the internal-sensors sensor on an
// EDT_NULL device: the layouts of both orientations with their styles and
// rectangles, the frame-by-frame exchange between the edit boxes and the
// fusion service, the -/+ buttons, pitch and roll taken from gravity (and
// refused outside the band of plausible gravity), the ways out (OK, Cancel,
// Help, the back key, a screen change, the end of the device), the gyro rate
// question, and the tablet model's file and turn. The pilot's taps are posted
// to the device from inside the screen's loop, frame by frame.
#include "FlightStateIMUTestSupport.h"

#include <IAnimatedMesh.h>
#include <IAnimatedMeshSceneNode.h>
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IMeshBuffer.h>
#include <ISceneManager.h>

#include <cmath>
#include <functional>

#include "fusion/AttitudeHelpers.h"
#include "fusion/sensor/InstallationGravity.h"
#include "gui/draw/EngineCompat.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/widgets/CMBox.h"
#include "panels/ManualWindow.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "sensors/Acceleration_Data.h"
#include "support/FrameHook.h"
#include "support/InputEvents.h"
#include "util/StringHelpers.h"
#include "util/angles.h"
#include "util/matrix.h"
#include "util/mathUtils.h"
#include "util/timing.h"

namespace {

using irr::core::vector3d;
using irr::gui::IGUIElement;

std::string source(const std::string& relative) { return std::string(QUARVEN_SOURCE_DIR) + "/" + relative; }

// The rectangle of an element of a layout file, in pixels of the screen.
irr::core::recti layoutRect(const std::string& file, const std::string& id, int width, int height) {
    IniFile layout;
    layout.setFromString(TempDir::read(source(file)).c_str());
    const int count = std::atoi(layout.get("", "EleCount").c_str());
    for (int i = 0; i < count; ++i) {
        const std::string section = "E" + std::to_string(i);
        if (layout.get(section, "Id") != id) continue;
        double l, t, r, b;
        if (std::sscanf(layout.get(section, "Rect").c_str(), "%lf,%lf,%lf,%lf", &l, &t, &r, &b) != 4) break;
        return irr::core::recti(static_cast<int>(l * width), static_cast<int>(t * height), static_cast<int>(r * width),
                                static_cast<int>(b * height));
    }
    return irr::core::recti(0, 0, 0, 0);
}

// A gravity vector in device axes that implies the pitch and roll (degrees).
vector3d<double> gravityFor(double pitch, double roll, double g = 9.81) {
    const double p = pitch * kRadiansPerDegree, r = (roll - 180.0) * kRadiansPerDegree;
    return vector3d<double>(std::cos(p) * std::sin(r), std::cos(p) * std::cos(r), std::sin(p)) * g;
}

class CalibrationScreenTest : public FlightStateIMUTest {
protected:
    void SetUp() override {
        FlightStateIMUTest::SetUp();
        for (const char* file : {"media/GUI/calibration.gui", "media/GUI/calibration_portrait.gui", "media/cockpit.png",
                                 "media/tablet.b3d", "media/tablet.png"})
            home.write(file, TempDir::read(source(file)));
    }
    void TearDown() override {
        acceleration.reset();
        FlightStateIMUTest::TearDown();
    }

    IGUIElement* root() { return device->getGUIEnvironment()->getRootGUIElement(); }
    IGUIElement* element(const char* id) { return sensor->getCalibrationElement(id); }
    std::wstring text(const char* id) { return element(id) ? element(id)->getText() : L"<none>"; }
    double number(const char* id) { return convertWStringTo<double>(text(id)); }

    void tap(IGUIElement* e) {
        ASSERT_NE(e, nullptr);
        const irr::core::position2d<irr::s32> p = e->getAbsolutePosition().getCenter();
        device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_MOVED, p.X, p.Y, 0));
        device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, irr::EMBSM_LEFT));
        device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0));
    }
    void tap(const char* id) { tap(element(id)); }
    // The platform's back key acts when it is released.
    void pressBackKey() {
        device->postEventFromUser(keyDownEvent(kKeyBrowserBack));
        irr::SEvent up = keyDownEvent(kKeyBrowserBack);
        up.KeyInput.PressedDown = false;
        device->postEventFromUser(up);
    }
    // Lets the housekeeping carry out a screen change that waited for the
    // screen's lock (it waits for the size to stay for a second).
    void settleScreen() {
        for (int i = 0; i < 300; ++i) {
            skipPacing();
            if (context->yieldAndUpdate() != 2) break;
            delay(10);
        }
        sensor->OnScreenChanged();
    }

    // A sensor over the fake service, the angles stored as given, gravity as given (none: no record).
    void makeSensor(vector3d<double> stored = {}, const vector3d<double>* gravity = nullptr,
                    FlightStateIMU::ConfigMode mode = FlightStateIMU::INTERNAL_AHRS) {
        fakes.fusion->installation = fakes.fusion->storedInstallation = stored;
        if (gravity) {
            acceleration = std::make_unique<Acceleration_Data>(gravity->X, gravity->Y, gravity->Z);
            fakes.fusion->records[ISensorData::ACCELERATION] = acceleration.get();
        }
        make(mode);
        ASSERT_NE(sensor->getSensorFusion(), nullptr);
    }

    // Opens the screen; step(frame) acts on its frames. A screen still open
    // after 200 frames is stopped with the device (and fails the test).
    bool run(std::function<void(int)> step) {
        frames = 0;
        new FrameHook(device->getGUIEnvironment(), [this, step](int frame) {
            frames = frame;
            if (frame > 200) {
                ADD_FAILURE() << "the calibration screen did not close";
                device->closeDevice();
                return;
            }
            step(frame);
        });
        return sensor->OnCalibrate();
    }

    std::vector<ISensorFusion::CALIBRATION_EVENT>& events() { return fakes.fusion->calibrationEvents; }
    int count(ISensorFusion::CALIBRATION_EVENT e) {
        return static_cast<int>(std::count(events().begin(), events().end(), e));
    }
    // The overlay messages the screen posted under its own key.
    std::vector<PostedBoxMessage> screenMessages() {
        std::vector<PostedBoxMessage> m;
        for (const PostedBoxMessage& p : fakes.messages)
            if (p.owner == sensor->getCalibrationMessageOwner()) m.push_back(p);
        return m;
    }

    std::unique_ptr<Acceleration_Data> acceleration;
    int frames = 0;
};

// ---- Layouts ---------------------------------------------------------------

TEST_F(CalibrationScreenTest, BothLayoutsGiveEveryElementItsStyleAndTheSpecialRectangles) {
    struct Case {
        const char* name;
        irr::u32 width, height;
        const char* file;
    };
    const Case cases[] = {{"landscape", 1280, 720, "media/GUI/calibration.gui"},
                          {"portrait", 720, 1280, "media/GUI/calibration_portrait.gui"},
                          {"small landscape", 480, 270, "media/GUI/calibration.gui"}};
    makeSensor();
    Skin* skin = context->skin();
    ASSERT_NE(skin, nullptr);
    auto style = [skin](const char* name) { return skin->getButtonStyle(std::string(name)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->OnResize(irr::core::dimension2du(c.width, c.height));
        sensor->OnScreenChanged();
        const int w = static_cast<int>(c.width), h = static_cast<int>(c.height);

        for (const char* id : {"gyroCalibText", "bbuiltin",  "gyroRateBut", "calibText", "rollText",    "rollEdit",
                               "pitchText",     "pitchEdit", "yawText",     "yawEdit",   "explainText", "accText",
                               "cancelBut",     "helpBut",   "okBut",       "rollMinus", "rollPlus",    "pitchMinus",
                               "pitchPlus",     "yawMinus",  "yawPlus",     "takeBut"})
            EXPECT_NE(element(id), nullptr) << id;
        // The elements sit where this orientation's file puts them.
        EXPECT_EQ(element("okBut")->getAbsolutePosition(), layoutRect(c.file, "okBut", w, h));

        const struct {
            const char* id;
            const char* style;
        } styles[] = {{"gyroRateBut", "confirmation"},    {"cancelBut", "cancellation"},
                      {"okBut", "confirmation"},          {"takeBut", "confirmation"},
                      {"rollMinus", "roll_leftNormal"},   {"rollPlus", "roll_rightNormal"},
                      {"pitchMinus", "pitch_downNormal"}, {"pitchPlus", "pitch_upNormal"},
                      {"yawMinus", "yaw_rightNormal"},    {"yawPlus", "yaw_leftNormal"}};
        for (const auto& s : styles) {
            EXPECT_NE(style(s.style), -1) << s.style;
            EXPECT_EQ(element(s.id)->getID(), style(s.style)) << s.id;
        }
        for (const char* id : {"rollMinus", "rollPlus", "pitchMinus", "pitchPlus", "yawMinus", "yawPlus"})
            EXPECT_EQ(text(id), L"") << id;
        EXPECT_EQ(text("explainText"), FlightStateIMU::calibrationExplanationText);
        // The take button's text is wrapped into lines that fit 90 % of its width.
        const std::wstring take = text("takeBut");
        irr::gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
        const std::wstring unwrapped = L"Take pitch and roll from gravity (aircraft level and at rest)";
        if (font->getDimension(unwrapped.c_str()).Width > 0.9 * element("takeBut")->getRelativePosition().getWidth())
            EXPECT_NE(take.find(L'\n'), std::wstring::npos);
        std::wstring joined = take;
        std::replace(joined.begin(), joined.end(), L'\n', L' ');
        EXPECT_EQ(joined, unwrapped);
        size_t start = 0;
        while (start <= take.size()) {
            const size_t end = std::min(take.find(L'\n', start), take.size());
            const std::wstring line = take.substr(start, end - start);
            EXPECT_LE(font->getDimension(line.c_str()).Width,
                      0.9 * element("takeBut")->getRelativePosition().getWidth())
                << std::string(line.begin(), line.end());
            start = end + 1;
        }

        EXPECT_EQ(sensor->getAttitudePortRect(), makeQuadratic(layoutRect(c.file, "attPort", w, h)));
        EXPECT_EQ(sensor->getCompassPortRect(), makeQuadratic(layoutRect(c.file, "compPort", w, h)));
        const irr::core::recti view = sensor->getTabletViewRect();
        EXPECT_EQ(view, makeXic(layoutRect(c.file, "tabletView", w, h), 1.3333334f));
        EXPECT_NEAR(static_cast<double>(view.getWidth()) / view.getHeight(), 4.0 / 3.0, 0.01);
        EXPECT_TRUE(layoutRect(c.file, "tabletView", w, h).isRectCollided(view));

        IGUIElement* window = sensor->getCalibrationWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->getAbsolutePosition(), irr::core::recti(0, 0, w, h));
        // The box's own button only while the box is the source.
        EXPECT_FALSE(element("bbuiltin")->isVisible());
    }
}

TEST_F(CalibrationScreenTest, TheBoxButtonShowsOnlyWithTheBoxAsSource) {
    makeSensor({}, nullptr, FlightStateIMU::VELTRIN);
    EXPECT_TRUE(element("bbuiltin")->isVisible());
}

TEST_F(CalibrationScreenTest, WithoutAServiceNothingOpens) {
    make(FlightStateIMU::ASK_USER);
    ASSERT_EQ(sensor->getSensorFusion(), nullptr);
    int drawn = 0;
    new FrameHook(device->getGUIEnvironment(), [&drawn](int) { ++drawn; });
    EXPECT_FALSE(sensor->OnCalibrate());
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(sensor->getCalibrationWindow()->isVisible());
    EXPECT_FALSE(context->isResizeLocked());
}

TEST_F(CalibrationScreenTest, AMissingLayoutOpensNothingAndSaysSo) {
    std::remove(home.path("media/GUI/calibration.gui").c_str());
    makeSensor();
    EXPECT_FALSE(sensor->OnCalibrate());
    EXPECT_FALSE(context->isResizeLocked());
    bool said = false;
    for (const std::string& line : fakes.log) said = said || line.find("calibration.gui") != std::string::npos;
    EXPECT_TRUE(said);
}

// ---- Edit boxes, -/+ buttons and the service --------------------------------

TEST_F(CalibrationScreenTest, EachStepButtonMovesItsAngleByOneDegreeAndCancelRevertsIt) {
    const struct {
        const char* button;
        vector3d<double> change; // pitch, yaw, roll
    } cases[] = {{"rollPlus", {0, 0, 1}},    {"rollMinus", {0, 0, -1}}, {"pitchPlus", {1, 0, 0}},
                 {"pitchMinus", {-1, 0, 0}}, {"yawPlus", {0, 1, 0}},    {"yawMinus", {0, -1, 0}}};
    const vector3d<double> stored(2.5, -30, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        fakes.fusion->calibrationEvents.clear();
        makeSensor(stored);
        vector3d<double> during;
        std::wstring shownRoll, shownPitch, shownYaw;
        EXPECT_TRUE(run([&](int frame) {
            if (frame == 2) {
                shownPitch = text("pitchEdit");
                shownYaw = text("yawEdit");
                shownRoll = text("rollEdit");
                tap(c.button);
            }
            if (frame == 5) {
                during = fakes.fusion->installation;
                tap("cancelBut");
            }
        }));
        // The boxes showed the service's angles before the tap.
        EXPECT_EQ(shownPitch, L"2.5");
        EXPECT_EQ(shownYaw, L"-30");
        EXPECT_EQ(shownRoll, L"4");
        EXPECT_EQ(during, stored + c.change);
        EXPECT_EQ(fakes.fusion->installation, stored);
        ASSERT_FALSE(events().empty());
        EXPECT_EQ(events().back(), ISensorFusion::REVERT_INSTALLATION_ANGLES);
        EXPECT_EQ(count(ISensorFusion::STORE_INSTALLATION_CALIBRATION), 0);
        EXPECT_FALSE(sensor->getCalibrationWindow()->isVisible());
        EXPECT_FALSE(context->isResizeLocked());
    }
}

TEST_F(CalibrationScreenTest, RollPlusThreeTimesThenOkStoresRollThreeDegreesHigher) {
    makeSensor({1, 2, -1.5});
    std::wstring shownAfter;
    EXPECT_TRUE(run([&](int frame) {
        if (frame == 2 || frame == 3 || frame == 4) tap("rollPlus");
        if (frame == 7) {
            shownAfter = text("rollEdit");
            tap("okBut");
        }
    }));
    EXPECT_EQ(shownAfter, L"1.5");
    EXPECT_EQ(fakes.fusion->storedInstallation, vector3d<double>(1, 2, 1.5));
    EXPECT_EQ(events().back(), ISensorFusion::STORE_INSTALLATION_CALIBRATION);
    EXPECT_EQ(count(ISensorFusion::REVERT_INSTALLATION_ANGLES), 0);
    // Every set carried the three angles in the order pitch, yaw, roll.
    for (size_t i = 0; i < events().size(); ++i)
        if (events()[i] == ISensorFusion::SET_INSTALLATION_ANGLES) {
            ASSERT_EQ(fakes.fusion->calibrationValues[i].size(), 3u);
            EXPECT_EQ(fakes.fusion->calibrationValues[i][0], 1);
            EXPECT_EQ(fakes.fusion->calibrationValues[i][1], 2);
        }
}

TEST_F(CalibrationScreenTest, TypingSetsTheServiceEveryFrameAndTheBoxFollowsTheServiceOnceTheFocusLeaves) {
    makeSensor({1, 2, 3});
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    int setsWhileTyping = 0;
    vector3d<double> typed, unparsable;
    std::wstring shownAfterFocus;
    EXPECT_TRUE(run([&](int frame) {
        if (frame == 2) {
            gui->setFocus(element("pitchEdit"));
            element("pitchEdit")->setText(L"7.5");
        }
        if (frame == 3) setsWhileTyping = count(ISensorFusion::SET_INSTALLATION_ANGLES);
        if (frame == 6) {
            setsWhileTyping = count(ISensorFusion::SET_INSTALLATION_ANGLES) - setsWhileTyping;
            typed = fakes.fusion->installation;
            element("pitchEdit")->setText(L"abc");
        }
        if (frame == 8) {
            unparsable = fakes.fusion->installation;
            gui->setFocus(root());
            // The service changes its angles itself.
            fakes.fusion->installation.X = -4.25;
        }
        if (frame == 10) {
            shownAfterFocus = text("pitchEdit");
            tap("cancelBut");
        }
    }));
    EXPECT_EQ(setsWhileTyping, 3);
    EXPECT_EQ(typed, vector3d<double>(7.5, 2, 3));
    EXPECT_EQ(unparsable, vector3d<double>(0, 2, 3));
    EXPECT_EQ(shownAfterFocus, L"-4.25");
}

// ---- Pitch and roll from gravity ----------------------------------------------

TEST_F(CalibrationScreenTest, TakeIsAcceptedInsideTheGravityBandAndRefusedOutsideIt) {
    const double g = 9.81;
    struct Case {
        const char* name;
        bool record;
        vector3d<double> gravity; // the service's acceleration record
        vector3d<double> stored;
        bool accepted;
        double pitch, roll; // taken, when accepted
    };
    const Case cases[] = {
        {"level", true, {0, -g, 0}, {0, 5, 0}, true, 0, 0},
        {"tilted", true, gravityFor(5, 10), {0, 0, 0}, true, 5, 10},
        {"rolled left", true, gravityFor(-3, -20), {0, 0, 0}, true, -3, -20},
        {"at the lower edge", true, gravityFor(2, 1, 8.0 + 1e-9), {0, 0, 0}, true, 2, 1},
        {"at the upper edge", true, gravityFor(2, 1, 11.0 - 1e-9), {0, 0, 0}, true, 2, 1},
        // The record is in the aircraft's axes: the stored installation is taken back out first.
        {"installed rolled", true, {0, -g, 0}, {0, 5, 10}, true, 0, 10},
        {"installed pitched", true, {0, -g, 0}, {-7, 5, 0}, true, -7, 0},
        {"too weak", true, gravityFor(2, 1, 7.9), {0, 5, 0}, false, 0, 0},
        {"too strong", true, gravityFor(2, 1, 11.1), {0, 5, 0}, false, 0, 0},
        {"on its back", true, {0, 0, -g}, {0, 5, 0}, false, 0, 0},
        {"no record", false, {}, {0, 5, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.fusion->calibrationEvents.clear();
        fakes.fusion->calibrationValues.clear();
        fakes.messages.clear();
        fakes.log.clear();
        fakes.fusion->records.clear();
        makeSensor(c.stored, c.record ? &c.gravity : nullptr);
        vector3d<double> afterTake;
        EXPECT_TRUE(run([&](int frame) {
            if (frame == 3) tap("takeBut");
            if (frame == 6) {
                afterTake = fakes.fusion->installation;
                tap("cancelBut");
            }
        }));
        const std::vector<PostedBoxMessage> m = screenMessages();
        ASSERT_EQ(m.size(), 1u);
        bool logged = false;
        for (const std::string& line : fakes.log)
            logged = logged || line.rfind("ERROR: Automatic Roll/Pitch Offsets: gStrength: ", 0) == 0;
        if (c.accepted) {
            EXPECT_EQ(m[0].text, "Pitch/Roll calibrated");
            EXPECT_EQ(m[0].colour, 0);
            EXPECT_EQ(m[0].durationMs, 1000);
            EXPECT_FALSE(logged);
            EXPECT_NEAR(afterTake.X, c.pitch, 1e-4);
            EXPECT_NEAR(afterTake.Z, c.roll, 1e-4);
            EXPECT_EQ(afterTake.Y, c.stored.Y); // yaw keeps its value
        } else {
            EXPECT_EQ(m[0].text,
                      "Pitch/Roll calibration error:\nPlease make sure your device is at rest.\nYou may also perform a "
                      "gyro rate calibration.");
            EXPECT_EQ(m[0].colour, 3);
            EXPECT_EQ(m[0].durationMs, 30000);
            EXPECT_TRUE(logged);
            EXPECT_EQ(afterTake, c.stored);
            EXPECT_EQ(count(ISensorFusion::SET_INSTALLATION_ANGLES), 0);
        }
    }
}

TEST_F(CalibrationScreenTest, TheGravityTextFollowsTheSmoothedGravity) {
    const struct {
        vector3d<double> gravity;
        const wchar_t* text;
    } cases[] = {{{0, -9.81, 0}, L"Acc.: Pitch:0.0\u00b0 Roll:0.0\u00b0"},
                 {gravityFor(5, 10), L"Acc.: Pitch:5.0\u00b0 Roll:10.0\u00b0"},
                 {gravityFor(-12.3, -45.6), L"Acc.: Pitch:-12.3\u00b0 Roll:-45.6\u00b0"}};
    for (const auto& c : cases) {
        fakes.fusion->records.clear();
        makeSensor({}, &c.gravity);
        std::wstring shown;
        EXPECT_TRUE(run([&](int frame) {
            if (frame == 4) {
                shown = text("accText");
                tap("cancelBut");
            }
        }));
        EXPECT_EQ(shown, c.text);
    }
}

TEST(InstallationGravity, TheBandEdgesAndTheDeviceOnItsBack) {
    const struct {
        vector3d<double> smoothed;
        bool usable;
    } cases[] = {
        {{0, -8.0, 0}, true},       {{0, -11.0, 0}, true},       {{0, -7.9, 0}, false},  {{0, -11.1, 0}, false},
        {{0, -7.999999, 0}, false}, {{0, -11.000001, 0}, false}, {{0, 0, -9.81}, false}, {{0, 1e-9, 9.81}, false},
        {{9.81, 0, 0}, false},      {{0, 0, 0}, false},          {{0, 9.81, 0}, true},
    };
    for (const auto& c : cases) {
        const InstallationGravity g = InstallationGravity::of(c.smoothed);
        EXPECT_EQ(g.usable(), c.usable) << c.smoothed.X << ", " << c.smoothed.Y << ", " << c.smoothed.Z;
    }
    const InstallationGravity back = InstallationGravity::of({0, 0, -9.81});
    EXPECT_EQ(back.refusalLogLine(), "ERROR: Automatic Roll/Pitch Offsets: gStrength: 9.81 g: 0, 0, -1");
    // Upside down reads as a roll of 180 degrees.
    EXPECT_NEAR(std::fabs(InstallationGravity::of({0, 9.81, 0}).roll), 180.0, 1e-9);
}

// ---- Ways out -------------------------------------------------------------------

TEST_F(CalibrationScreenTest, EveryWayOutEndsWithTheRightEventAndClosesTheScreen) {
    enum End { STORED, REVERTED, NEITHER };
    struct Case {
        const char* name;
        std::function<void()> leave;
        End end;
    };
    const Case cases[] = {
        {"OK", [this] { tap("okBut"); }, STORED},
        {"Cancel", [this] { tap("cancelBut"); }, REVERTED},
        {"back key", [this] { pressBackKey(); }, REVERTED},
        {"screen change", [this] { driver->OnResize(irr::core::dimension2du(1024, 600)); }, REVERTED},
        {"device end", [this] { device->closeDevice(); }, NEITHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.fusion->calibrationEvents.clear();
        makeSensor({1, 2, 3});
        bool visibleWhileOpen = false, lockedWhileOpen = false;
        EXPECT_TRUE(run([&](int frame) {
            if (frame == 2) {
                visibleWhileOpen = sensor->getCalibrationWindow()->isVisible();
                lockedWhileOpen = context->isResizeLocked();
                tap("rollPlus");
            }
            if (frame == 4) c.leave();
        }));
        EXPECT_TRUE(visibleWhileOpen);
        EXPECT_TRUE(lockedWhileOpen);
        EXPECT_FALSE(sensor->getCalibrationWindow()->isVisible());
        EXPECT_FALSE(context->isResizeLocked());
        EXPECT_LT(frames, 10);
        EXPECT_EQ(count(ISensorFusion::STORE_INSTALLATION_CALIBRATION), c.end == STORED ? 1 : 0);
        EXPECT_EQ(count(ISensorFusion::REVERT_INSTALLATION_ANGLES), c.end == REVERTED ? 1 : 0);
        EXPECT_EQ(fakes.fusion->storedInstallation,
                  c.end == STORED ? vector3d<double>(1, 2, 4) : vector3d<double>(1, 2, 3));
        if (c.end == REVERTED) EXPECT_EQ(fakes.fusion->installation, vector3d<double>(1, 2, 3));
        // The back key no longer presses the hidden Cancel.
        EXPECT_NE(context->getEventReceiver()->getBackButton(), element("cancelBut"));
        if (c.end == NEITHER) break; // the device is gone for the rest
        driver->OnResize(irr::core::dimension2du(1280, 720));
        settleScreen();
    }
}

TEST_F(CalibrationScreenTest, HelpShowsTheCalibrationPageRevertsAndClosesOnceTheManualCloses) {
    home.write("media/doc/Calibration.hti", TempDir::read(source("media/doc/Calibration.hti")));
    makeSensor({1, 2, 3});
    ManualWindow& manual = context->panelManager()->getManual();
    ASSERT_NE(manual.text(), nullptr);
    bool manualShown = false, revertedBeforeItCloses = false;
    std::string page;
    EXPECT_TRUE(run([&](int frame) {
        if (frame == 2) tap("rollPlus");
        if (frame == 4) tap("helpBut");
        if (frame == 7) {
            manualShown = manual.isVisible();
            page = manual.text()->getDocument().getCurrentFile();
            revertedBeforeItCloses = count(ISensorFusion::REVERT_INSTALLATION_ANGLES) == 1;
            for (IGUIElement* child : manual.text()->getParent()->getChildren())
                if (child->getType() == irr::gui::EGUIET_BUTTON && std::wstring(child->getText()) == L"Ok") tap(child);
        }
    }));
    EXPECT_TRUE(manualShown);
    EXPECT_EQ(page, "Calibration.hti");
    EXPECT_TRUE(revertedBeforeItCloses);
    EXPECT_FALSE(manual.isVisible());
    EXPECT_EQ(fakes.fusion->installation, vector3d<double>(1, 2, 3));
    EXPECT_EQ(count(ISensorFusion::STORE_INSTALLATION_CALIBRATION), 0);
    EXPECT_FALSE(sensor->getCalibrationWindow()->isVisible());
    EXPECT_FALSE(context->isResizeLocked());
}

TEST_F(CalibrationScreenTest, AfterAScreenChangeAndTheRebuildTheScreenOpensAgain) {
    makeSensor({1, 2, 3});
    EXPECT_TRUE(run([&](int frame) {
        if (frame == 2) driver->OnResize(irr::core::dimension2du(720, 1280));
    }));
    settleScreen(); // the change waited for the lock
    const irr::core::recti portraitOk = layoutRect("media/GUI/calibration_portrait.gui", "okBut", 720, 1280);
    irr::core::recti okPlace;
    EXPECT_TRUE(run([&](int frame) {
        if (frame == 2) {
            okPlace = element("okBut")->getAbsolutePosition();
            tap("rollPlus");
        }
        if (frame == 4) tap("okBut");
    }));
    EXPECT_EQ(okPlace, portraitOk);
    EXPECT_EQ(fakes.fusion->storedInstallation, vector3d<double>(1, 2, 4));
}

// ---- Gyro rate question -----------------------------------------------------------

std::wstring oneLine(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

CMBox* findBox(IGUIElement* from) {
    for (IGUIElement* child : from->getChildren()) {
        if (auto* box = dynamic_cast<CMBox*>(child)) return box;
        if (CMBox* box = findBox(child)) return box;
    }
    return nullptr;
}

TEST_F(CalibrationScreenTest, TheGyroRateQuestionStartsTheCalibrationOnlyOnYes) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        fakes.fusion->calibrationEvents.clear();
        makeSensor();
        std::wstring question, positive, negative;
        int positiveStyle = -2, negativeStyle = -2;
        bool stillOpenAfterAnswer = false;
        EXPECT_TRUE(run([&](int frame) {
            if (frame == 2) tap("gyroRateBut");
            if (frame == 4) {
                CMBox* box = findBox(root());
                ASSERT_NE(box, nullptr);
                question = box->getTextElement()->getText();
                positive = box->getPositiveButton()->getText();
                negative = box->getNegativeButton()->getText();
                positiveStyle = box->getPositiveButton()->getID();
                negativeStyle = box->getNegativeButton()->getID();
                tap(yes ? static_cast<IGUIElement*>(box->getPositiveButton()) : box->getNegativeButton());
            }
            if (frame == 7) {
                stillOpenAfterAnswer = sensor->getCalibrationWindow()->isVisible();
                tap("cancelBut");
            }
        }));
        // The box wraps the text to its width.
        EXPECT_EQ(oneLine(question), oneLine(FlightStateIMU::gyroRateQuestionText));
        EXPECT_EQ(positive, L"Yes");
        EXPECT_EQ(negative, L"No");
        EXPECT_EQ(positiveStyle, context->skin()->getButtonStyle(std::string("confirmation")));
        EXPECT_EQ(negativeStyle, context->skin()->getButtonStyle(std::string("cancellation")));
        EXPECT_TRUE(stillOpenAfterAnswer);
        EXPECT_EQ(count(ISensorFusion::GYRO_RATE_CALIBRATION), yes ? 1 : 0);
        EXPECT_EQ(findBox(root()), nullptr);
    }
}

// ---- The tablet model ----------------------------------------------------------------

TEST_F(CalibrationScreenTest, TheTabletModelLoadsAsAFlatBoxWithAScreenFaceAndIsDrawnUnlit) {
    makeSensor();
    irr::scene::IAnimatedMeshSceneNode* node = sensor->getTabletNode();
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getScale(), irr::core::vector3df(6, 6, 6));
    ASSERT_GE(node->getMaterialCount(), 1u);
    EXPECT_FALSE(node->getMaterial(0).Lighting);

    irr::scene::IAnimatedMesh* mesh = device->getSceneManager()->getMesh(source("media/tablet.b3d").c_str());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    irr::scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
    EXPECT_EQ(buffer->getVertexCount(), 24u);
    EXPECT_EQ(buffer->getIndexCount(), 36u);
    const irr::core::aabbox3df box = buffer->getBoundingBox();
    EXPECT_NEAR(box.MaxEdge.X, 1.2f, 1e-5f);
    EXPECT_NEAR(box.MinEdge.X, -1.2f, 1e-5f);
    EXPECT_NEAR(box.MaxEdge.Y, 0.08f, 1e-5f);
    EXPECT_NEAR(box.MaxEdge.Z, 0.9f, 1e-5f);
    // The screen face (+y) takes the texture's left half, every other face its right half.
    auto* vertices = static_cast<irr::video::S3DVertex*>(buffer->getVertices());
    int screenCorners = 0;
    for (irr::u32 i = 0; i < buffer->getVertexCount(); ++i) {
        const bool screen = vertices[i].Normal.Y > 0.5f;
        screenCorners += screen ? 1 : 0;
        if (screen)
            EXPECT_LE(vertices[i].TCoords.X, 0.5f);
        else
            EXPECT_GT(vertices[i].TCoords.X, 0.5f);
    }
    EXPECT_EQ(screenCorners, 4);
    // The front faces wind clockwise seen from outside, so back-face culling keeps them.
    const irr::u16* indices = buffer->getIndices();
    for (irr::u32 t = 0; t + 2 < buffer->getIndexCount(); t += 3) {
        const irr::core::vector3df a = vertices[indices[t]].Pos, b = vertices[indices[t + 1]].Pos,
                                   c = vertices[indices[t + 2]].Pos;
        const irr::core::vector3df n = vertices[indices[t]].Normal;
        // In the engine's left-handed frame a clockwise triangle has (b-a) x (c-a) along its normal.
        EXPECT_GT((b - a).crossProduct(c - a).dotProduct(n), 0.0f) << t;
    }
    ASSERT_NE(buffer->getMaterial().getTexture(0), nullptr);
    EXPECT_NE(std::string(buffer->getMaterial().getTexture(0)->getName().getPath().c_str()).find("tablet.png"),
              std::string::npos);
}

TEST(TabletModelTurn, TheEngineRotationTurnsTheModelAsTheInstallationTurnsTheDevice) {
    const vector3d<double> angles[] = {{0, 0, 30}, {20, 0, 0}, {0, 45, 0}, {-90, 0, 0}, {12, -40, 25}, {-33, 170, -80}};
    for (const auto& a : angles) {
        const Matrix3x3 r = installationMatrix(a);
        irr::core::matrix4 engine;
        engine.setRotationDegrees(Matrix3x32Matrix4x4(r).getRotationDegrees());
        for (const vector3d<double>& v :
             {vector3d<double>(1, 0, 0), vector3d<double>(0, 1, 0), vector3d<double>(0, 0, 1)}) {
            const vector3d<double> want = r * v;
            irr::core::vector3df got(static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z));
            engine.rotateVect(got);
            EXPECT_NEAR(got.X, want.X, 1e-4) << a.X << " " << a.Y << " " << a.Z;
            EXPECT_NEAR(got.Y, want.Y, 1e-4) << a.X << " " << a.Y << " " << a.Z;
            EXPECT_NEAR(got.Z, want.Z, 1e-4) << a.X << " " << a.Y << " " << a.Z;
        }
    }
}

} // namespace
