#include "gui/widgets/WipeInput.h"

#include "gui/draw/LoadTextureFile.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/TouchKey.h"

#include <IGUIEditBox.h>
#include <IGUIElement.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <climits>
#include <cmath>
#include <cwchar>
#include <iostream>

using namespace irr;

namespace {

constexpr EKEY_CODE kIntegerCodes[] = {KEY_KEY_0, KEY_KEY_1, KEY_KEY_2, KEY_KEY_3, KEY_KEY_4, KEY_KEY_5,
                                       KEY_KEY_6, KEY_KEY_7, KEY_KEY_8, KEY_KEY_9, KEY_MINUS};
constexpr EKEY_CODE kDecimalCodes[] = {KEY_KEY_0, KEY_KEY_1, KEY_KEY_2, KEY_KEY_3, KEY_KEY_4, KEY_KEY_5, KEY_KEY_6,
                                       KEY_KEY_7, KEY_KEY_8, KEY_KEY_9, KEY_PERIOD, KEY_MINUS};
constexpr EKEY_CODE kTextCodes[] = {
    KEY_KEY_A, KEY_KEY_B, KEY_KEY_C, KEY_KEY_D, KEY_KEY_E, KEY_KEY_F, KEY_KEY_G, KEY_KEY_H, KEY_KEY_I,
    KEY_KEY_J, KEY_KEY_K, KEY_KEY_L, KEY_KEY_M, KEY_KEY_N, KEY_KEY_O, KEY_KEY_P, KEY_KEY_Q, KEY_KEY_R,
    KEY_KEY_S, KEY_KEY_T, KEY_KEY_U, KEY_KEY_V, KEY_KEY_W, KEY_KEY_X, KEY_KEY_Y, KEY_KEY_Z, KEY_KEY_0,
    KEY_KEY_1, KEY_KEY_2, KEY_KEY_3, KEY_KEY_4, KEY_KEY_5, KEY_KEY_6, KEY_KEY_7, KEY_KEY_8, KEY_KEY_9};

const WipeInput::CharacterSet kIntegerSet{L"0123456789-", 11, kIntegerCodes};
const WipeInput::CharacterSet kDecimalSet{L"0123456789.-", 12, kDecimalCodes};
const WipeInput::CharacterSet kTextSet{L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 36, kTextCodes};

video::ITexture* loadKeyTexture(ICommonAppContext* context, video::IVideoDriver* driver, const char* name) {
    const std::string path = context->getPath(name);
    video::ITexture* texture = loadTextureFile(driver, path.c_str());
    // The key still works without its picture.
    if (!texture) std::cerr << "WipeInput: cannot load the key texture " << path << std::endl;
    return texture;
}

// Float to int, truncating; out-of-range values stop at the limits.
int truncateToInt(float v) {
    if (!(v > static_cast<float>(INT_MIN))) return INT_MIN;
    if (!(v < static_cast<float>(INT_MAX))) return INT_MAX;
    return static_cast<int>(v);
}

}  // namespace

WipeInput::WipeInput(ICommonAppContext* context, video::SColor color, int range)
    : context(context),
      driver(context->getIrrlichtDevice()->getVideoDriver()),
      device(context->getIrrlichtDevice()),
      environment(device->getGUIEnvironment()),
      screenWidth(static_cast<int>(driver->getScreenSize().Width)),
      screenHeight(static_cast<int>(driver->getScreenSize().Height)),
      color(color),
      range(range),
      keyWidth(static_cast<int>(context->getRecommendedButtonWidth() * 1.25)),
      keyHeight(static_cast<int>(context->getRecommendedButtonHeight() * 1.25)) {
    const int w = screenWidth, kw = keyWidth, kh = keyHeight;
    nextKey = new TouchKey(context, 0, 0, KEY_RIGHT, core::rect<int>(w - kw, 0, w, kh),
                           loadKeyTexture(context, driver, "media/arrow_right.png"));
    backspaceKey = new TouchKey(context, 8, 8, KEY_BACK, core::rect<int>(w - 2 * kw, 0, w - kw, kh),
                                loadKeyTexture(context, driver, "media/backspace.png"));
    enterKey = new TouchKey(context, 1, 1, KEY_RETURN, core::rect<int>(w - 3 * kw, 0, w - 2 * kw, kh),
                            loadKeyTexture(context, driver, "media/enter.png"));
    strip = core::rect<int>(w - kw, kh, w, screenHeight);
}

WipeInput::~WipeInput() {
    delete nextKey;
    delete backspaceKey;
    delete enterKey;
}

const WipeInput::CharacterSet& WipeInput::characterSetFor(int editType) {
    if (editType == INT_EDIT) return kIntegerSet;
    if (editType == DOUBLE_EDIT) return kDecimalSet;
    return kTextSet;
}

const WipeInput::CharacterSet& WipeInput::currentCharacterSet() const {
    gui::IGUIElement* focus = environment->getFocus();
    return focus ? characterSetFor(focus->getID()) : kTextSet;
}

bool WipeInput::isPreferredInput(int editType) {
    return editType == INT_EDIT || editType == DOUBLE_EDIT || editType == STRING_EDIT || editType == DESTINATION_EDIT;
}

void WipeInput::OnSelect() {
    nextKey->reset();
    backspaceKey->reset();
    enterKey->reset();
}

void WipeInput::OnDeSelect() { OnSelect(); }

void WipeInput::postKey(wchar_t character, EKEY_CODE keyCode, bool pressedDown, bool shift) {
    SEvent e{};
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput.Char = character;
    e.KeyInput.Key = keyCode;
    e.KeyInput.PressedDown = pressedDown;
    e.KeyInput.Shift = shift;
    e.KeyInput.Control = false;
    device->postEventFromUser(e);
}

void WipeInput::emitEvent(TouchKey* key) {
    if (key->mousePressedDownOutside()) return;
    const SEvent::SKeyInput& k = key->getEvent();
    if (key == nextKey) {
        // A new last character for the next swipe to roll.
        postKey(kTextSet.characters[0], KEY_KEY_0, k.PressedDown, k.Shift);
    } else {
        postKey(k.Char, k.Key, k.PressedDown, k.Shift);
    }
}

void WipeInput::render() {
    FlexibleFont* font = context->getFlexibleFont();
    for (TouchKey* key : {nextKey, backspaceKey, enterKey}) {
        if (key->render(font, true, color)) emitEvent(key);
    }
    const video::SColor stripColor(color.getAlpha(), static_cast<u32>(color.getRed() * brightness),
                                   static_cast<u32>(color.getGreen() * brightness),
                                   static_cast<u32>(color.getBlue() * brightness));
    driver->draw2DRectangle(stripColor, strip, nullptr);
    if (!font) return;
    const f32 s = font->calculateOptimalScale(L"O", core::dimension2d<u32>(keyHeight, keyHeight), -1);
    const core::vector2d<f32> oldScale = font->getDefaultScale();
    font->setDefaultScale(core::vector2d<f32>(s, s));
    gui::IGUIElement* focus = environment->getFocus();
    // A password is never shown in the clear, not even in the preview.
    const bool secret = focus && focus->getType() == gui::EGUIET_EDIT_BOX &&
                        static_cast<gui::IGUIEditBox*>(focus)->isPasswordBox();
    if (focus && focus->getID() != MULTILINE_STRING_EDIT && !secret) {
        const s32 textHeight = static_cast<s32>(font->getDimension(L"O").Height);
        const core::rect<s32> box(screenWidth - 3 * keyWidth, keyHeight, screenWidth - keyWidth,
                                  keyHeight + textHeight);
        driver->draw2DRectangle(color, box, nullptr);
        const wchar_t* text = focus->getText();
        font->draw(text ? text : L"", box, video::SColor(255, 0, 0, 0), true, true, &box);
    }
    font->setDefaultScale(oldScale);
}

void WipeInput::swipeTo(s32 y, const CharacterSet& set) {
    const int h = strip.getHeight();
    if (h <= 0) return;  // no strip to measure a swipe on
    const float d = static_cast<float>(startY - y) / static_cast<float>(h) * static_cast<float>(range) + 0.5f;
    int n = truncateToInt(static_cast<float>(startIndex) + d);
    brightness = 1.0f - (d - std::floor(d));
    n %= set.count;
    if (n < 0) n += set.count;
    postKey(8, KEY_BACK, true, false);
    postKey(8, KEY_BACK, false, false);
    postKey(set.characters[n], set.keyCodes[n], true, false);
    postKey(set.characters[n], set.keyCodes[n], false, false);
}

bool WipeInput::processEvent(const SEvent& event) {
    const CharacterSet& set = currentCharacterSet();
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return true;
    const SEvent::SMouseInput& mouse = event.MouseInput;
    bool result = true;
    for (TouchKey* key : {nextKey, backspaceKey, enterKey}) {
        bool inside = false;
        if (key->processMouseEvent(mouse, &inside)) emitEvent(key);
        if (inside) result = false;
    }
    if (!strip.isPointInside(core::position2d<s32>(mouse.X, mouse.Y))) {
        dragging = false;
        brightness = 1.0f;
        return result;
    }
    switch (mouse.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
        dragging = true;
        brightness = 0.5f;
        if (gui::IGUIElement* focus = environment->getFocus()) {
            const wchar_t* text = focus->getText();
            const size_t length = text ? wcslen(text) : 0;
            currentCharacter = length > 0 ? text[length - 1] : set.characters[0];
            if (currentCharacter >= L'a' && currentCharacter <= L'z') currentCharacter -= L'a' - L'A';
            startIndex = 0;
            for (int i = 0; i < set.count; ++i) {
                if (set.characters[i] == currentCharacter) {
                    startIndex = i;
                    break;
                }
            }
            startY = mouse.Y;
        }
        break;
    case EMIE_LMOUSE_LEFT_UP:
        dragging = false;
        brightness = 1.0f;
        break;
    case EMIE_MOUSE_MOVED:
        if (dragging) swipeTo(mouse.Y, set);
        break;
    default:
        break;
    }
    return false;
}
