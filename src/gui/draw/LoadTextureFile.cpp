#include "gui/draw/LoadTextureFile.h"

#include "gui/draw/AveragedMipmapLevels.h"

#include <IImage.h>
#include <IVideoDriver.h>

#include <filesystem>
#include <system_error>
#include <vector>

using namespace irr;

namespace {

// The levels are handed over as 32-bit texels; the driver keeps them only when
// it keeps the texture in that format too, and reads them only with mipmaps on.
bool takesAveragedLevels(const video::IVideoDriver& driver) {
    return driver.getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS) &&
           !driver.getTextureCreationFlag(video::ETCF_ALWAYS_16_BIT) &&
           !driver.getTextureCreationFlag(video::ETCF_OPTIMIZED_FOR_SPEED) &&
           !driver.getTextureCreationFlag(video::ETCF_NO_ALPHA_CHANNEL);
}

// The name the driver's getTexture gives a file's texture (its resolved
// absolute path), so that either way of loading finds what the other loaded.
io::path textureName(const io::path& file) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(file.c_str(), error);
    return error ? file : io::path(resolved.c_str());
}

}  // namespace

video::ITexture* addDecodedTextureFile(video::IVideoDriver* driver, const io::path& name, video::IImage* decoded) {
    if (!driver || !decoded || name.size() == 0) return nullptr;
    core::dimension2du size = decoded->getDimension();
    const core::dimension2du largest = driver->getMaxTextureSize();
    // Too big a picture the driver shrinks (or refuses) itself, as always.
    if (!takesAveragedLevels(*driver) || size.Width == 0 || size.Height == 0 || size.Width > largest.Width ||
        size.Height > largest.Height)
        return driver->addTexture(name, decoded);
    // The driver rounds sides up to powers of two where it must; the levels
    // are made from the texels it will hold, so it is rounded here first.
    if (!driver->queryFeature(video::EVDF_TEXTURE_NPOT)) size = size.getOptimalSize(true);

    video::IImage* top = decoded;
    if (decoded->getColorFormat() == video::ECF_A8R8G8B8 && size == decoded->getDimension()) {
        top->grab();
    } else {
        top = driver->createImage(video::ECF_A8R8G8B8, size);
        if (size == decoded->getDimension()) decoded->copyTo(top);
        else decoded->copyToScaling(top);
    }
    std::vector<u32> levels = averagedMipmapLevels(static_cast<const u32*>(top->lock()), size.Width, size.Height);
    top->unlock();
    video::ITexture* texture = driver->addTexture(name, top, levels.empty() ? nullptr : levels.data());
    top->drop();
    return texture;
}

video::ITexture* loadTextureFile(video::IVideoDriver* driver, const io::path& file) {
    if (!driver || file.size() == 0) return nullptr;
    const io::path name = textureName(file);
    if (video::ITexture* loaded = driver->findTexture(name)) return loaded;
    if (video::ITexture* loaded = driver->findTexture(file)) return loaded;
    if (!takesAveragedLevels(*driver)) return driver->getTexture(file);

    video::IImage* decoded = driver->createImageFromFile(file);
    // A missing or unreadable file: the driver's own answer and log line.
    if (!decoded) return driver->getTexture(file);
    video::ITexture* texture = addDecodedTextureFile(driver, name, decoded);
    decoded->drop();
    return texture;
}
