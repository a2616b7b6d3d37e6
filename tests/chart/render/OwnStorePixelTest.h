// The map pixel tests over a chart store that holds the pilot's own elements
// (negative ids), the way the renderers' symbols reach the map.
#pragma once

#include "OwnElementStore.h"

#include "map2d/MapPixelTest.h"

#include <memory>

class OwnStorePixelTest : public MapPixelTest {
protected:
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
