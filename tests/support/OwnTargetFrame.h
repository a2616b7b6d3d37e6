// A frame that draws into a texture of the test's own in the middle of it, as
// a tool's or a test's off-screen picture does: whether code that makes
// pictures of its own goes back to the bound target and keeps to the frame's.
#pragma once

#include "gui/draw/EngineCompat.h"
#include "gui/draw/FrameTarget.h"

#include <irrlicht.h>

#include <functional>
#include <vector>

// The texels of `texture`, row by row; empty when it cannot be read.
inline std::vector<irr::video::SColor> readTexels(irr::video::IVideoDriver* driver, irr::video::ITexture* texture) {
    std::vector<irr::video::SColor> texels;
    irr::video::IImage* picture =
        driver->createImage(texture, irr::core::position2d<irr::s32>(0, 0), texture->getSize());
    if (!picture) return texels;
    const irr::core::dimension2d<irr::u32> size = picture->getDimension();
    for (irr::u32 y = 0; y < size.Height; ++y)
        for (irr::u32 x = 0; x < size.Width; ++x) texels.push_back(picture->getPixel(x, y));
    picture->drop();
    return texels;
}

// One scene: `frame` filled with frameColour; then `own` bound, cleared to
// ownColour, with its whole area the viewport and `named` (null: none) named
// as the frame's target, while draw() runs. Returns the texels of `own`.
inline std::vector<irr::video::SColor> drawIntoOwnTarget(irr::video::IVideoDriver* driver,
                                                         irr::video::ITexture* frame,
                                                         irr::video::SColor frameColour, irr::video::ITexture* own,
                                                         irr::video::SColor ownColour, irr::video::ITexture* named,
                                                         const std::function<void()>& draw) {
    beginSceneClearColorAndDepth(driver, frameColour);
    driver->setRenderTarget(frame, true, true, frameColour);
    driver->setRenderTarget(own, true, true, ownColour);
    setFrameTarget(named);
    const irr::core::dimension2d<irr::u32> side = own->getSize();
    driver->setViewPort(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(side.Width),
                                                  static_cast<irr::s32>(side.Height)));
    draw();
    setFrameTarget(nullptr);
    driver->setRenderTarget(nullptr, false, false);
    driver->endScene();
    return readTexels(driver, own);
}
