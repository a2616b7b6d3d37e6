// The terrain image of a rectangle, coloured on the CPU as the vertical
// profile colours terrain, so that valleys, ridges and the warning band show
// before the 2D terrain shader exists:
//
//   quarven-test-driver TerrainImage <terrain folder> <west> <north> <east> <south> [reference altitude m]
//
// A terrain manager of its own over the folder (after the level update a
// fresh import asks for) fills the image on its thread
// (the window's size), each pixel is coloured with calcTerrainColor for the
// reference altitude (default: 150 m below the highest height) and drawn to
// the window. It then says "image W H lowest average highest reference",
// writes the heights ("heights <file>": W x H little-endian 16-bit signed
// metres, rows from the north) and keeps drawing until it is ended. Exit code 1 when no image came.
#include "DriverScenes.h"

#include <irrlicht.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "terrain/TerrainColor.h"
#include "terrain/TerrainHostFake.h"
#include "terrain/TerrainImage.h"
#include "terrain/TerrainManager.h"
#include "util/timing.h"

QUARVEN_DRIVER_SCENE(TerrainImage) {
    if (scene.args.size() < 5) {
        driverSay("usage: TerrainImage <terrain folder> <west> <north> <east> <south> [reference altitude]");
        return 2;
    }
    const auto number = [&](size_t i) { return std::strtod(scene.args[i].c_str(), nullptr); };
    const ChartPosition northWest{number(1), number(2)}, southEast{number(3), number(4)};
    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    const irr::core::dimension2du size = driver->getScreenSize();

    RecordingTerrainHost host;
    host.device = scene.device;
    // Freshly imported tiles get their coarser levels first (the import leaves the folder dirty).
    TerrainManager manager(&host, scene.args[0], true, TerrainManager::WORLD_TREE, 22);
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, size);
    manager.requestTerrainImage(&host, northWest, southEast, image);
    const double start = getSecs();
    while (host.images.empty() && getSecs() - start < 30.0) {
        manager.Update();
        driverDrawFrame(scene);
        delay(20);
    }
    if (host.images.empty()) {
        manager.deleteTerrainImageRequestsFromCaller(&host);
        image->drop();
        driverSay("no image");
        return 1;
    }
    const TerrainImageResult& result = host.images[0].second;
    const float reference = scene.args.size() > 5 ? static_cast<float>(number(5)) : result.highest - 150.0f;
    const float middle = 0.5f * (result.lowest + result.highest);

    std::vector<int16_t> heights;
    irr::video::IImage* coloured = driver->createImage(irr::video::ECF_A8R8G8B8, size);
    for (unsigned y = 0; y < size.Height; ++y)
        for (unsigned x = 0; x < size.Width; ++x) {
            const int h = terrainimage::decodeHeight(image->getPixel(x, y).color);
            heights.push_back(static_cast<int16_t>(h));
            coloured->setPixel(x, y, calcTerrainColor(reference, float(h), middle, result.highest, true, false));
        }
    image->drop();
    const std::string heightFile = scene.home + "terrain-heights.raw";
    std::ofstream(heightFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(heights.data()), std::streamsize(heights.size() * sizeof(int16_t)));
    irr::video::ITexture* texture = driver->addTexture("terrain-image-scene", coloured);
    coloured->drop();

    const auto draw = [&] {
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        if (texture) driver->draw2DImage(texture, irr::core::position2di(0, 0));
        driver->endScene();
    };
    draw();
    driverSay("image %u %u %.1f %.1f %.1f %.1f", size.Width, size.Height, result.lowest, result.average,
              result.highest, reference);
    driverSay("heights %s", heightFile.c_str());
    for (;;) {
        draw();
        scene.device->run();
        delay(50);
    }
}
