// The map pixel tests over a chart store that holds the pilot's own elements
// (negative ids), the way the renderers' symbols reach the map, in a frame of
// 640 x 480: band widths and symbol sizes follow the screen, so the bands are
// several pixels wide here, as on a small cockpit display.
#pragma once

#include "chart/render/OwnElementStore.h"

#include "map2d/MapPixelTest.h"

#include <memory>

class OwnStorePixelTest : public MapPixelTest {
protected:
    // The frame's size for the tests (hides the device fixture's default).
    static constexpr irr::u32 kWidth = 640;
    static constexpr irr::u32 kHeight = 480;

    OwnStorePixelTest() {
        frameWidth = kWidth;
        frameHeight = kHeight;
    }

    void SetUp() override {
        MapPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        own = std::make_unique<rendertest::OwnElementStore>(home.path("charts"));
        store = own->get();
    }
    void TearDown() override {
        map.reset();
        own.reset();
        MapPixelTest::TearDown();
    }

    std::unique_ptr<rendertest::OwnElementStore> own;
    ExtendedChart* store = nullptr;
};
