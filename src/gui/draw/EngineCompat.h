// Everything that differs between the Irrlicht release this program is written
// against and the 1.8 release it is built with here. The rest of the code uses
// only these names, so a port to another engine release touches this file alone.
#pragma once

#include <EDriverTypes.h>
#include <IEventReceiver.h>
#include <IMaterialRendererServices.h>
#include <Keycodes.h>
#include <SColor.h>
#include <SMaterial.h>
#include <irrTypes.h>

#if IRRLICHT_VERSION_MAJOR != 1 || IRRLICHT_VERSION_MINOR != 8
#error "EngineCompat.h maps the Irrlicht 1.8 API; review every entry before using another release"
#endif

namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIElement; }
namespace video { class IVideoDriver; }
}

// --- Drivers -------------------------------------------------------------

// This engine build has no OpenGL ES 2 driver; desktop OpenGL stands in for it.
constexpr irr::video::E_DRIVER_TYPE kGLES2DriverType = irr::video::EDT_OPENGL;

// Driver types that run the GLSL shaders of this program.
inline bool isShaderDriver(irr::video::E_DRIVER_TYPE type) {
    return type == irr::video::EDT_OPENGL;
}

// Starts a frame, clearing colour and depth.
bool beginSceneClearColorAndDepth(irr::video::IVideoDriver* driver, irr::video::SColor color);

// Starts a frame, clearing colour only: for frames drawn wholly through the 2D
// paths, which never test depth. On a software rasterizer the depth clear of a
// multisampled window costs nearly as much as the colour clear.
bool beginSceneClearColor(irr::video::IVideoDriver* driver, irr::video::SColor color);

// How many frames the two calls above have begun. What a frame draws over the
// GUI (the message box) holds for the taps that come before the next frame
// only: a frame that did not draw it has nothing there to tap.
unsigned long framesBegun();

// --- Materials -----------------------------------------------------------

// Texture layers of a material. Loops over "all texture layers" stop here: this
// engine build has 4, not the 8 of other builds.
constexpr irr::u32 kMaterialTextureLayers = irr::video::MATERIAL_MAX_TEXTURES;

// "No depth test": value 0 of the comparison functions, documented as disabled.
constexpr irr::video::E_COMPARISON_FUNC kDepthTestDisabled = irr::video::ECFN_NEVER;

// A shader material here blends only when the material itself asks for a blend
// operation: the engine switches its base material's blending off again right
// after setting it. This asks for it whenever the material's renderer is a
// transparent shader material, so shader materials blend as their base does.
void enableShaderMaterialBlending(irr::video::IVideoDriver* driver, irr::video::SMaterial& material);

// Depth writes are a plain flag here, not a mode.
inline void setDepthWrite(irr::video::SMaterial& m, bool on) { m.ZWriteEnable = on; }
inline bool getDepthWrite(const irr::video::SMaterial& m) { return m.ZWriteEnable; }

// --- Shader constants ----------------------------------------------------

// A handle of a shader uniform. This engine addresses uniforms by name only, so
// the handle is the name (a string with static storage duration).
using ShaderConstantId = const irr::c8*;
constexpr ShaderConstantId kInvalidShaderConstant = nullptr;

inline ShaderConstantId getVertexShaderConstantId(irr::video::IMaterialRendererServices*, const irr::c8* name) {
    return name;
}
inline ShaderConstantId getPixelShaderConstantId(irr::video::IMaterialRendererServices*, const irr::c8* name) {
    return name;
}

// Setting an invalid handle does nothing, as setting an unknown uniform does.
inline void setVertexShaderConstant(irr::video::IMaterialRendererServices* s, ShaderConstantId id,
                                    const irr::f32* values, int count) {
    if (id) s->setVertexShaderConstant(id, values, count);
}
inline void setPixelShaderConstant(irr::video::IMaterialRendererServices* s, ShaderConstantId id,
                                   const irr::f32* values, int count) {
    if (id) s->setPixelShaderConstant(id, values, count);
}
inline void setPixelShaderConstant(irr::video::IMaterialRendererServices* s, ShaderConstantId id,
                                   const irr::s32* values, int count) {
    if (id) s->setPixelShaderConstant(id, values, count);
}

// --- GUI and input -------------------------------------------------------

// The Back key. The X11 device never produces it; tests and input devices post it.
constexpr irr::EKEY_CODE kKeyBrowserBack = static_cast<irr::EKEY_CODE>(0xA6);

// The widget toolkit's own GUI event type: one past the engine's last one.
static_assert(irr::gui::EGET_COUNT == 31, "the toolkit's GUI event type must follow the engine's last one");
constexpr irr::gui::EGUI_EVENT_TYPE kGuiEventToolkitChanged = static_cast<irr::gui::EGUI_EVENT_TYPE>(31);

// The element and every ancestor are visible.
bool isTrulyVisible(const irr::gui::IGUIElement* element);

// Touch input. This engine has no touch events, so a touch travels as a user
// event: UserData1 carries a tag, the kind and the touch id, UserData2 the point
// (x in the high, y in the low 16 bits, both signed).
enum TouchInputEvent { ETIE_PRESSED_DOWN = 0, ETIE_LEFT_UP = 1, ETIE_MOVED = 2 };

struct TouchInput {
    irr::s32 id = 0;
    irr::s32 X = 0;
    irr::s32 Y = 0;
    TouchInputEvent Event = ETIE_PRESSED_DOWN;
};

irr::SEvent makeTouchEvent(const TouchInput& touch);
// True (and *touch filled) when the event is a touch made by makeTouchEvent.
bool readTouchEvent(const irr::SEvent& event, TouchInput* touch);
