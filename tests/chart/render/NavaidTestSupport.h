// The navaid renderers on the null driver: a canvas that also keeps every tint
// set, in order, and the flag bits of static byte 1.
#pragma once

#include "RendererTestSupport.h"

#include <vector>

namespace rendertest {

// Static byte 1 of waypoints, VORs and NDBs.
enum NavaidBits { HIGH = 1, LOW = 2, AIRWAYS = 4, PUB = 8, RP = 16 };

class TintLogCanvas : public RecordingCanvas {
public:
    void setColor(irr::video::SColor c) override {
        RecordingCanvas::setColor(c);
        tints.push_back(c.color);
    }
    std::vector<irr::u32> tints;
};

} // namespace rendertest
