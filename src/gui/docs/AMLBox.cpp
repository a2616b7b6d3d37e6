#include "gui/docs/AMLBox.h"

#include "gui/draw/EngineCompat.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ICommonAppContext.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>

using namespace irr;

namespace {

core::dimension2d<u32> screenOf(ICommonAppContext* context) {
    return context->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
}

}  // namespace

AMLBox::AMLBox(ICommonAppContext* context, int viewId, int aggregationId, int scrollBarId,
               const AMLGUIElement::NavButtons* navigation, const std::string& languageLabel, float widthFraction,
               float heightFraction, const wchar_t* buttonText, int buttonId, bool modal, int linkId,
               video::SColor* color)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, context->getIrrlichtDevice()->getGUIEnvironment(),
                       context->getIrrlichtDevice()->getGUIEnvironment()->getRootGUIElement(), -1,
                       modal ? core::rect<s32>(0, 0, static_cast<s32>(screenOf(context).Width),
                                               static_cast<s32>(screenOf(context).Height))
                             : core::rect<s32>(0, 0, 0, 0)),
      screenWidth(static_cast<int>(screenOf(context).Width)),
      screenHeight(static_cast<int>(screenOf(context).Height)) {
    const s32 W = screenWidth, H = screenHeight;
    const double s = std::sqrt(static_cast<double>(W) * H);
    const s32 w = static_cast<s32>(W * widthFraction), h = static_cast<s32>(H * heightFraction);
    window = Environment->addWindow(core::rect<s32>(W / 2 - w / 2, H / 2 - h / 2, W / 2 + w / 2, H / 2 + h / 2), modal,
                                    L"", this, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setNotClipped(true);
    window->updateAbsolutePosition();
    if (W <= w && H <= h) window->setDraggable(false);

    const s32 b = static_cast<s32>(0.049410625 * s);
    button = Environment->addButton(core::rect<s32>(w / 4, h - b - 10, 3 * w / 4, h - 10), window, buttonId,
                                    buttonText, nullptr);
    Environment->setFocus(button);
    view = new AMLGUIElement(context, 1.0f, 1.0f, false, viewId, aggregationId, scrollBarId, ".", languageLabel,
                             navigation, window, core::rect<s32>(10, 10, w - 10, h - b - 20), linkId, color);
    view->drop();  // the window holds it
    bringToFrontRecursive(window);
    drop();  // the root element owns the box now
}

AMLBox::~AMLBox() {
    if (window) window->remove();
}

void AMLBox::gotoFile(const std::string& path) { view->gotoFile(path); }

bool AMLBox::setCode(const std::string& code, bool keep) { return view->setCode(code, keep); }

bool AMLBox::OnEvent(const SEvent& event) {
    // The engine gives the wheel to the focused element, the box's button as
    // it opens, and it came up here past the page: over the page it goes to
    // what lies under the pointer, and from there up to the list that scrolls.
    if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_MOUSE_WHEEL && !handingOnWheel) {
        const core::position2d<s32> at(event.MouseInput.X, event.MouseInput.Y);
        gui::IGUIElement* under = view->getAbsolutePosition().isPointInside(at) ? view->getElementFromPoint(at) : nullptr;
        if (under) {
            handingOnWheel = true;
            under->OnEvent(event);
            handingOnWheel = false;
            return true;
        }
    }
    if (handingOnWheel) return false;  // no list on the way took it
    if (gui::IGUIElement::OnEvent(event)) {
        if (closeRequested) remove();
        return true;
    }
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
        event.GUIEvent.Caller == button) {
        remove();
        return true;
    }
    if (event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == kKeyBrowserBack &&
        !event.KeyInput.PressedDown) {
        view->goBack();
        return true;
    }
    if (closeRequested) remove();
    return false;
}

void AMLBox::OnPostRender(u32 timeMs) {
    gui::IGUIElement::OnPostRender(timeMs);
    // The window stays on the screen after the screen shrank.
    window->setRelativePosition(
        limitRect(window->getRelativePosition(), Environment->getRootGUIElement()->getRelativePosition()));
    const core::dimension2d<u32> now = Environment->getVideoDriver()->getScreenSize();
    // Removing itself while the engine walks the drawn elements is not safe: it goes at the next event.
    if (closeOnScreenResize &&
        (static_cast<int>(now.Width) != screenWidth || static_cast<int>(now.Height) != screenHeight))
        closeRequested = true;
}
