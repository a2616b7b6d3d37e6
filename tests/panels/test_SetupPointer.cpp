// Direct manipulation on the setup window's preview, driven by a stepped
// millisecond clock: drags in the nine areas of a panel, the move interval,
// the centre box, double and single taps, and slow frames that pop a whole
// gesture at once.
#include "panels/SetupPointer.h"

#include "support/InputEvents.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <vector>

using namespace irr;
using Frac = core::rect<double>;

namespace {

constexpr int W = 1000;
constexpr int H = 500;

// One frame of the window's loop: events, then the step on the selected rectangle.
struct Driver {
    SetupPointer pointer{0};
    std::uint32_t now = 1000;

    // between: ms the clock runs on while the frame pops one event (a slow frame on a busy machine).
    bool frame(const std::vector<SEvent>& events, Frac& r, std::uint32_t between = 0) {
        pointer.startFrame();
        for (const SEvent& e : events) {
            pointer.track(e, now);
            now += between;
        }
        pointer.endEvents();
        return pointer.manipulate(r, W, H);
    }
    static SEvent press(int x, int y) { return mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y, EMBSM_LEFT); }
    static SEvent move(int x, int y, bool down = true) { return mouseEvent(EMIE_MOUSE_MOVED, x, y, down ? EMBSM_LEFT : 0); }
    static SEvent release(int x, int y) { return mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y, 0); }
    static SEvent doubleClick(int x, int y) { return mouseEvent(EMIE_LMOUSE_DOUBLE_CLICK, x, y, EMBSM_LEFT); }
};

void expectRect(const Frac& expected, const Frac& actual) {
    EXPECT_NEAR(actual.UpperLeftCorner.X, expected.UpperLeftCorner.X, 1e-12);
    EXPECT_NEAR(actual.UpperLeftCorner.Y, expected.UpperLeftCorner.Y, 1e-12);
    EXPECT_NEAR(actual.LowerRightCorner.X, expected.LowerRightCorner.X, 1e-12);
    EXPECT_NEAR(actual.LowerRightCorner.Y, expected.LowerRightCorner.Y, 1e-12);
}

}  // namespace

TEST(SetupPointer, PixelGeometryTruncatesAgainstTheLastPixel) {
    const Frac r(0.2, 0.2, 0.5, 0.6);
    EXPECT_EQ(SetupPointer::pixelRect(r, W, H), core::rect<s32>(199, 99, 499, 299));
    int xA, xB, yC, yD;
    SetupPointer::handleLines(r, W, H, xA, xB, yC, yD);
    EXPECT_EQ(xA, static_cast<int>(0.275 * 999));
    EXPECT_EQ(xB, static_cast<int>(0.425 * 999));
    EXPECT_EQ(yC, static_cast<int>(0.3 * 499));
    EXPECT_EQ(yD, static_cast<int>(0.5 * 499));
    EXPECT_EQ(SetupPointer::centreBox(r, W, H),
              core::rect<s32>(static_cast<int>(0.335 * 999), static_cast<int>(0.38 * 499),
                              static_cast<int>(0.365 * 999), static_cast<int>(0.42 * 499)));
}

// A press in each of the nine areas of (0.2, 0.2, 0.6, 0.6) and one taken move of (+10, +20) pixels.
TEST(SetupPointer, DragStepInEachAreaMovesItsEdges) {
    const double fx = 10.0 / W, fy = 20.0 / H;
    struct Case {
        const char* area;
        int x, y;
        Frac after;
    } cases[] = {
        {"top left", 220, 110, {0.2 + fx, 0.2 + fy, 0.6, 0.6}},
        {"top", 400, 110, {0.2, 0.2 + fy, 0.6, 0.6}},
        {"top right", 580, 110, {0.2, 0.2 + fy, 0.6 + fx, 0.6}},
        {"left", 220, 150, {0.2 + fx, 0.2, 0.6, 0.6}},
        {"middle", 330, 180, {0.2 + fx, 0.2 + fy, 0.6 + fx, 0.6 + fy}},
        {"right", 580, 150, {0.2, 0.2, 0.6 + fx, 0.6}},
        {"bottom left", 220, 260, {0.2 + fx, 0.2, 0.6, 0.6 + fy}},
        {"bottom", 400, 260, {0.2, 0.2, 0.6, 0.6 + fy}},
        {"bottom right", 580, 260, {0.2, 0.2, 0.6 + fx, 0.6 + fy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        Driver d;
        Frac r(0.2, 0.2, 0.6, 0.6);
        EXPECT_FALSE(d.frame({Driver::press(c.x, c.y)}, r));
        d.now += 40;
        // The move ends inside the same area, as the edge follows the pointer.
        EXPECT_TRUE(d.frame({Driver::move(c.x + 10, c.y + 20)}, r));
        expectRect(c.after, r);
        EXPECT_FALSE(d.frame({}, r)) << "a taken move is applied once";
        expectRect(c.after, r);
    }
}

TEST(SetupPointer, EdgesStopAtTheOppositeEdge) {
    Driver d;
    Frac r(0.2, 0.2, 0.3, 0.6);
    // Pressed left of the panel, the next taken move lands in its left column.
    d.frame({Driver::press(0, 200)}, r);
    d.now += 40;
    EXPECT_TRUE(d.frame({Driver::move(210, 200)}, r));
    EXPECT_DOUBLE_EQ(r.UpperLeftCorner.X, 0.3) << "zero width, never crossed";
    EXPECT_DOUBLE_EQ(r.LowerRightCorner.X, 0.3);

    Frac up(0.2, 0.2, 0.6, 0.3);
    Driver e;
    e.frame({Driver::press(400, 499)}, up);
    e.now += 40;
    EXPECT_TRUE(e.frame({Driver::move(400, 140)}, up));  // into the bottom row
    EXPECT_DOUBLE_EQ(up.LowerRightCorner.Y, 0.2);
}

TEST(SetupPointer, MovesCloserThan33msAreIgnoredWithoutLosingDistance) {
    Driver d;
    Frac r(0.2, 0.2, 0.6, 0.6);
    d.frame({Driver::press(330, 200)}, r);
    d.now += 40;
    d.frame({Driver::move(340, 200)}, r);  // taken: +10
    d.now += 20;
    EXPECT_FALSE(d.frame({Driver::move(350, 200)}, r)) << "20 ms later: ignored";
    EXPECT_NEAR(r.UpperLeftCorner.X, 0.21, 1e-12);
    d.now += 12;  // 32 ms after the taken move: still ignored
    EXPECT_FALSE(d.frame({Driver::move(355, 200)}, r));
    d.now += 1;  // 33 ms
    EXPECT_TRUE(d.frame({Driver::move(360, 200)}, r));
    EXPECT_NEAR(r.UpperLeftCorner.X, 0.23, 1e-12) << "measured from the last taken position";
}

TEST(SetupPointer, CentreBoxHoldsThePanelButTheMoveIsStillWrittenBack) {
    Driver d;
    Frac r(0.2, 0.2, 0.6, 0.6);
    const core::position2d<s32> c = SetupPointer::centreBox(r, W, H).getCenter();
    d.frame({Driver::press(c.X - 10, c.Y)}, r);
    d.now += 40;
    EXPECT_TRUE(d.frame({Driver::move(c.X, c.Y)}, r));
    expectRect(Frac(0.2, 0.2, 0.6, 0.6), r);
    EXPECT_FALSE(d.frame({}, r)) << "the delta was consumed";
}

TEST(SetupPointer, DoubleTapFillsTheScreenAndDropsTheButton) {
    Driver d;
    Frac r(0.2, 0.2, 0.6, 0.6);
    const core::position2d<s32> c = SetupPointer::centreBox(r, W, H).getCenter();
    d.frame({Driver::press(c.X, c.Y), Driver::release(c.X, c.Y)}, r);
    Frac r2 = r;
    EXPECT_TRUE(d.frame({Driver::doubleClick(c.X, c.Y)}, r2));
    expectRect(Frac(0, 0, 1, 1), r2);
    EXPECT_FALSE(d.pointer.isLeftDown());
}

TEST(SetupPointer, SingleTapMakesThePanelSquare) {
    Driver d;
    // 300 x 200 pixels: (100, 100) to (400, 300) on the 999 x 499 grid.
    Frac r(100.5 / 999, 100.5 / 499, 400.5 / 999, 300.5 / 499);
    ASSERT_EQ(SetupPointer::pixelRect(r, W, H), core::rect<s32>(100, 100, 400, 300));
    const core::position2d<s32> c = SetupPointer::centreBox(r, W, H).getCenter();
    EXPECT_FALSE(d.frame({Driver::press(c.X, c.Y)}, r)) << "pressed, not yet released";
    EXPECT_TRUE(d.frame({Driver::release(c.X, c.Y)}, r));
    expectRect(Frac(150.0 / W, 100.0 / H, 350.0 / W, 300.0 / H), r);
}

TEST(SetupPointer, ReleaseOutsideTheCentreBoxOrWithoutPressDoesNothing) {
    Driver d;
    Frac r(0.2, 0.2, 0.6, 0.6);
    EXPECT_FALSE(d.frame({Driver::move(400, 150, false)}, r));
    EXPECT_FALSE(d.frame({Driver::press(230, 110), Driver::release(230, 110)}, r));
    expectRect(Frac(0.2, 0.2, 0.6, 0.6), r);
    EXPECT_FALSE(d.frame({Driver::release(230, 110)}, r)) << "released needs the button down at the last frame's end";
}

// A loaded machine draws a frame in longer than the pilot takes between pointer
// events: one frame pops several moves (the clock passing the interval between
// them), or the last move with the release, or a whole tap. The panel still goes
// the whole way the pointer went, from the press's own position to the release's.
TEST(SetupPointer, ASlowFrameKeepsTheWholeGesture) {
    const int px = 470, py = 170;  // the middle area of (0.2, 0.2, 0.6, 0.6), away from the centre box
    const Frac moved(0.2 - 0.039, 0.2 + 0.03, 0.6 - 0.039, 0.6 + 0.03);  // by (-39, +15) pixels
    struct Case {
        const char* name;
        std::vector<std::vector<SEvent>> frames;
        std::uint32_t between;
    } cases[] = {
        {"press and every move in one frame",
         {{Driver::press(px, py), Driver::move(px - 13, py + 5), Driver::move(px - 26, py + 10),
           Driver::move(px - 39, py + 15)},
          {Driver::release(px - 39, py + 15)}},
         40},
        {"two taken moves in one frame, then the last",
         {{Driver::press(px, py)},
          {Driver::move(px - 13, py + 5), Driver::move(px - 26, py + 10)},
          {Driver::move(px - 39, py + 15)},
          {Driver::release(px - 39, py + 15)}},
         40},
        {"the last move and the release in one frame",
         {{Driver::press(px, py)},
          {Driver::move(px - 13, py + 5)},
          {Driver::move(px - 39, py + 15), Driver::release(px - 39, py + 15)}},
         40},
        {"the release soon after the last taken move, further on",
         {{Driver::press(px, py)}, {Driver::move(px - 26, py + 10), Driver::release(px - 39, py + 15)}},
         5},
        {"the whole drag in one frame",
         {{Driver::press(px, py), Driver::move(px - 20, py + 8), Driver::move(px - 39, py + 15),
           Driver::release(px - 39, py + 15)}},
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        Frac r(0.2, 0.2, 0.6, 0.6);
        bool written = false;
        for (const std::vector<SEvent>& events : c.frames) {
            written = d.frame(events, r, c.between) || written;
            d.now += 40;
        }
        EXPECT_TRUE(written);
        expectRect(moved, r);
        EXPECT_FALSE(d.pointer.isLeftDown());
        EXPECT_FALSE(d.frame({}, r)) << "nothing is applied twice";
        expectRect(moved, r);
    }
}

TEST(SetupPointer, ATapPoppedWithItsPressInOneFrameMakesThePanelSquare) {
    Driver d;
    Frac r(100.5 / 999, 100.5 / 499, 400.5 / 999, 300.5 / 499);
    const core::position2d<s32> c = SetupPointer::centreBox(r, W, H).getCenter();
    EXPECT_TRUE(d.frame({Driver::press(c.X, c.Y), Driver::release(c.X, c.Y)}, r, 5));
    expectRect(Frac(150.0 / W, 100.0 / H, 350.0 / W, 300.0 / H), r);
    // Pressed again in the same frame: the button is down, nothing is released yet.
    Driver e;
    Frac q(100.5 / 999, 100.5 / 499, 400.5 / 999, 300.5 / 499);
    EXPECT_FALSE(e.frame({Driver::press(c.X, c.Y), Driver::release(c.X, c.Y), Driver::press(c.X, c.Y)}, q, 5));
    EXPECT_TRUE(e.pointer.isLeftDown());
}
