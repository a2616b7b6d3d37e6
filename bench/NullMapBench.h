// A 2D map for the renderer benchmarks: the program's context on the null
// driver (1280 x 720) over a temporary application home that links the source
// tree's media/, and the map on one degree of latitude around 11 E, 47 N.
#pragma once

#include "BenchHome.h"

struct NullMapBench : BenchMap {
    explicit NullMapBench(const IniFile::Section& extra = {}) {
        device = irr::createDeviceEx(deviceParameters(irr::video::EDT_NULL));
        openMap(extra);
    }
    explicit NullMapBench(Settings extra) : NullMapBench(IniFile::Section(extra)) {}
};
