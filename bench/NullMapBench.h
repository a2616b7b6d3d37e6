// A 2D map for the renderer benchmarks: the program's context on the null
// driver (1280 x 720) over a temporary application home that links the source
// tree's media/, and the map on one degree of latitude around 11 E, 47 N.
#pragma once

#include "BenchHome.h"

#include "map2d/Map2D.h"

#include <irrlicht.h>

#include <memory>

struct NullMapBench {
    explicit NullMapBench(const IniFile::Section& extra = {}) {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.WindowSize = irr::core::dimension2d<irr::u32>(1280, 720);
        p.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(p);
        home = std::make_unique<BenchHome>(device);
        context = home->context;
        if (!context) return;
        IniFile::Section section;
        for (const auto& entry : Map2D::defaultSettings()) section[entry.first] = entry.second;
        for (const auto& entry : extra) section[entry.first] = entry.second;
        map = std::make_unique<Map2D>(context, section);
        map->setCentre({11.0, 47.0});
        map->setLatitudeSpan(1.0);
    }
    ~NullMapBench() {
        map.reset();
        home.reset();
        if (device) {
            device->closeDevice();
            device->drop();
        }
    }
    // A new redraw: labels and the once-per-redraw locks start empty.
    void newRedraw() {
        map->getLabels().clear();
        map->clearOneTimeRenderLocks();
    }

    irr::IrrlichtDevice* device = nullptr;
    std::unique_ptr<BenchHome> home;
    Context* context = nullptr;
    std::unique_ptr<Map2D> map;
};
