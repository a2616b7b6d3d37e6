// What a modal dialog's own frame loop needs of the application: the queued
// input (the panels see it first), the sensors kept polled, the frame
// housekeeping, the back button, one drawn frame with the instrument overlays
// and the message box above the GUI, the small attitude indicator and compass
// at places of the dialog's, overlay messages and their acceptance, the
// resize lock, the skin's button styles, the help pages, message boxes and
// the browser. The sensor set-up and the flight plan reach the application
// through hosts derived from this one. The defaults do nothing, so a host
// without a screen ends such a loop at once.
#pragma once

#include <rect.h>

#include <functional>
#include <string>

class ICommonAppContext;
namespace irr {
struct SEvent;
namespace gui { class IGUIButton; }
}

class IDialogLoopHost {
public:
    virtual ~IDialogLoopHost() {}

    // Device, drawer, recommended sizes, paths and web addresses of the
    // application; null without a screen.
    virtual ICommonAppContext* getAppContext() { return nullptr; }
    // Whether the engine device still runs (it also lets the window system
    // deliver its input); a dialog's loop ends when it stops.
    virtual bool runDevice() { return false; }
    // Whether the program's window has the input focus; frames are drawn only then.
    virtual bool isWindowActive() { return true; }
    // The next queued input event, after the panels have seen it; false when the queue is empty.
    virtual bool takeEvent(irr::SEvent& /*event*/) { return false; }
    // Reads every sensor once (the dialog's loop stands in for the frame loop).
    virtual void pollSensors() {}
    // The frame housekeeping: 0 nothing, 1 a screen change was processed, 2 one is pending.
    virtual int yieldAndUpdate() { return 0; }
    // The button the back key presses.
    virtual void setBackButton(irr::gui::IGUIButton* /*button*/) {}
    // One frame of the dialog: grey ground, the GUI, then overGUI (when set),
    // what the panels draw above the GUI (the instrument overlays, the message
    // box), the text input.
    virtual void drawDialogFrame(const std::function<void()>& /*overGUI*/ = nullptr) {}
    // Shows the small attitude indicator or compass in the rectangle, or hides it (rect ignored).
    virtual void setAttitudeOverlay(bool /*visible*/, const irr::core::rect<irr::s32>& /*rect*/) {}
    virtual void setCompassOverlay(bool /*visible*/, const irr::core::rect<irr::s32>& /*rect*/) {}
    // Overlay message of one owner key (replaced on every post); colour class
    // 1 grey, 2 yellow, 3 red; a negative duration never expires.
    virtual void setMessage(void* owner, const std::wstring& text, int colourClass, int durationMs) = 0;
    // Whether overlay messages are taken; a full-screen dialog switches it off while it is open.
    virtual bool isAcceptMessagesEnabled() { return true; }
    virtual void setAcceptMessagesEnabled(bool /*enabled*/) {}
    // The panels' flag of a full-screen modal dialog being open.
    virtual bool isModalDialog() { return false; }
    virtual void setModalDialog(bool /*open*/) {}
    // Opens the address in the desktop's browser.
    virtual void gotoURL(const std::string& /*address*/) {}

    // True when the screen is higher than wide: dialogs load their "_portrait.gui" layouts.
    virtual bool isPortrait() { return false; }
    // Id of the skin's named button style; -1 when there is none.
    virtual int getButtonStyle(const std::string& /*name*/) { return -1; }
    // Screen changes wait while the lock is held (counted).
    virtual void grabResizeLock() {}
    virtual void dropResizeLock() {}
    virtual bool isResizeLocked() { return false; }
    // Shows the help page (a file name below "media/doc/") in the manual window until the pilot closes it.
    virtual void showHelpPage(const std::string& /*file*/) {}
    // Whether the manual window is shown.
    virtual bool isManualVisible() { return false; }
    // A modal message box with the single button "OK", the given fractions of
    // the screen large; returns at once and the box stays for the pilot.
    virtual void showMessageBox(const std::wstring& /*text*/, float /*width*/, float /*height*/) {}
};
