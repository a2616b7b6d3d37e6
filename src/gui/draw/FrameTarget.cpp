#include "gui/draw/FrameTarget.h"

#include <GL/gl.h>

namespace frame_target_detail {
// Of OpenGL 3.0 and the framebuffer-object extension the engine binds its
// targets with (the same value); not every gl.h names it.
constexpr GLenum kDrawFramebufferBinding = 0x8CA6;
}  // namespace frame_target_detail

bool frameTargetIsBound(irr::video::IVideoDriver* driver) {
    // Without framebuffer objects the engine draws a target into the window's
    // back buffer and copies it, so the binding says nothing.
    if (!driver || driver->getDriverType() != irr::video::EDT_OPENGL ||
        !driver->queryFeature(irr::video::EVDF_FRAMEBUFFER_OBJECT))
        return false;
    GLint bound = 0;
    glGetIntegerv(frame_target_detail::kDrawFramebufferBinding, &bound);
    irr::video::ITexture* named = frameTarget();
    if (!named) return bound == 0;
    // The engine keeps the bound target's size: a texture of another size is not the frame's.
    return bound != 0 && driver->getCurrentRenderTargetSize() == named->getSize();
}
