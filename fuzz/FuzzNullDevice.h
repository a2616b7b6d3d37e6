// What the document fuzz targets share: a null device, the distance-field font
// manager with the hand-written test font, and an empty folder of their own
// for the document to work in, so no input reads a real file there.
#pragma once

#include "gui/draw/BMFontLoader.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/FlexibleFontManager.h"

#include <irrlicht.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

struct FuzzNullDevice {
    // folderPattern: a mkdtemp pattern, such as "/tmp/quarven-fuzz-x-XXXXXX".
    explicit FuzzNullDevice(const char* folderPattern) {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.WindowSize = irr::core::dimension2d<irr::u32>(1280, 720);
        p.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(p);
        if (!device) abort();
        Camera2DParameterCalculator::initStaticVars();
        fonts = new FlexibleFontManager(device);
        BMFontLoader* loader = new BMFontLoader(fonts);
        fonts->addFontLoader(loader);
        loader->drop();
        // The hand-written test font of the source tree.
        font = fonts->getFont(QUARVEN_SOURCE_DIR "/tests/gui/draw/data/test.fnt");
        if (!font) abort();
        std::string folder = folderPattern;
        if (!mkdtemp(folder.data())) abort();
        workingDir = folder;
    }
    ~FuzzNullDevice() { rmdir(workingDir.c_str()); }  // nothing is ever written there

    irr::IrrlichtDevice* device = nullptr;
    FlexibleFontManager* fonts = nullptr;
    FlexibleFont* font = nullptr;
    std::string workingDir;
};
