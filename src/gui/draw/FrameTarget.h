// The render target a frame is being drawn into. The engine cannot say which
// target is bound, so code that draws into a texture of its own in the middle
// of a frame asks here where to go back to: null is the window; whoever draws
// a whole frame into a texture (an off-screen picture, a test) sets it for
// that frame and clears it afterwards.
#pragma once

#include <IVideoDriver.h>

namespace frame_target_detail {
inline irr::video::ITexture*& slot() {
    static irr::video::ITexture* target = nullptr;
    return target;
}
}  // namespace frame_target_detail

inline void setFrameTarget(irr::video::ITexture* target) { frame_target_detail::slot() = target; }
inline irr::video::ITexture* frameTarget() { return frame_target_detail::slot(); }

// Binds the frame's target again, without clearing it, and restores the viewport.
inline void returnToFrameTarget(irr::video::IVideoDriver* driver, const irr::core::rect<irr::s32>& viewport) {
    driver->setRenderTarget(frameTarget(), false, false);
    driver->setViewPort(viewport);
}
