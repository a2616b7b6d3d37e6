#include "gui/draw/EngineCompat.h"

#include <IGUIElement.h>
#include <IMaterialRenderer.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cstdint>

using namespace irr;

namespace {
// Frames are begun on the main thread only.
unsigned long frameCount = 0;
}  // namespace

bool beginSceneClearColorAndDepth(video::IVideoDriver* driver, video::SColor color) {
    ++frameCount;
    return driver->beginScene(true, true, color);
}

bool beginSceneClearColor(video::IVideoDriver* driver, video::SColor color) {
    ++frameCount;
    return driver->beginScene(true, false, color);
}

unsigned long framesBegun() { return frameCount; }

void enableShaderMaterialBlending(video::IVideoDriver* driver, video::SMaterial& material) {
    // Types past the engine's own list are the added (shader) materials.
    const u32 type = static_cast<u32>(material.MaterialType);
    if (type <= video::EMT_ONETEXTURE_BLEND || material.BlendOperation != video::EBO_NONE) return;
    video::IMaterialRenderer* renderer = driver->getMaterialRenderer(type);
    if (renderer && renderer->isTransparent()) material.BlendOperation = video::EBO_ADD;
}

bool isTrulyVisible(const gui::IGUIElement* element) {
    for (const gui::IGUIElement* e = element; e; e = e->getParent()) {
        if (!e->isVisible()) return false;
    }
    return element != nullptr;
}

namespace {

constexpr u32 kTouchTag = 0x5443u;  // "TC"

s32 clampToS16(s32 v) { return std::clamp<s32>(v, INT16_MIN, INT16_MAX); }

}  // namespace

SEvent makeTouchEvent(const TouchInput& touch) {
    SEvent e{};
    e.EventType = EET_USER_EVENT;
    const u32 d1 = (kTouchTag << 16) | ((static_cast<u32>(touch.Event) & 0xFFu) << 8) |
                   (static_cast<u32>(touch.id) & 0xFFu);
    const u32 d2 = (static_cast<u32>(static_cast<uint16_t>(clampToS16(touch.X))) << 16) |
                   static_cast<u32>(static_cast<uint16_t>(clampToS16(touch.Y)));
    e.UserEvent.UserData1 = static_cast<s32>(d1);
    e.UserEvent.UserData2 = static_cast<s32>(d2);
    return e;
}

bool readTouchEvent(const SEvent& event, TouchInput* touch) {
    if (event.EventType != EET_USER_EVENT) return false;
    const u32 d1 = static_cast<u32>(event.UserEvent.UserData1);
    const u32 d2 = static_cast<u32>(event.UserEvent.UserData2);
    const u32 kind = (d1 >> 8) & 0xFFu;
    if ((d1 >> 16) != kTouchTag || kind > ETIE_MOVED) return false;
    if (touch) {
        touch->id = static_cast<s32>(d1 & 0xFFu);
        touch->Event = static_cast<TouchInputEvent>(kind);
        touch->X = static_cast<int16_t>(static_cast<uint16_t>(d2 >> 16));
        touch->Y = static_cast<int16_t>(static_cast<uint16_t>(d2 & 0xFFFFu));
    }
    return true;
}
