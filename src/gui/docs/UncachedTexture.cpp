#include "gui/docs/UncachedTexture.h"

#include <IFileSystem.h>
#include <IImage.h>
#include <IImageLoader.h>
#include <IReadFile.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

video::ITexture* loadUncachedTexture(IrrlichtDevice* device, const std::string& path) {
    if (!device) return nullptr;
    video::IVideoDriver* driver = device->getVideoDriver();
    io::IFileSystem* files = device->getFileSystem();
    video::ITexture* texture = nullptr;
    for (u32 i = 0; i < driver->getImageLoaderCount() && !texture; ++i) {
        video::IImageLoader* loader = driver->getImageLoader(i);
        io::IReadFile* file = files->createAndOpenFile(path.c_str());
        if (!file) return nullptr;
        if (loader->isALoadableFileFormat(file)) {
            file->seek(0);
            if (video::IImage* image = loader->loadImage(file)) {
                // The name only keeps the driver's texture names apart. The
                // first loader that reads the file decides: a second texture
                // would be left unfreed.
                const bool mipMaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
                driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
                const std::string name = std::to_string(driver->getTextureCount()) + "no_tex_cache.png";
                texture = driver->addTexture(name.c_str(), image);
                driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
                image->drop();
            }
        }
        file->drop();
    }
    return texture;
}
