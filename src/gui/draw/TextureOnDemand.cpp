/*
 * Runs the load inside the first get() and answers later calls from the mutable members.
 */
#include "gui/draw/TextureOnDemand.h"

#include "gui/draw/LoadTextureFile.h"

#include <IVideoDriver.h>

#include <utility>

TextureOnDemand::TextureOnDemand(irr::video::IVideoDriver* driver, std::string path, MissingReport missing)
    : driver(driver), path(std::move(path)), missing(std::move(missing)) {}

irr::video::ITexture* TextureOnDemand::get() const {
    if (tried) return texture;
    // Set before the load, so a report that calls get() again reads null instead of recursing.
    tried = true;
    if (!driver || path.empty()) return nullptr;
    texture = loadTextureFile(driver, path.c_str());
    if (!texture && missing) missing(path);
    return texture;
}
