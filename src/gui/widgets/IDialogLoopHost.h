// What a modal dialog's own frame loop needs of the application: the queued
// input (the panels see it first), the sensors kept polled, the frame
// housekeeping, the back button, one drawn frame with the instrument overlays
// and the message box above the GUI, the small attitude indicator at a place
// of the dialog's, overlay messages and the browser. The defaults do nothing,
// so a host without a screen ends such a loop at once.
#pragma once

#include <rect.h>

#include <string>

namespace irr {
struct SEvent;
namespace gui { class IGUIButton; }
}

class IDialogLoopHost {
public:
    virtual ~IDialogLoopHost() {}

    // The next queued input event, after the panels have seen it; false when the queue is empty.
    virtual bool takeEvent(irr::SEvent& /*event*/) { return false; }
    // Reads every sensor once (the dialog's loop stands in for the frame loop).
    virtual void pollSensors() {}
    // The frame housekeeping: 0 nothing, 1 a screen change was processed, 2 one is pending.
    virtual int yieldAndUpdate() { return 0; }
    // The button the back key presses.
    virtual void setBackButton(irr::gui::IGUIButton* /*button*/) {}
    // One frame of the dialog: grey ground, the GUI, what the panels draw above
    // the GUI (the instrument overlays, the message box), the text input.
    virtual void drawDialogFrame() {}
    // Shows the small attitude indicator in the rectangle, or hides it (rect ignored).
    virtual void setAttitudeOverlay(bool /*visible*/, const irr::core::rect<irr::s32>& /*rect*/) {}
    // Overlay message of one owner key (replaced on every post); colour class
    // 1 grey, 2 yellow, 3 red; a negative duration never expires.
    virtual void setMessage(void* owner, const std::wstring& text, int colourClass, int durationMs) = 0;
    // Opens the address in the desktop's browser.
    virtual void gotoURL(const std::string& /*address*/) {}
};
