// One touchable on-screen key: tracks press and release by mouse (touch) input,
// draws itself with its label or a picture and repeats while held, faster the
// longer it is held. Times come from the widget clock (widgetSecs).
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include <IEventReceiver.h>
#include <SColor.h>
#include <irrString.h>
#include <rect.h>

class Drawer2D;
class FlexibleFont;
class ICommonAppContext;
namespace irr { class IrrlichtDevice; }
namespace irr::video { class ITexture; class IVideoDriver; }

// Posts a key event to the device as if typed; the engine delivers it to the
// element with the focus.
void postKeyEvent(irr::IrrlichtDevice* device, const irr::SEvent::SKeyInput& key);

class TouchKey {
public:
    // rect in screen pixels; texture (may be null) is drawn instead of the label.
    TouchKey(ICommonAppContext* context, wchar_t character, wchar_t shiftedCharacter, irr::EKEY_CODE keyCode,
             irr::core::rect<int> rect, TextureOnDemand texture);

    // Not pressed, not repeating.
    void reset();
    // True when the event changed or reported the key's state (press or release
    // on it, or a slide off a pressed key). *inside (may be null) tells whether
    // the pointer lies on the key.
    bool processMouseEvent(const irr::SEvent::SMouseInput& mouse, bool* inside);
    // The left button was held when the pointer was last seen off the key.
    bool mousePressedDownOutside() const { return pressedDownOutside; }
    // Draws the key; true when a repeat of its event is due.
    bool render(FlexibleFont* font, bool drawBackground, irr::video::SColor color);
    const irr::SEvent::SKeyInput& getEvent() const { return event; }
    // The event then carries the shifted character.
    void setShiftPressed(bool shift);

    const irr::core::rect<int>& getRectangle() const { return rect; }
    void setRectangle(const irr::core::rect<int>& r) { rect = r; }
    // Drawn instead of the label when set (null: the label again).
    void setOverrideTexture(irr::video::ITexture* t) { texture = t; }
    irr::video::ITexture* getOverrideTexture() const { return texture.get(); }
    bool isPressed() const { return event.PressedDown; }

private:
    bool isInside(irr::s32 x, irr::s32 y) const;
    void drawLabels(FlexibleFont* font, irr::video::SColor outline);

    static constexpr double kSlowestRepeat = 1.0;   // s, until the ramp starts
    static constexpr double kRampStart = 0.5;       // s after the press
    static constexpr double kFastestRepeat = 0.1;   // s, from kRampStart + 1 s on

    Drawer2D* drawer;
    irr::video::IVideoDriver* driver;
    wchar_t character;
    irr::core::stringw label;
    wchar_t shiftedCharacter;
    irr::core::stringw shiftedLabel;
    irr::core::rect<int> rect;
    TextureOnDemand texture;
    double pressTime = 0.0;   // getSecs() of the press
    double lastRepeat = 0.0;  // seconds after the press
    irr::SEvent::SKeyInput event;  // PressedDown is the key's pressed state
    bool pressedDownOutside = false;
};
