#include "gui/widgets/OutsideCancelWindow.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>

using namespace irr;

namespace {

core::rect<s32> screenOf(gui::IGUIEnvironment* environment) {
    const core::dimension2d<u32> s = environment->getVideoDriver()->getScreenSize();
    return core::rect<s32>(0, 0, static_cast<s32>(s.Width), static_cast<s32>(s.Height));
}

}  // namespace

OutsideCancelWindow::OutsideCancelWindow(gui::IGUIEnvironment* environment, gui::IGUIWindow* window, s32 id)
    : gui::IGUIWindow(environment, environment->getRootGUIElement(), id, screenOf(environment)), window(window) {
    addChild(window);  // takes it out of its previous parent
    drop();            // the root element owns the wrapper
}

bool OutsideCancelWindow::OnEvent(const SEvent& event) {
    if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP &&
        !window->getAbsolutePosition().isPointInside(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y))) {
        grab();
        if (Parent) {
            SEvent cancel{};
            cancel.EventType = EET_GUI_EVENT;
            cancel.GUIEvent.Caller = this;
            cancel.GUIEvent.Element = nullptr;
            cancel.GUIEvent.EventType = gui::EGET_MESSAGEBOX_NO;
            Parent->OnEvent(cancel);
        }
        remove();
        drop();
        return true;
    }
    return Parent ? Parent->OnEvent(event) : false;
}
