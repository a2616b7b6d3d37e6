#include "gui/widgets/CMBox.h"

#include "gui/draw/EngineCompat.h"
#include "gui/draw/font.h"
#include "gui/draw/utilities.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace irr;

namespace {

core::dimension2d<u32> screenSizeOf(IrrlichtDevice* device) {
    return device ? device->getVideoDriver()->getScreenSize() : core::dimension2d<u32>(0, 0);
}

s32 textWidthOf(gui::IGUIFont* font, const std::wstring& text) {
    return static_cast<s32>(font->getDimension(text.c_str()).Width);
}

s32 textHeightOf(gui::IGUIFont* font, const std::wstring& text) {
    return static_cast<s32>(font->getDimension(text.c_str()).Height);
}

// Widths below 0 (a screen smaller than the margins) wrap as 0.
u32 wrapWidth(s32 width) { return static_cast<u32>(std::max<s32>(width, 0)); }

// A box made without a device has no GUI root to own it, yet its creator may
// still set callbacks on it right after `new`. The latest such box is held
// here and released when the next one comes or the program ends, so they
// never pile up.
class UnshownBox {
public:
    ~UnshownBox() { hold(nullptr); }
    void hold(gui::IGUIElement* box) {
        if (held) held->drop();
        held = box;
    }

private:
    gui::IGUIElement* held = nullptr;
};

UnshownBox unshownBox;

}  // namespace

CMBox::CMBox(IrrlichtDevice* device, std::wstring text, float widthFraction, float heightFraction,
             const wchar_t* positiveCaption, const wchar_t* negativeCaption, int positiveId, int negativeId,
             bool modal, gui::EGUI_ALIGNMENT alignX, gui::EGUI_ALIGNMENT alignY)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, device ? device->getGUIEnvironment() : nullptr, nullptr, -1,
                       modal ? core::rect<s32>(0, 0, screenSizeOf(device).Width, screenSizeOf(device).Height)
                             : core::rect<s32>(0, 0, 0, 0)),
      initialScreenSize(screenSizeOf(device)),
      screenSize(screenSizeOf(device)) {
    if (!device) {
        std::cerr << "CMBox: no device, message not shown: " << convertWStringToUtf8String(text) << std::endl;
        unshownBox.hold(this);
        return;
    }
    environment = device->getGUIEnvironment();
    driver = device->getVideoDriver();
    environment->getRootGUIElement()->addChild(this);

    const s32 W = static_cast<s32>(screenSize.Width), H = static_cast<s32>(screenSize.Height);
    const double diagonal = std::sqrt(static_cast<double>(W) * H);
    const s32 minButtonHeight = static_cast<s32>(diagonal * 0.049410625);
    gui::IGUISkin* skin = environment->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont(gui::EGDF_DEFAULT) : nullptr;
    const s32 dX = skin ? skin->getSize(gui::EGDS_TEXT_DISTANCE_X) : 0;
    const s32 margin = std::max(static_cast<s32>(std::floor(static_cast<f32>(diagonal * 0.01) + 0.5)), dX);
    const s32 available = static_cast<s32>(W * widthFraction + 0.5f) - 2 * margin;
    const s32 availableHeight = static_cast<s32>(H * heightFraction + 0.5f) - 3 * margin;

    std::wstring positiveText = positiveCaption ? positiveCaption : L"";
    std::wstring negativeText = negativeCaption ? negativeCaption : L"";
    s32 textWidth, textHeight, buttonWidth, buttonHeight;
    if (font) {
        text = makeWordWrappedText(text, wrapWidth(available), font, true, true);
        textWidth = std::min(available, textWidthOf(font, text));
        buttonWidth = std::min(textWidth / 2 - 5, static_cast<s32>(W * 0.3f));
        if (positiveCaption) positiveText = makeWordWrappedText(positiveText, wrapWidth(buttonWidth * 9 / 10), font, true, true);
        if (negativeCaption) negativeText = makeWordWrappedText(negativeText, wrapWidth(buttonWidth * 9 / 10), font, true, true);
        const s32 captionHeight = std::max(textHeightOf(font, positiveText), textHeightOf(font, negativeText));
        buttonHeight = std::max(captionHeight * 10 / 9, minButtonHeight);
        textHeight = std::min(availableHeight - buttonHeight, textHeightOf(font, text));
    } else {
        // Nothing can measure the text: take the whole share, so the buttons stay usable.
        std::cerr << "CMBox: the GUI skin has no font; message: " << convertWStringToUtf8String(text) << std::endl;
        textWidth = available;
        buttonWidth = std::min(textWidth / 2 - 5, static_cast<s32>(W * 0.3f));
        buttonHeight = minButtonHeight;
        textHeight = availableHeight - buttonHeight;
    }

    const s32 windowWidth = 2 * margin + textWidth;
    const s32 windowHeight = 3 * margin + textHeight + buttonHeight;
    // Exactly as wide and high as its margins and contents: an odd size halved twice would take a pixel off
    // the right and bottom margins.
    const s32 windowLeft = W / 2 - windowWidth / 2, windowTop = H / 2 - windowHeight / 2;
    window = environment->addWindow(
        core::rect<s32>(windowLeft, windowTop, windowLeft + windowWidth, windowTop + windowHeight), modal, L"", this, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setNotClipped(true);
    window->updateAbsolutePosition();

    // The text starts in the buttons' column, a margin inside the window's frame (a static text without a
    // border draws from its left edge, the text distance indents only bordered ones); it is widened to the
    // right by the text distance so that a font measuring a pixel short is not cut.
    textElement = environment->addStaticText(
        text.c_str(), core::rect<s32>(margin, margin, margin + textWidth + dX, margin + textHeight), false, false,
        window, -1, false);
    textElement->setTextAlignment(alignX, alignY);
    textElement->setWordWrap(false);

    // Buttons share the text's column, so they stay inside the window whatever the margin.
    const s32 top = textHeight + 2 * margin, bottom = top + buttonHeight;
    if (positiveCaption && negativeCaption) {
        negativeButton = environment->addButton(core::rect<s32>(margin, top, margin + buttonWidth, bottom), window,
                                                negativeId, negativeText.c_str(), nullptr);
        positiveButton = environment->addButton(
            core::rect<s32>(margin + textWidth - buttonWidth, top, margin + textWidth, bottom), window, positiveId,
            positiveText.c_str(), nullptr);
    } else if (positiveCaption) {
        positiveButton = environment->addButton(core::rect<s32>(margin + textWidth / 2 - buttonWidth / 2, top,
                                                                margin + textWidth / 2 + buttonWidth / 2, bottom),
                                                window, positiveId, positiveText.c_str(), nullptr);
    }
    environment->setFocus(positiveButton ? static_cast<gui::IGUIElement*>(positiveButton) : window);
    bringToFrontRecursive(window);
    closeOnScreenResize = true;
    drop();  // the root holds the only reference now
}

CMBox::~CMBox() = default;

void CMBox::answer(gui::IGUIButton* button, gui::EGUI_EVENT_TYPE type, const std::function<void()>& callback) {
    // One answer per box, even when a callback or the parent answers again.
    if (answered) return;
    answered = true;
    setVisible(false);
    grab();  // survive until the end of this call
    if (Parent) {
        SEvent e{};
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.Caller = this;
        e.GUIEvent.Element = button;
        e.GUIEvent.EventType = type;
        Parent->OnEvent(e);
    }
    // A copy: the callback may replace the box's callbacks while it runs.
    const std::function<void()> run = callback;
    if (run) run();
    remove();
    drop();
}

void CMBox::OnPositive() { answer(positiveButton, gui::EGET_MESSAGEBOX_YES, positiveCallback); }

void CMBox::OnNegative() { answer(negativeButton, gui::EGET_MESSAGEBOX_NO, negativeCallback); }

void CMBox::close() {
    if (negativeButton) {
        OnNegative();
    } else if (positiveButton) {
        OnPositive();
    } else if (!answered) {
        answered = true;
        setVisible(false);
        grab();
        remove();
        drop();
    }
}

bool CMBox::OnEvent(const SEvent& event) {
    // The parent (the GUI root, and through it the application) sees the event first.
    const bool handled = gui::IGUIElement::OnEvent(event);
    if (!handled) {
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
            if (positiveButton && event.GUIEvent.Caller == positiveButton) {
                OnPositive();
                return true;
            }
            if (negativeButton && event.GUIEvent.Caller == negativeButton) {
                OnNegative();
                return true;
            }
        }
        if (event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == kKeyBrowserBack &&
            !event.KeyInput.PressedDown) {
            close();
            return true;
        }
    }
    if (screenResized) close();
    return handled;
}

void CMBox::OnPostRender(u32 timeMs) {
    gui::IGUIElement::OnPostRender(timeMs);
    if (!environment) return;
    if (window) {
        window->setRelativePosition(
            limitRect(window->getRelativePosition(), environment->getRootGUIElement()->getRelativePosition()));
    }
    if (closeOnScreenResize && driver->getScreenSize() != initialScreenSize) screenResized = true;
}

void bringToFrontRecursive(gui::IGUIElement* element) {
    for (gui::IGUIElement* e = element; e && e->getParent(); e = e->getParent()) e->getParent()->bringToFront(e);
}
