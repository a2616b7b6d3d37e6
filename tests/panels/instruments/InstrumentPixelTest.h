// The gauges on a real OpenGL device, drawn into a 320 x 240 frame that the
// tests probe. Set QUARVEN_TEST_FRAMES to a folder to keep the frames.
#pragma once

#include "InstrumentTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

class InstrumentPixelTest : public InstrumentTest<GLDeviceTest> {
protected:
    // The gauges draw into the square (40, 0)-(280, 240): centre (160, 120), dial radius 100.
    const irr::core::rect<irr::s32> slot{0, 0, 320, 240};
    static constexpr int cx = 160, cy = 120;

    static bool bright(irr::video::SColor c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }

    void draw(IPanel* panel, const char* name) {
        renderFrame([&] { panel->render(slot); });
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name + ".png");
    }
    // The point at `radius` pixels from the centre, `angle` degrees clockwise from 12 o'clock.
    static int pointX(double angle, double radius) {
        return static_cast<int>(std::lround(cx + radius * std::sin(angle * 0.017453292519943295)));
    }
    static int pointY(double angle, double radius) {
        return static_cast<int>(std::lround(cy - radius * std::cos(angle * 0.017453292519943295)));
    }
    irr::video::SColor at(double angle, double radius) const {
        return pixel(pointX(angle, radius), pointY(angle, radius));
    }
    // Pixels within 3 pixels of the point that satisfy the test.
    template <class Pred>
    int near(double angle, double radius, Pred pred) const {
        const int x = pointX(angle, radius), y = pointY(angle, radius);
        return countPixels(x - 3, y - 3, x + 4, y + 4, pred);
    }
    int brightNear(double angle, double radius) const { return near(angle, radius, bright); }
};
