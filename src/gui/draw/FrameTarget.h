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

// Whether the target bound now is the frame's: the window while no frame
// target is named, a texture while one is. Code that draws into a texture of
// its own must go back to exactly the target that was bound; when a caller
// drew into a texture without naming it (a test's or a tool's off-screen
// picture), returning to the frame's target would send the rest of the frame
// to the wrong place, so such code then draws directly. False without the
// OpenGL driver's framebuffer objects, where the bound target cannot be read.
// A texture is known by its size only: one of the frame's size bound in its
// stead passes for it.
bool frameTargetIsBound(irr::video::IVideoDriver* driver);

// Binds the frame's target again, without clearing it, and restores the viewport.
inline void returnToFrameTarget(irr::video::IVideoDriver* driver, const irr::core::rect<irr::s32>& viewport) {
    driver->setRenderTarget(frameTarget(), false, false);
    driver->setViewPort(viewport);
}
