// Wraps a dialog window in a full-screen element that cancels the dialog when
// the pilot releases the left button outside the window: the wrapper's parent
// then receives EGET_MESSAGEBOX_NO with the wrapper as caller, and the wrapper
// (with the window) is removed. Every other event goes on to the parent. The
// window operations are those of the wrapped window.
#pragma once

#include <IGUIWindow.h>

class OutsideCancelWindow : public irr::gui::IGUIWindow {
public:
    // The window is moved under the wrapper; the root element owns the wrapper.
    OutsideCancelWindow(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIWindow* window, irr::s32 id);

    bool OnEvent(const irr::SEvent& event) override;

    irr::gui::IGUIButton* getCloseButton() const override { return window->getCloseButton(); }
    irr::gui::IGUIButton* getMinimizeButton() const override { return window->getMinimizeButton(); }
    irr::gui::IGUIButton* getMaximizeButton() const override { return window->getMaximizeButton(); }
    bool isDraggable() const override { return window->isDraggable(); }
    void setDraggable(bool draggable) override { window->setDraggable(draggable); }
    void setDrawBackground(bool draw) override { window->setDrawBackground(draw); }
    bool getDrawBackground() const override { return window->getDrawBackground(); }
    void setDrawTitlebar(bool draw) override { window->setDrawTitlebar(draw); }
    bool getDrawTitlebar() const override { return window->getDrawTitlebar(); }
    irr::core::rect<irr::s32> getClientRect() const override { return window->getClientRect(); }

    irr::gui::IGUIWindow* getWrappedWindow() const { return window; }

private:
    irr::gui::IGUIWindow* window;
};
