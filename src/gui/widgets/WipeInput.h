// Swipe text input: a strip at the right screen edge on which a swipe up or
// down rolls the last character of the focused edit box through an alphabet
// chosen by the box's edit type, plus next-character, backspace and enter keys
// above it. It produces ordinary key events posted to the device.
#pragma once

#include "gui/widgets/IInput.h"

#include <Keycodes.h>
#include <SColor.h>
#include <rect.h>

class ICommonAppContext;
class TouchKey;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIEnvironment; }
namespace video { class IVideoDriver; }
}

class WipeInput : public IInput {
public:
    // range: characters moved by a swipe over the whole strip height. The
    // screen size is taken once; the owner builds a new input after a change.
    WipeInput(ICommonAppContext* context, irr::video::SColor color, int range);
    WipeInput(const WipeInput&) = delete;
    WipeInput& operator=(const WipeInput&) = delete;

    void render() override;
    bool processEvent(const irr::SEvent& event) override;
    void OnSelect() override;
    void setColor(irr::video::SColor color) override { this->color = color; }
    void OnDeSelect() override;
    bool isPreferredInput(int editType) override;
    ~WipeInput() override;

    // Posts the key's event (the next-character key types the alphabet's first letter).
    void emitEvent(TouchKey* key);

    const irr::core::rect<int>& getStrip() const { return strip; }
    TouchKey* getNextKey() const { return nextKey; }
    TouchKey* getBackspaceKey() const { return backspaceKey; }
    TouchKey* getEnterKey() const { return enterKey; }
    float getBrightness() const { return brightness; }
    bool isDragging() const { return dragging; }

    struct CharacterSet {
        const wchar_t* characters;
        int count;
        const irr::EKEY_CODE* keyCodes;
    };
    // The alphabet for the element with the focus (integer, decimal or letters and digits).
    static const CharacterSet& characterSetFor(int editType);

private:
    const CharacterSet& currentCharacterSet() const;
    void postKey(wchar_t character, irr::EKEY_CODE keyCode, bool pressedDown, bool shift);
    void swipeTo(irr::s32 y, const CharacterSet& set);

    ICommonAppContext* context;
    irr::video::IVideoDriver* driver;
    irr::IrrlichtDevice* device;
    irr::gui::IGUIEnvironment* environment;
    int screenWidth;
    int screenHeight;
    irr::video::SColor color;
    TouchKey* nextKey = nullptr;
    TouchKey* backspaceKey = nullptr;
    TouchKey* enterKey = nullptr;
    irr::core::rect<int> strip;
    bool dragging = false;
    wchar_t currentCharacter = 0;
    int startIndex = 0;
    int startY = 0;
    int range;
    float brightness = 1.0f;
    int keyWidth;
    int keyHeight;
};
