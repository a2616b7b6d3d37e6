#include "gui/widgets/TouchKeyboard.h"

#include "gui/draw/FlexibleFont.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/ICommonAppContext.h"

#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace irr;

namespace {

// The nearest integer, halves away from zero.
int nearest(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

TouchKeyboard::TouchKeyboard(ICommonAppContext* context, video::SColor color, const KeyboardDefinition& definition)
    : context(context),
      device(context->getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      drawer(context->getDrawer()),
      color(color) {
    const core::dimension2d<u32> screen = driver->getScreenSize();
    screenWidth = static_cast<int>(screen.Width);
    screenHeight = static_cast<int>(screen.Height);
    const double W = screenWidth;
    const double H = screenHeight;
    const double R = static_cast<double>(definition.rows.size());
    // Never more than half the screen, however many rows.
    const double h = R > 0 ? std::min(1.5 * context->getRecommendedButtonHeight(), 0.5 * H / R) : 0.0;
    top = nearest(H - R * h);
    const double unit = W / (definition.columns + 2.0 * definition.sideMargin);
    sideMarginPixels = definition.sideMargin * unit;
    labelSize = core::dimension2d<u32>(static_cast<u32>(unit * 3.0 * 0.25), static_cast<u32>(h * 3.0 * 0.25));

    rows.resize(definition.rows.size());
    double y = top;
    for (size_t r = 0; r < definition.rows.size(); ++r) {
        double x = sideMarginPixels;
        for (const KeyDefinition& k : definition.rows[r]) {
            const core::rect<int> rect(nearest(x), nearest(y), nearest(x + unit * k.width), nearest(y + h));
            // Read when the keyboard is first drawn: a start-up does not show it.
            TextureOnDemand texture;
            if (!k.texture.empty()) {
                // A plain key with its background is still usable.
                texture = TextureOnDemand(driver, context->getPath(k.texture), [](const std::string& path) {
                    std::cerr << "TouchKeyboard: cannot load the key picture " << path << std::endl;
                });
            }
            rows[r].emplace_back(context, k.character, k.shiftedCharacter, k.keyCode, rect, texture);
            x += unit * k.width;
        }
        y += h;  // an empty row is a gap of one key height
    }

    backspaceEvent.Char = 0;
    backspaceEvent.Key = KEY_BACK;
    backspaceEvent.PressedDown = false;
    backspaceEvent.Shift = false;
    backspaceEvent.Control = false;
    shift = false;
    editTypes = definition.editTypes;
}

TouchKeyboard::~TouchKeyboard() = default;

video::SColor TouchKeyboard::getKeyColor() const {
    video::SColor c = color;
    c.setAlpha(std::max(c.getAlpha(), kLeastKeyAlpha));
    return c;
}

void TouchKeyboard::render() {
    FlexibleFont* font = context->getFlexibleFont();
    core::vector2d<f32> savedScale(1.0f, 1.0f);
    if (font) {
        savedScale = font->getDefaultScale();
        const f32 scale = font->calculateOptimalScale(L"O", labelSize);
        font->setDefaultScale(core::vector2d<f32>(scale, scale));
    }
    for (std::list<TouchKey>& row : rows) {
        for (TouchKey& key : row) {
            key.setShiftPressed(shift);
            if (key.render(font, true, getKeyColor())) emitEvent(&key);
        }
    }

    video::SColor band = getKeyColor();
    band.setAlpha(std::min(band.getAlpha(), 200u));

    gui::IGUIElement* focus = device->getGUIEnvironment()->getFocus();
    if (focus && focus->getType() == gui::EGUIET_EDIT_BOX && focus->getID() != MULTILINE_STRING_EDIT &&
        !static_cast<gui::IGUIEditBox*>(focus)->isPasswordBox()) {
        const int d = font ? static_cast<int>(font->getDimension(L"O").Height) : 0;
        const core::rect<s32> preview(0, top - d - 4, screenWidth, top);
        driver->draw2DRectangle(band, preview);
        if (font) font->draw(focus->getText(), preview, video::SColor(255, 0, 0, 0), true, true, &preview);
    }

    if (sideMarginPixels >= 1.0) {
        driver->draw2DRectangle(band, core::rect<s32>(0, top, nearest(sideMarginPixels), screenHeight));
        driver->draw2DRectangle(band, core::rect<s32>(nearest(screenWidth - sideMarginPixels), top, screenWidth,
                                                      screenHeight));
    }
    if (font) font->setDefaultScale(savedScale);
}

bool TouchKeyboard::processEvent(const SEvent& event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return true;
    for (std::list<TouchKey>& row : rows) {
        for (TouchKey& key : row) {
            if (key.processMouseEvent(event.MouseInput, nullptr)) emitEvent(&key);
        }
    }
    return event.MouseInput.Y < top;
}

void TouchKeyboard::emitEvent(TouchKey* key) {
    const SEvent::SKeyInput& k = key->getEvent();
    // A press that follows a press elsewhere without a release in between (a
    // second finger, or a touch screen that lost a release) takes back what
    // that press typed: only one key types per touch.
    const bool editingKey = k.Key == KEY_BACK || k.Key == KEY_RETURN || k.Key == KEY_SHIFT || k.Key == KEY_LEFT ||
                            k.Key == KEY_RIGHT;
    if (k.PressedDown && key->mousePressedDownOutside() && !editingKey) {
        SEvent::SKeyInput back = backspaceEvent;
        back.PressedDown = true;
        postKeyEvent(device, back);
        back.PressedDown = false;
        postKeyEvent(device, back);
    }
    const bool isShiftKey = k.Key == KEY_SHIFT;
    const bool released = !k.PressedDown;
    postKeyEvent(device, k);
    // Shift acts on the next key only.
    if (isShiftKey) {
        if (released) shift = !shift;
    } else {
        shift = false;
    }
}

void TouchKeyboard::resetKeys() {
    for (std::list<TouchKey>& row : rows) {
        for (TouchKey& key : row) key.reset();
    }
}

void TouchKeyboard::OnSelect() { resetKeys(); }

void TouchKeyboard::OnDeSelect() { resetKeys(); }
