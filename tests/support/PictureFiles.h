// Picture files for the loaders' tests: one colour over the whole picture.
#pragma once

#include <irrlicht.h>

#include <string>

// Writes a w x h picture of `colour`, of the file type its extension names;
// false when the engine cannot write it.
inline bool writeFilledPicture(irr::video::IVideoDriver* driver, const std::string& path, irr::u32 w, irr::u32 h,
                               irr::video::SColor colour,
                               irr::video::ECOLOR_FORMAT format = irr::video::ECF_A8R8G8B8) {
    irr::video::IImage* image = driver->createImage(format, irr::core::dimension2d<irr::u32>(w, h));
    if (!image) return false;
    image->fill(colour);
    const bool written = driver->writeImageToFile(image, path.c_str());
    image->drop();
    return written;
}
