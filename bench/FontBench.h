// A device at 1280 x 720 with a font manager, the BMFont loader and one font of
// media/sdff/, for benchmarks that draw or lay out text.
#pragma once

#include "gui/draw/BMFontLoader.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/FlexibleFontManager.h"

#include <irrlicht.h>

#include <string>

#include <unistd.h>

// A file of the source tree's media/.
inline std::string benchMediaPath(const std::string& name) {
    return std::string(QUARVEN_SOURCE_DIR "/media/") + name;
}

struct FontSetup {
    static constexpr irr::u32 kWidth = 1280;
    static constexpr irr::u32 kHeight = 720;

    // `font` names a descriptor below media/sdff/.
    FontSetup(irr::video::E_DRIVER_TYPE type, const char* font) {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = type;
        p.WindowSize = irr::core::dimension2d<irr::u32>(kWidth, kHeight);
        p.Vsync = false;
        // Xvfb refuses connections for a moment after its last client left.
        for (int attempt = 0; attempt < 100 && !device; ++attempt) {
            if (attempt > 0) usleep(20000);
            p.LoggingLevel = attempt < 99 ? irr::ELL_NONE : irr::ELL_ERROR;
            device = irr::createDeviceEx(p);
        }
        if (!device) return;
        manager = new FlexibleFontManager(device);
        BMFontLoader* loader = new BMFontLoader(manager);
        manager->addFontLoader(loader);
        loader->drop();
        this->font = manager->getFont(benchMediaPath(std::string("sdff/") + font).c_str());
        if (this->font) this->font->setDefaultMaterialType(manager->getSDFFMaterialType());
    }
    ~FontSetup() {
        if (manager) manager->drop();
        if (device) {
            device->closeDevice();
            device->run();
            device->drop();
        }
    }
    FontSetup(const FontSetup&) = delete;
    FontSetup& operator=(const FontSetup&) = delete;

    irr::IrrlichtDevice* device = nullptr;
    FlexibleFontManager* manager = nullptr;
    FlexibleFont* font = nullptr;
};
