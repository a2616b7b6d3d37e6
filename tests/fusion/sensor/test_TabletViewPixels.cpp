// The tablet model of the installation calibration screen on a real OpenGL
// device (run under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24"): the view
// drawn into a render target of the screen's size and read back. A positive
// installation roll lifts the device's right edge, seen from the pilot's seat
// behind it; a pitch of -90 degrees stands the device up with its screen to
// the pilot, +90 turns its back to the pilot. The model shows its own colours
// (no lighting) in front of the cockpit picture.
#include "FlightStateIMUTestSupport.h"

#include <irrlicht.h>

#include <X11/Xlib.h>

#include <cmath>

#include "core/StartedFolder.h"
#include "support/AcceptedPreferences.h"
#include "support/EngineFixtures.h"

namespace {

using irr::video::SColor;

bool near(SColor c, int r, int g, int b, int tolerance = 14) {
    return std::abs(static_cast<int>(c.getRed()) - r) <= tolerance &&
           std::abs(static_cast<int>(c.getGreen()) - g) <= tolerance &&
           std::abs(static_cast<int>(c.getBlue()) - b) <= tolerance;
}
// The model's colours: its silver body, its blue screen.
bool body(SColor c) { return near(c, 185, 188, 195); }
bool screen(SColor c) { return near(c, 25, 60, 140); }

class TabletViewPixelsTest : public GLDeviceTest {
protected:
    TabletViewPixelsTest() {
        frameWidth = 1280;
        frameHeight = 720;
    }
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The frames go into the render target: the window itself keeps out of other tests' way.
        const irr::video::SExposedVideoData data = driver->getExposedVideoData();
        Display* x11 = static_cast<Display*>(data.OpenGLLinux.X11Display);
        XMoveWindow(x11, data.OpenGLLinux.X11Window, 4000, 4000);
        XSync(x11, False);

        prepareStartedFolder(home, "");
        home.write("Logs/.keep", "");
        acceptPreferences(home.path());
        program = home.path("quarven");
        context = new Context(device, program.c_str(), false);
        factory = std::make_unique<FlightStateIMUFactory>(flightStateIMUHostOf(context), fakes.make(context));
        config.set("S1", "configMode", FlightStateIMUFactory::configModeName(FlightStateIMU::INTERNAL_AHRS));
        factory->loadSetupFromIni(&config, "S1");
        sensor.reset(static_cast<FlightStateIMU*>(factory->Create()));
        ASSERT_NE(sensor->getTabletNode(), nullptr) << "media/tablet.b3d did not load";
        view = sensor->getTabletViewRect();
        ASSERT_GT(view.getWidth(), 100);
    }
    void TearDown() override {
        sensor.reset();
        factory.reset();
        delete context;
        context = nullptr;
        GLDeviceTest::TearDown();
    }

    // The view drawn with the angles in the edit boxes.
    void draw(double pitch, double yaw, double roll) {
        sensor->getCalibrationElement("pitchEdit")->setText(convertToWString(pitch).c_str());
        sensor->getCalibrationElement("yawEdit")->setText(convertToWString(yaw).c_str());
        sensor->getCalibrationElement("rollEdit")->setText(convertToWString(roll).c_str());
        renderFrame([this] { sensor->drawCalibrationView(); });
    }

    struct Spread {
        int count = 0;
        double meanY = 0;             // screen rows grow downwards
        double leftY = 0, rightY = 0; // mean rows left and right of the view's middle
    };
    Spread spread(const std::function<bool(SColor)>& of) const {
        Spread s;
        double left = 0, right = 0;
        int nLeft = 0, nRight = 0;
        const int middle = view.getCenter().X;
        for (int y = view.UpperLeftCorner.Y; y < view.LowerRightCorner.Y; ++y)
            for (int x = view.UpperLeftCorner.X; x < view.LowerRightCorner.X; ++x) {
                if (!of(pixel(x, y))) continue;
                ++s.count;
                s.meanY += y;
                if (x < middle) {
                    left += y;
                    ++nLeft;
                } else {
                    right += y;
                    ++nRight;
                }
            }
        if (s.count) s.meanY /= s.count;
        s.leftY = nLeft ? left / nLeft : 0;
        s.rightY = nRight ? right / nRight : 0;
        return s;
    }

    FakeServices fakes;
    IniFile config;
    TempDir home;
    std::string program;
    Context* context = nullptr;
    std::unique_ptr<FlightStateIMUFactory> factory;
    std::unique_ptr<FlightStateIMU> sensor;
    irr::core::recti view;
};

TEST_F(TabletViewPixelsTest, APositiveRollLiftsTheRightEdgeAndANegativeOneTheLeft) {
    const struct {
        double roll;
        int side; // +1: the right half higher on the screen, -1 the left, 0 level
    } cases[] = {{30, 1}, {-30, -1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        draw(0, 0, c.roll);
        const Spread s = spread(body);
        ASSERT_GT(s.count, 200) << "the tablet's edge is not in the view";
        const double lift = s.leftY - s.rightY; // > 0: the right half is higher
        if (c.side == 0)
            EXPECT_LT(std::fabs(lift), 2.0);
        else
            EXPECT_GT(lift * c.side, 20.0) << "left row " << s.leftY << ", right row " << s.rightY;
    }
    if (std::getenv("QUARVEN_SAVE_PIXELS")) {
        draw(0, 0, 30);
        saveFrame("tablet-roll30.png");
    }
}

TEST_F(TabletViewPixelsTest, PitchStandsTheDeviceUpWithItsScreenToThePilotOrItsBack) {
    draw(-90, 0, 0);
    const Spread facing = spread(screen);
    EXPECT_GT(facing.count, 5000) << "pitch -90: the screen faces the pilot";
    // The arrow on the screen points to the device's top edge: upwards, its
    // wide head in the upper half of its pixels, the narrow stem below.
    auto white = [](SColor c) { return near(c, 250, 250, 250, 20); };
    const Spread arrow = spread(white);
    ASSERT_GT(arrow.count, 300);
    int top = view.LowerRightCorner.Y, bottom = view.UpperLeftCorner.Y;
    for (int y = view.UpperLeftCorner.Y; y < view.LowerRightCorner.Y; ++y)
        for (int x = view.UpperLeftCorner.X; x < view.LowerRightCorner.X; ++x)
            if (white(pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const int middle = (top + bottom) / 2;
    const int upper = countPixels(view.UpperLeftCorner.X, top, view.LowerRightCorner.X, middle, white);
    const int lower = countPixels(view.UpperLeftCorner.X, middle, view.LowerRightCorner.X, bottom + 1, white);
    EXPECT_GT(upper, 1.3 * lower) << "upper half " << upper << ", lower half " << lower;
    if (std::getenv("QUARVEN_SAVE_PIXELS")) saveFrame("tablet-upright.png");

    draw(90, 0, 0);
    EXPECT_LT(spread(screen).count, 50) << "pitch +90: the back faces the pilot";
    EXPECT_GT(spread(body).count, 5000);
}

TEST_F(TabletViewPixelsTest, TheCockpitPictureFillsTheViewBehindTheModel) {
    draw(0, 0, 0);
    // The sky of the picture at the top of the view, the panel at the bottom, nothing outside the view.
    const int x = view.UpperLeftCorner.X + view.getWidth() / 4;
    EXPECT_TRUE(near(pixel(x, view.UpperLeftCorner.Y + view.getHeight() / 5), 95, 150, 220, 40))
        << pixel(x, view.UpperLeftCorner.Y + view.getHeight() / 5).color;
    EXPECT_TRUE(near(pixel(view.getCenter().X, view.LowerRightCorner.Y - 8), 70, 72, 78, 12));
    EXPECT_TRUE(near(pixel(view.UpperLeftCorner.X - 4, view.getCenter().Y), 0, 0, 0, 2));
}

} // namespace
