#include "gui/forms/ColorSelector.h"

#include "gui/draw/Drawer2D.h"
#include "gui/widgets/ICommonAppContext.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

using namespace irr;

namespace {

const wchar_t* const kChannelLabels[4] = {L"R: ", L"G: ", L"B: ", L"A: "};
// Bit position of red, green, blue and alpha in an ARGB colour.
const u32 kChannelShift[4] = {16, 8, 0, 24};

u32 channelOf(video::SColor c, int channel) { return (c.color >> kChannelShift[channel]) & 0xFFu; }

// Leading blanks, a sign and the digits up to the first other character, as
// strtol reads them; text that starts with no number is 0, and numbers beyond
// 32 bits read as the nearest 32-bit limit.
s32 leadingInteger(const wchar_t* text) {
    const std::string utf8 = convertWStringToUtf8String(text ? text : L"");
    const long long value = std::strtoll(utf8.c_str(), nullptr, 10);
    return static_cast<s32>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

ColorSelector::ColorSelector(ICommonAppContext* context, video::ITexture* background, video::SColor initial)
    : context(context), color(initial), background(background) {
    device = context->getIrrlichtDevice();
    driver = device->getVideoDriver();
    guiEnvironment = device->getGUIEnvironment();
    screenSize = driver->getScreenSize();
    const s32 W = static_cast<s32>(screenSize.Width);
    const s32 H = static_cast<s32>(screenSize.Height);
    const s32 bw = context->getRecommendedButtonWidth();
    const s32 bh = context->getRecommendedButtonHeight();
    const s32 w = std::min(W, 6 * bw);
    const s32 h = std::min(H, 8 * bh);
    const s32 k = h - 40;
    windowRect = core::rect<s32>(W / 2 - w / 2, H / 2 - h / 2, W / 2 + w / 2, H / 2 + h / 2);

    window = guiEnvironment->addWindow(windowRect, false, L"", guiEnvironment->getRootGUIElement(), -1);
    window->setDrawTitlebar(false);
    window->getCloseButton()->setVisible(false);

    // Row tops and bottoms of red, green, blue and alpha.
    const s32 top[4] = {10, 3 * k / 14 + 10, 3 * k / 7 + 10, 9 * k / 14 + 10};
    const s32 bottom[4] = {k / 7 + 10, 5 * k / 14 + 10, 4 * k / 7 + 10, 11 * k / 14 + 10};
    for (int i = 0; i < 4; ++i) {
        labels[i] = guiEnvironment->addStaticText(kChannelLabels[i], core::rect<s32>(w / 3, top[i], 5 * w / 12, bottom[i]),
                                                  false, false, window, -1, false);
        labels[i]->setTextAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER);
    }
    for (int i = 0; i < 4; ++i)
        editBoxes[i] = guiEnvironment->addEditBox(L"", core::rect<s32>(5 * w / 12, top[i], w / 2, bottom[i]), false,
                                                  window, -1);
    for (int i = 0; i < 4; ++i) {
        scrollBars[i] = guiEnvironment->addScrollBar(true, core::rect<s32>(w / 2, top[i], 11 * w / 12, bottom[i]),
                                                     window, -1);
        scrollBars[i]->setMin(0);
        scrollBars[i]->setMax(255);
        scrollBars[i]->setSmallStep(1);
    }
    okButton = guiEnvironment->addButton(core::rect<s32>(3 * w / 5, 6 * k / 7 + 10, 4 * w / 5, h - 30), window, -1,
                                         L"Ok", nullptr);
    cancelButton = guiEnvironment->addButton(core::rect<s32>(w / 5, 6 * k / 7 + 10, 2 * w / 5, h - 30), window, -1,
                                             L"Cancel", nullptr);
    window->setVisible(false);
    window->setDraggable(false);
    addRecursiveAllowedFocus(window);
}

ColorSelector::~ColorSelector() {
    if (window) window->remove();
    allowedFocus.clear();
}

void ColorSelector::addRecursiveAllowedFocus(gui::IGUIElement* element) {
    allowedFocus.push_back(element);
    for (gui::IGUIElement* child : element->getChildren()) addRecursiveAllowedFocus(child);
}

void ColorSelector::select(bool alpha) {
    alphaEnabled = alpha;
    window->setVisible(true);
    window->setRelativePosition(windowRect);
    if (!alphaEnabled) color.setAlpha(255);
    for (int i = 0; i < 4; ++i) {
        const u32 value = channelOf(color, i);
        editBoxes[i]->setText(std::to_wstring(value).c_str());
        scrollBars[i]->setPos(static_cast<s32>(value));
    }
    labels[3]->setVisible(alphaEnabled);
    editBoxes[3]->setVisible(alphaEnabled);
    scrollBars[3]->setVisible(alphaEnabled);
    success = false;
    guiEnvironment->setFocus(window);
}

bool ColorSelector::isVisible() const { return window->isVisible(); }

void ColorSelector::setChannel(int channel, s32 value) {
    color.color = (color.color & ~(0xFFu << kChannelShift[channel])) |
                  ((static_cast<u32>(value) & 0xFFu) << kChannelShift[channel]);
}

void ColorSelector::processEvent(SEvent event) {
    if (event.EventType != EET_GUI_EVENT) return;
    const gui::IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
    case gui::EGET_BUTTON_CLICKED:
        if (caller == okButton) {
            success = true;
            window->setVisible(false);
        } else if (caller == cancelButton) {
            success = false;
            window->setVisible(false);
        }
        break;
    case gui::EGET_SCROLL_BAR_CHANGED:
        for (int i = 0; i < 4; ++i) {
            if (caller != scrollBars[i]) continue;
            const s32 pos = scrollBars[i]->getPos();
            setChannel(i, pos);
            editBoxes[i]->setText(std::to_wstring(pos).c_str());
        }
        break;
    case gui::EGET_EDITBOX_CHANGED:
        for (int i = 0; i < 4; ++i) {
            if (caller != editBoxes[i]) continue;
            // The slider limits a typed number to 0..255; the channel takes that
            // limited value, so slider, preview and stored colour agree. The
            // field keeps the text as typed.
            scrollBars[i]->setPos(leadingInteger(editBoxes[i]->getText()));
            setChannel(i, scrollBars[i]->getPos());
        }
        break;
    default:
        break;
    }
}

core::rect<s32> ColorSelector::previewRect() const {
    const core::rect<s32> r = window->getAbsolutePosition();
    const s32 ww = r.getWidth();
    const s32 wh = r.getHeight();
    const s32 left = r.UpperLeftCorner.X;
    const s32 top = r.UpperLeftCorner.Y;
    return makeQuadratic(core::rect<s32>(left + ww / 12, top + 10, left + ww / 4, top + 10 + (4 * wh - 160) / 7));
}

void ColorSelector::render() {
    if (!window->isVisible()) return;
    const core::rect<s32> square = previewRect();
    Drawer2D* drawer = context->getDrawer();
    if (background && drawer) {
        drawer->draw(background, square.UpperLeftCorner,
                     core::dimension2d<s32>(square.getWidth(), square.getHeight()), 0.0f,
                     core::vector2d<f32>(0.0f, 0.0f));
    }
    driver->draw2DRectangle(color, square, nullptr);
    gui::IGUIElement* focus = guiEnvironment->getFocus();
    if (std::find(allowedFocus.begin(), allowedFocus.end(), focus) == allowedFocus.end())
        guiEnvironment->setFocus(window);
}
