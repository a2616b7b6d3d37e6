#include "gui/docs/CHyperTextElement.h"

#include "gui/docs/DocMath.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextDrawRecorder.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IrrlichtDevice.h>

#include <algorithm>

using namespace irr;

CHyperTextElement::CHyperTextElement(IrrlichtDevice* device, const core::rect<s32>& rectangle,
                                     const std::string& fileName, int maxButtonWidth, int buttonRowHeight,
                                     const char* workingDir, gui::IGUIElement* parent, const Style* givenStyle, s32 id)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, device->getGUIEnvironment(), parent, id, rectangle), style(nullptr),
      document(device, fileName, workingDir) {
    init(device, rectangle, maxButtonWidth, buttonRowHeight, givenStyle);
}

CHyperTextElement::CHyperTextElement(IrrlichtDevice* device, const core::rect<s32>& rectangle, const char* text,
                                     int length, int maxButtonWidth, int buttonRowHeight, const char* workingDir,
                                     gui::IGUIElement* parent, const Style* givenStyle, s32 id)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, device->getGUIEnvironment(), parent, id, rectangle), style(nullptr),
      document(device, text, length, workingDir) {
    init(device, rectangle, maxButtonWidth, buttonRowHeight, givenStyle);
}

CHyperTextElement::~CHyperTextElement() = default;

void CHyperTextElement::init(IrrlichtDevice* device, const core::rect<s32>& rectangle, int maxButtonWidth,
                             int buttonRowHeight, const Style* givenStyle) {
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    if (givenStyle) {
        style = *givenStyle;
    } else {
        style = Style(nullptr);
        style.textColor = gui->getSkin()->getColor(gui::EGDC_BUTTON_TEXT);
        style.backgroundColor = style.hoverColor = style.pressedColor = video::SColor(255, 255, 255, 255);
    }
    // The pane in screen coordinates: every user puts the view in a full-screen
    // window or under the root, where the two agree.
    contentRect = AbsoluteRect;
    if (buttonRowHeight < 1) return;
    const int width = rectangle.getWidth();
    const int gap = width / 20;
    const int w = std::min(maxButtonWidth, (width - 4 * gap) / 5);
    buttonRowTop = buttonRowHeight;
    contentRect.UpperLeftCorner.Y += buttonRowHeight;
    const auto button = [&](int left, int right, const wchar_t* label) {
        return gui->addButton(core::rect<s32>(left, 0, right, buttonRowHeight), this, -1, label, nullptr);
    };
    backButton = button(0, w, L"<");
    forwardButton = button(w + gap, 2 * w + gap, L">");
    zoomInButton = button(2 * w + 2 * gap, 3 * w + 2 * gap, L"+");
    zoomOutButton = button(3 * w + 3 * gap, 4 * w + 3 * gap, L"-");
    zoomResetButton = button(4 * w + 4 * gap, width, L"1");
}

void CHyperTextElement::updateAbsolutePosition() {
    gui::IGUIElement::updateAbsolutePosition();
    contentRect = AbsoluteRect;
    contentRect.UpperLeftCorner.Y += buttonRowTop;
}

void CHyperTextElement::setHTI(const char* text, int length) { document.setHTI(text, length); }

void CHyperTextElement::gotoFile(const std::string& name, const char* workingDir) {
    document.gotoFile(name, workingDir, true);
}

void CHyperTextElement::setFlexibleFont(FlexibleFont* font) {
    style.font = font;
    if (font) style.scale = font->getDefaultScale().X;
}

void CHyperTextElement::setStyleTextColor(video::SColor color) { style.textColor = color; }

std::string CHyperTextElement::toHTML(const std::string& title) const { return document.toHTML(title); }

namespace {

bool recordingTexts = false;

}  // namespace

void CHyperTextElement::setRecordingTexts(bool on) { recordingTexts = on; }

void CHyperTextElement::draw() {
    if (!IsVisible) return;
    drawnTexts.clear();
    gui::IGUISkin* skin = Environment->getSkin();
    const video::SColor pane = skin->getColor(gui::EGDC_3D_HIGH_LIGHT);
    skin->draw3DSunkenPane(this, pane, false, true, contentRect, &AbsoluteClippingRect);
    // The texts keep their colours where they read on this pane (a skin change lays the page out anew).
    style.paneColor = pane;
    const core::rect<s32> page(contentRect.UpperLeftCorner.X + 3, contentRect.UpperLeftCorner.Y + 3,
                               contentRect.LowerRightCorner.X - 3, contentRect.LowerRightCorner.Y - 3);
    {
        TextDrawRecorder recording(recordingTexts ? &drawnTexts : nullptr);
        document.render(&style, page);
    }
    gui::IGUIElement::draw();
}

bool CHyperTextElement::OnEvent(const SEvent& event) {
    if (event.EventType == EET_MOUSE_INPUT_EVENT) document.processEvent(event);
    const bool passedOn = Parent ? Parent->OnEvent(event) : false;
    if (event.EventType == EET_MOUSE_INPUT_EVENT)
        return contains(contentRect, core::position2di(event.MouseInput.X, event.MouseInput.Y)) || passedOn;
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
        const gui::IGUIElement* caller = event.GUIEvent.Caller;
        if (caller == nullptr) return passedOn;
        if (caller == backButton) document.Backwards();
        else if (caller == forwardButton) document.Forwards();
        else if (caller == zoomInButton) document.setZoom(document.getZoom() + 1);
        else if (caller == zoomOutButton) document.setZoom(document.getZoom() - 1);
        else if (caller == zoomResetButton) document.setZoom(0);
    }
    return passedOn;
}
