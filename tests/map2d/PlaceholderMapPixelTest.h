// The pixel map over the placeholder renderers and an in-memory chart source,
// the aircraft heading north: the tests add their elements to `source`.
#pragma once

#include "ContractFixtures.h"
#include "MapPixelTest.h"
#include "PlaceholderKinds.h"

#include <memory>

class PlaceholderMapPixelTest : public MapPixelTest {
protected:
    void SetUp() override {
        MapPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kinds = std::make_unique<PlaceholderKinds>(context);
        setValue(ISensorData::HEADING, 0.0);
    }
    void TearDown() override {
        map.reset();
        kinds.reset();
        MapPixelTest::TearDown();
    }

    map2dtest::FakeSource source;
    std::unique_ptr<PlaceholderKinds> kinds;
};
